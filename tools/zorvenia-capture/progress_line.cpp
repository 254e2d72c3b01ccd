/*
 * Turns a progress snapshot into one line and writes it out: Update writes only on a terminal, the
 * first time at once and then at most every 0.2 s of wall time, while Finish always writes the
 * last state.
 */
#include "tools/zorvenia-capture/progress_line.h"

#include <cinttypes>
#include <cmath>

namespace {

constexpr double kTerminalPeriod = 0.2;  // seconds between rewrites on a terminal

// Rounds to whole seconds before splitting, so 133.6 s reads "2:14".
std::string MinutesSeconds(double seconds) {
  const uint64_t whole = static_cast<uint64_t>(std::llround(seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64, whole / 60, whole % 60);
  return text;
}

}  // namespace

std::string FormatProgress(const ProgressSnapshot& s) {
  char text[256];
  const double speed = s.wallSeconds > 0 ? s.showSeconds / s.wallSeconds : 0;
  std::string total = s.expected ? std::to_string(s.expected) : "?";
  std::string left = "?";
  // Show time still to come (frames left times show seconds per frame) over the speed gives wall
  // time: 600 frames left at 1/60 s each is 10 s of show, which at 2x takes 5 s, "0:05".
  if (speed > 0 && s.expected && s.frames > 0) {
    const double perFrame = s.showSeconds / static_cast<double>(s.frames);
    const double framesLeft =
        s.expected > s.frames ? static_cast<double>(s.expected - s.frames) : 0;
    left = MinutesSeconds(framesLeft * perFrame / speed);
  }
  std::snprintf(text, sizeof text,
                "%s: order %u row %u, frame %" PRIu64 " of %s, %.2fx real time, %s left",
                s.part.c_str(), s.order, s.row, s.frames, total.c_str(), speed, left.c_str());
  return text;
}

ProgressReporter::ProgressReporter(FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

void ProgressReporter::Update(const ProgressSnapshot& snapshot) {
  if (terminal_ && (!written_ || snapshot.wallSeconds - lastWall_ >= kTerminalPeriod))
    Write(snapshot);
}

void ProgressReporter::Finish(const ProgressSnapshot& snapshot) {
  Write(snapshot);
  if (terminal_) std::fputc('\n', out_);
  std::fflush(out_);
}

void ProgressReporter::Write(const ProgressSnapshot& snapshot) {
  const std::string line = FormatProgress(snapshot);
  // The carriage return goes back to the line's start, and ESC [K erases whatever a longer earlier
  // line left behind.
  if (terminal_)
    std::fprintf(out_, "\r%s\x1b[K", line.c_str());
  else
    std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
  written_ = true;
  lastWall_ = snapshot.wallSeconds;
}
