// zorvenia: the demo. Answers --help and --version; every other argument is
// ignored. Zorvenia.alf is found beside the executable. Exit statuses:
// README.md.
#include <cstdio>

#include "demo/command_line.h"
#include "demo/runtime/runtime.h"
#include "demo/show/show_script.h"
#include "platform/os/window.h"

int main(int argc, char** argv) {
  if (AnswerCommandLine(argc, argv, stdout)) return 0;
  // Tie every window to the desktop entry, whatever this file is called.
  OsSetApplicationId("zorvenia");
  DemoOptions options;
  options.buildTimeline = &BuildShowTimeline;
  return RunDemo(options);
}
