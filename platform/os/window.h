#pragma once
// platform/os windows: the window record behind an HWND.
//
// An HWND is an opaque pointer to our own window record, which wraps one
// SDL_Window created with OpenGL support (so the graphics layer can present
// into any HWND). The rest of platform/os: window classes (window_class.h),
// the message loop (message_loop.h, accelerators.h, cursor.h), the timer,
// message boxes, memory status and the settings store (registry.h).
//
// Headless: with SDL_VIDEODRIVER=offscreen (tests, capture) windows are real
// SDL windows of the offscreen driver; nothing is shown and the desktop has a
// fixed size (kHeadlessDesktopWidth x kHeadlessDesktopHeight).
//
// Threads: call from the application's one thread.
// Ownership: a window lives until DestroyWindow; the caller owns it. As on
// Win32, a handle that is no longer live (destroyed, say by its close box,
// while something still holds it) is refused by every call here: nothing
// happens and the call answers false, null or 0.

#include "platform/os/win_types.h"

namespace os {
struct Window;
struct WindowClass;
}  // namespace os
typedef os::Window* HWND;

// Window creation flags (OsCreateWindow).
constexpr DWORD OS_WINDOW_HIDDEN = 0x0;      // created hidden; OsShowWindow shows it
constexpr DWORD OS_WINDOW_VISIBLE = 0x1;     // shown at once
constexpr DWORD OS_WINDOW_BORDERLESS = 0x2;  // a popup: no title bar or frame
constexpr DWORD OS_WINDOW_RESIZABLE = 0x4;   // the user may resize it (with a frame)

constexpr int kHeadlessDesktopWidth = 1600;
constexpr int kHeadlessDesktopHeight = 1200;

// Initialises SDL's video subsystem once per process (reference counted
// with OsVideoQuit) and sets the one OpenGL configuration every window is
// made with (the dialect of gl_dialect.h, RGBA8, no depth), so the graphics
// layer's context can present into any of them. Returns false, with SDL's
// message in OsLastError(), when no video driver works. SDL's offscreen and
// dummy drivers count only when SDL_VIDEODRIVER names them: with no window
// system (no DISPLAY, an X server that does not answer) SDL would pick
// offscreen by itself, and a program would run where no one can see it.
// Only the window systems whose display is named are tried (WAYLAND_DISPLAY,
// DISPLAY) unless SDL_VIDEODRIVER chooses; with none named there is no
// video and SDL is not asked. A display that is named but does not answer
// is tried again for up to two seconds (a busy or starting server) before
// that failure.
bool OsVideoInit();
void OsVideoQuit();

// True on the offscreen or dummy video driver: nothing a person could see.
bool OsIsHeadless();

// The desktop's size in pixels (the first display's current mode); headless,
// the fixed size above. Initialises video when needed; false when impossible.
bool OsGetDesktopSize(int* width, int* height);

// Creates a window of the given client size at (x, y), OpenGL capable.
// Returns null (and sets OsLastError) on failure. Initialises video itself.
HWND OsCreateWindow(const char* title, int x, int y, int width, int height, DWORD flags);

// A hidden window for tests and tools: works on the offscreen driver.
inline HWND OsCreateTestWindow(int width, int height) {
  return OsCreateWindow("", 0, 0, width, height, OS_WINDOW_HIDDEN);
}

// Destroys the window and frees its record; the HWND is invalid afterwards.
// In order: the window's procedure (if any) receives WM_DESTROY, the destroy
// hook (if any) runs, the children made with OsCreateChildHandle are
// destroyed the same way, messages still queued for the window are dropped
// (message_loop.h), then the SDL window and the record go. Returns FALSE for
// a null handle.
BOOL DestroyWindow(HWND window);

// Per-window slots shared by the message loop and the dialogs.
//
// The procedure receives the window's messages (DispatchMessageA,
// DestroyWindow's WM_DESTROY). The destroy hook lets whoever keeps a record
// for the window release it while the handle is still valid.
typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using OsDestroyHook = void (*)(HWND window);
void OsSetWindowProcedure(HWND window, WNDPROC procedure);
WNDPROC OsGetWindowProcedure(HWND window);
void OsSetDestroyHook(HWND window, OsDestroyHook hook);

// The window class a window was made with (window_class.h), opaque here;
// null for windows made directly with OsCreateWindow. Classes live for the
// whole process, so the pointer never dangles.
void OsSetWindowClass(HWND window, const os::WindowClass* windowClass);
const os::WindowClass* OsGetWindowClass(HWND window);

// A handle for a control inside `parent` (a dialog's button, list, text):
// it has no SDL window of its own, only an id and a parent, and is destroyed
// with its parent. Null for a null parent.
HWND OsCreateChildHandle(HWND parent, int controlId);
HWND OsGetParent(HWND window);    // null for a top-level window
int OsGetControlId(HWND window);  // 0 for a top-level window

// True while `window` is a live handle made by this layer (not destroyed).
bool OsIsWindow(HWND window);

// Destroys every window still alive (each gets its WM_DESTROY), as the end of
// the process would: for tests that stand in for that end without ending.
void OsDestroyAllWindows();

// Client size of the window in pixels (drawable size for OpenGL).
bool OsGetWindowSize(HWND window, int* width, int* height);
bool OsSetWindowSize(HWND window, int width, int height);
void OsShowWindow(HWND window, bool visible);
void OsSetWindowTitle(HWND window, const char* title);
// Title bar and frame on or off, and whether the user may resize the window.
void OsSetWindowFrame(HWND window, bool bordered, bool resizable);
// Centres the window on the desktop.
void OsCenterWindow(HWND window);

// Full screen as the desktop knows it (SDL_WINDOW_FULLSCREEN_DESKTOP: the
// window manager's or compositor's full-screen state, the monitor's mode
// never changed); with no window manager (a bare X server, headless) a
// borderless window covering the desktop. Off gives the window its previous
// place, size and frame.
bool OsSetWindowFullscreen(HWND window, bool fullscreen);

// The application id every window made afterwards carries: the X11 class
// (WM_CLASS) and the Wayland app id, whatever the executable is called.
// Call before the first window; a value set in the environment
// (SDL_VIDEO_X11_WMCLASS, SDL_VIDEO_WAYLAND_WMCLASS) is kept.
void OsSetApplicationId(const char* id);

// The text of the last failure of a call in this header.
const char* OsLastError();
