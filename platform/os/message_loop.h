#pragma once
// platform/os message loop: the thread's message queue on SDL2 events.
//
// One queue per process (the application has one thread). Messages enter it
// two ways: PostMessageA / PostQuitMessage, and SDL events, which
// PeekMessageA collects and turns into messages for the window they belong to:
//
//   SDL event                          message (hwnd, wParam, lParam)
//   key down / key up                  WM_KEYDOWN / WM_KEYUP (focus window or null,
//                                      VK_ code, repeat count 1 | scan code << 16
//                                      | previous state << 30 | transition << 31);
//                                      with Alt held (or F10) WM_SYSKEYDOWN / WM_SYSKEYUP
//   mouse motion                       WM_MOUSEMOVE (window, MK_ flags, MAKELPARAM(x, y))
//   mouse button down / up             WM_L/R/MBUTTONDOWN / UP (the same parameters)
//   window resized                     WM_SIZE (window, 0, MAKELPARAM(width, height))
//   window close box (and SDL_QUIT,    WM_CLOSE to that window (SDL_QUIT: to every
//   which SIGINT / SIGTERM raise)      top-level window with a procedure)
//   SDL_APP_WILLENTERBACKGROUND,       WM_POWERBROADCAST with PBT_APMQUERYSUSPEND (0)
//   SDL_APP_TERMINATING                to every top-level window with a procedure
//
// Keys without a virtual key code (see virtual_keys.h) make no message. Key
// messages go to the window that has the keyboard focus, or carry a null
// window when none of ours has it; TranslateAcceleratorA translates them all
// the same, since it is told the window.
//
// Closing a window takes the Win32 path: the close box posts WM_CLOSE;
// DispatchMessageA hands it to the window's procedure; DefWindowProcA
// answers WM_CLOSE with DestroyWindow, which sends WM_DESTROY to the
// procedure; a procedure that calls PostQuitMessage there ends the loop with
// WM_QUIT.
//
// Suspend requests: SDL reports the two application events above on its
// mobile back ends; on Linux desktops (X11, Wayland) SDL reports no suspend
// request, so there the message arrives only when something pushes one of
// those events (a test, a tool). A suspended machine simply stops the process.
//
// Each MSG carries the time of timeGetTime (timer.h) when it was queued and,
// in pt, the last mouse position seen in window coordinates.
//
// Threads: every call from the application's one thread.

#include "platform/os/messages.h"

// Collects pending SDL events into the queue, then looks for the first
// message for `window` (null: any window, and messages with no window) whose
// number lies in [filterMin, filterMax] (both 0: every number). Copies it to
// *msg and, with PM_REMOVE, takes it off the queue. Returns TRUE when a
// message was found, FALSE when none waits.
//
// WM_QUIT comes once no other message that the filters let through waits,
// only with a null `window`, whatever the number filter; its wParam is
// PostQuitMessage's exit code. Taking it with PM_REMOVE clears the request.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);

// For WM_KEYDOWN of a key that types a character (letters, digits, space,
// Return, Esc, Tab, Backspace, with Shift and Caps Lock as they stood when
// the key message was queued), posts WM_CHAR with that character to the same
// window. Returns TRUE for every key message, FALSE for others.
BOOL TranslateMessage(const MSG* msg);

// Calls the procedure of msg->hwnd with the message and returns its result.
// A message for no window, for a destroyed window or for a window without a
// procedure goes nowhere and returns 0.
LRESULT DispatchMessageA(const MSG* msg);

// Appends a message to the queue (window may be null: a message for the
// thread). Returns FALSE only for a window that is not live.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window's procedure at once and returns its result; 0 for a
// window that is not live or has no procedure.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the loop to end: PeekMessageA returns WM_QUIT with this code once the
// queue holds nothing else.
void PostQuitMessage(int exitCode);
