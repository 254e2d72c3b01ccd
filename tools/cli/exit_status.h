#pragma once
// The exit statuses every tool ends with, so scripts can tell the ends apart.
// Each tool's manual page lists them; zorvenia-capture keeps the show's own
// statuses for the ends the show reaches itself.
#include <csignal>
#include <cstdint>

constexpr int kStatusDone = 0;
// A file could not be read or written, or the tool's work failed.
constexpr int kStatusFailed = 1;
// The command line is wrong.
constexpr int kStatusUsage = 2;
// Interrupted: 128 + the signal, as a shell reports a program it stopped.
constexpr int InterruptStatus(int signal) {
  return 128 + signal;
}
constexpr int kStatusInterrupted = InterruptStatus(SIGINT);  // 130
constexpr int kStatusTerminated = InterruptStatus(SIGTERM);  // 143

// The status for the engine's report `code` (negative, as the engine reports
// it): 10 + its number for the reports 1 to 7 (11 file not found, 12
// incorrect file, ... 17 display or 3D device failure), 18 for the internal
// failure (255) and any other; so a report never reads as a usage error.
constexpr int EngineReportStatus(int32_t code) {
  return code <= -1 && code >= -7 ? 10 - code : 18;
}
