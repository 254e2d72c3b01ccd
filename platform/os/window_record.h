#pragma once
// Inside platform/os: the record behind an HWND. Its bookkeeping (the
// procedure, class and destroy hook, controls and their parent, the list of
// live handles, DestroyWindow's order) is the same on every platform and
// lives in window_records.cpp; what shows a top-level window is the
// platform's own view (window.cpp on the desktop: an SDL window; the
// browser's web_window.cpp: a view of the page's canvas).
//
// Threads: the application's one thread.

#include <vector>

#include "platform/os/window.h"

namespace os {
struct WindowView;  // defined by the platform's window code
}

struct os::Window {
  os::WindowView* view = nullptr;  // null for a control
  WNDPROC procedure = nullptr;
  OsDestroyHook destroyHook = nullptr;
  const os::WindowClass* windowClass = nullptr;
  os::Window* parent = nullptr;  // controls only
  int controlId = 0;
  std::vector<os::Window*> children;
};

// A new live top-level window shown by `view`, which the record owns from
// now on.
HWND OsAddWindowRecord(os::WindowView* view);

// Every live handle, top-level windows and controls, oldest first.
const std::vector<HWND>& OsLiveWindows();

// The platform's part of DestroyWindow, for a top-level window: called when
// the handle is no longer live and its queued messages are dropped, just
// before the record goes. Gives back what shows the window and deletes the view.
void OsReleaseWindowView(HWND window);
