#pragma once
// What zorvenia reads on its command line, the tools' way (tools/cli):
// --help and --version are printed without opening a window; --windowed,
// --no-setup and --from change how the show starts; --list-parts prints the
// parts; anything else is refused with status 2. Without options the show
// runs exactly as it always does.

#include <cstdint>
#include <string>

struct ShowCommandLine {
  bool windowed = false;  // a window of the mode's size instead of full screen
  bool noSetup = false;   // no setup dialog: the stored settings, or the defaults
  int32_t fromOrder =
      -1;  // --from: start at this part's order (-1: ZORVENIA_START_ORDER or the beginning)
  bool listParts = false;  // print the parts with their orders and times, and end
};

// Reads argv[1 ..] into `line`. Answers -1 to go on, or the status to end
// with at once: 0 after --help or --version (printed on standard output), 2
// after a wrong command line (the fault and the "Try" line on standard error).
int ReadShowCommandLine(int argc, char** argv, ShowCommandLine* line);
