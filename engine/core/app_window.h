#pragma once
// The application's main window and module instance. The application stores
// both before it calls into the engine; the engine's dialogs are owned by the
// window, and "Exit program" in a report closes it.
//
// Threads: the engine's one thread only.

#include "platform/os/window.h"

extern HWND MainWindow;        // null until the application sets it
extern HANDLE ModuleInstance;  // the application's module instance
