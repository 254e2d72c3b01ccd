// zorvenia: the demo. Reads no command line; Zorvenia.alf is found beside
// the executable. Exit statuses: README.md.
#include "demo/runtime/runtime.h"
#include "demo/show/show_script.h"

int main() {
  DemoOptions options;
  options.buildTimeline = &BuildShowTimeline;
  return RunDemo(options);
}
