#include "demo/runtime/runtime.h"

// Temporary: bodies follow in the next commit.
int RunDemo(const DemoOptions&) { return 0; }
DemoFrameHook SetDemoFrameHook(DemoFrameHook) { return nullptr; }
DemoExitObserver SetDemoExitObserver(DemoExitObserver) { return nullptr; }
int CurrentEventIndex(const DemoBase*) { return -1; }
uint32_t CurrentTimelinePosition(const DemoBase*) { return 0; }
