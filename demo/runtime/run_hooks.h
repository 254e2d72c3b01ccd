#pragma once
// Inside demo/runtime: where the hooks of runtime.h are called.

class DemoApp;

// The frame hook, when one is set, after a frame was presented.
void NotifyFramePresented(DemoApp* app);

// The exit observer, when one is set, at the start of ExitDemo.
void NotifyExit(DemoApp* app, const char* message);
