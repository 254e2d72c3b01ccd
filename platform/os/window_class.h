#pragma once
// platform/os window classes: RegisterClassA, CreateWindowExA with the
// window styles it understands, DefWindowProcA, and the program's icons.
//
// A class gives its windows a procedure, an icon and a cursor. A window made
// by CreateWindowExA is an os::Window (window.h) with the class's procedure
// installed; it receives WM_CREATE before CreateWindowExA returns and
// WM_DESTROY from DestroyWindow.
//
// Icons: LoadIconA hands out one handle per resource number. The picture
// behind it is the program's own icon of that number (platform/ui's
// icon_images, drawn at 64 x 64) or one registered with OsSetIconImage; a
// window whose class has the icon shows it as its window icon.
//
// Threads: the application's one thread. Classes and icons live until the
// process ends (there is no UnregisterClassA).

#include <vector>

#include "platform/os/messages.h"

// Window styles (the ones CreateWindowExA acts on; others are accepted).
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// WM_SYSCOMMAND's close request (Alt+F4).
constexpr WPARAM SC_CLOSE = 0xF060;
// Position or size left to the system.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// WM_CREATE's lParam points to this.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// Registers a class by name (compared without regard to case). Returns its
// atom, non-zero; 0 when the name is missing or taken or there is no
// procedure. The instance and the menu are recorded and not used.
ATOM RegisterClassA(const WNDCLASSA* windowClass);

// Makes a window of a registered class (name or atom as MAKEINTRESOURCEA):
// client size width x height at (x, y) (CW_USEDEFAULT: the system's
// choice). WS_POPUP: no title bar or frame; WS_THICKFRAME: resizable;
// WS_VISIBLE: shown at once, otherwise hidden until shown; WS_CHILD with a
// parent: a control handle (OsCreateChildHandle) with the menu argument as
// its id. The class's procedure receives WM_CREATE (lParam: CREATESTRUCTA);
// answering -1 destroys the window again and fails the call. Returns null on
// failure (unknown class, no video, refused creation).
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);

// The default answer to every message: WM_CLOSE destroys the window
// (DestroyWindow); Alt+F4 (WM_SYSKEYDOWN) sends WM_SYSCOMMAND with SC_CLOSE,
// which sends WM_CLOSE; everything else is answered with 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The handle of icon `name` (a resource number through MAKEINTRESOURCEA);
// the same number always gives the same handle, whether or not a picture
// exists for it. Null for a name that is not a number.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

// The resource number behind an icon handle; 0 for null.
WORD OsIconId(HICON icon);

// Registers (or replaces) the picture of icon `id`: width x height pixels,
// RGBA bytes, rows top down; copied. Windows whose class has that icon take
// it as their window icon at once.
void OsSetIconImage(WORD id, int width, int height, const uint8_t* rgba);

// The picture of an icon, or null when none is registered; valid until the
// next OsSetIconImage of that id.
const uint8_t* OsGetIconImage(HICON icon, int* width, int* height);

// Inside platform/os: the cursor of `window`'s class in *cursor (may be
// null); false for a window made without a class.
bool OsWindowClassCursor(HWND window, HCURSOR* cursor);

// Inside platform/os: the live top-level windows made by CreateWindowExA,
// oldest first (the receivers of broadcast messages).
std::vector<HWND> OsClassWindows();
