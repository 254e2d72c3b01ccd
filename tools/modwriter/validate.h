// Internal: checks shared by both writers. Each throws FormatError naming the
// first thing in the module that the format cannot hold.
#pragma once

#include <string>

#include "tools/modwriter/modwriter.h"

namespace modwriter::detail {

struct FormatLimits {
  const char* format;  // "IT" or "MOD", for messages
  int min_channels, max_channels;
  int min_rows, max_rows;
  size_t max_orders, max_patterns, max_samples;
  int min_note, max_note;  // playable notes; noteOff/noteCut checked by allow_note_off
  bool allow_note_off;
  bool volume_column;  // false: a volume must go into an empty effect slot
  int max_speed, min_tempo, max_tempo;
};

// Throws FormatError when the module breaks a limit or refers to a missing
// pattern or sample, or when a command character is not one of the format's.
void checkModule(const Module& module, const FormatLimits& limits);

// "<what>: <detail>" message, thrown as FormatError.
[[noreturn]] void fail(const FormatLimits& limits, const std::string& what);

// Effect command character to its number in the format (IT: 'A' = 1 .. 'Z' = 26;
// MOD: '0' = 0 .. 'F' = 15); -1 when the format has no such command.
int commandNumber(const FormatLimits& limits, char command);

}  // namespace modwriter::detail
