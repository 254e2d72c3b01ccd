#pragma once
// platform/os mouse cursor: SetCursor, ShowCursor and the standard arrow.
//
// SetCursor(null) hides the pointer over this program's windows until a
// cursor is set again. As on Win32, the pointer entering or moving over one
// of our windows whose class names a cursor, or that has no class (dialogs),
// shows that cursor again (the arrow for dialogs) before the window sees the
// WM_MOUSEMOVE; a window whose class has no cursor (the demo's) keeps
// whatever was set, so a hidden pointer stays hidden there.
//
// Threads: the application's one thread.

#include "platform/os/window.h"

// LoadCursorA's standard cursor names.
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);

// The standard cursor `name` (instance null): only IDC_ARROW. Null otherwise.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// Makes `cursor` the pointer's shape; null hides the pointer. Returns the
// previous cursor (null when it was hidden or never set).
HCURSOR SetCursor(HCURSOR cursor);

// Adds 1 (show TRUE) or subtracts 1 (FALSE) from the display counter and
// returns the new count; the pointer shows while the count is 0 or more
// and a cursor is set.
int ShowCursor(BOOL show);

// Whether the pointer currently shows (for tests and tools).
bool OsCursorVisible();

// Inside platform/os: the pointer moved over `window`; applies the class
// rule above.
void OsCursorOverWindow(HWND window);
