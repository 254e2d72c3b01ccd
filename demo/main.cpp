// zorvenia: the demo. Reads no command line; Zorvenia.alf is found beside
// the executable. Exit statuses: README.md.
#include "demo/runtime/runtime.h"

int main() { return RunDemo(DemoOptions{}); }
