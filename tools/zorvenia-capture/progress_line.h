#pragma once
// The capture's progress on standard error: which part of the show is being
// captured, where the music is, how many frames are done of how many, how fast
// against real time, and how long is left. On a terminal one line is rewritten
// in place a few times a second; elsewhere (a log, a test) only the final
// line is written, so a log is not filled with progress.
#include <cstdint>
#include <cstdio>
#include <string>

struct ProgressSnapshot {
  std::string part;  // the current part as the show's script names it, or "loading"
  uint32_t order = 0, row = 0;
  uint64_t frames = 0;     // done
  uint64_t expected = 0;   // the estimate of the whole capture; 0 = unknown
  double showSeconds = 0;  // show time captured
  double wallSeconds = 0;  // real time spent since the first frame
};

// One line without a line end, e.g.
// "tunnel: order 5 row 32, frame 1234 of 19960, 2.10x real time, 2:13 left".
// The speed is show time over real time; the time left is what the expected
// frames still need at that speed ("?" while either is unknown).
std::string FormatProgress(const ProgressSnapshot& snapshot);

class ProgressReporter {
 public:
  // `terminal`: rewrite one line in place (carriage return, erase to the end).
  ProgressReporter(FILE* out, bool terminal);

  // Reports when due: on a terminal every 0.2 s of wall time, else never.
  void Update(const ProgressSnapshot& snapshot);

  // Writes the last state as a line of its own (ending the rewritten one on a
  // terminal).
  void Finish(const ProgressSnapshot& snapshot);

 private:
  void Write(const ProgressSnapshot& snapshot);
  FILE* out_;
  bool terminal_;
  bool written_ = false;
  double lastWall_ = 0;
};
