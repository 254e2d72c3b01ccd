// Window classes, CreateWindowExA, DefWindowProcA and the icons.

#include "platform/os/window_class.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/os/message_loop.h"
#include "platform/os/window_sdl.h"
#include "platform/ui/icon_images.h"

// The class stores its own copy of the name, and fields.lpszClassName points into it, so the
// record must not move once it is registered.
struct os::WindowClass {
  std::string name;
  ATOM atom;
  WNDCLASSA fields;
};

struct os::Icon {
  WORD id;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // empty until a picture is registered
};

namespace {

// Atoms run from 0xC000 to 0xFFFF, which allows 0x4000 classes before a WORD would overflow.
constexpr ATOM kFirstClassAtom = 0xC000;  // Win32 class atoms start here
constexpr int kWindowIconSize = 64;       // pixels, drawn from the program's icon shapes

// Each class is held through a unique_ptr, so pushing into the vector never moves a class, and
// pointers from FindClass and OsGetWindowClass stay valid. Classes are never removed.
std::vector<std::unique_ptr<os::WindowClass>> Classes;
// One record per resource id for the whole process, so every LoadIconA of an id returns the same
// HICON.
std::map<WORD, std::unique_ptr<os::Icon>> Icons;
std::vector<HWND> ClassWindows;  // made by CreateWindowExA; pruned when read

// An integer-resource name is matched against the atom; a string name is matched against the class
// name without regard to case.
const os::WindowClass* FindClass(LPCSTR name) {
  if (!name) return nullptr;
  for (const auto& c : Classes) {
    if (IS_INTRESOURCE(name) ? c->atom == LOWORD(reinterpret_cast<uintptr_t>(name))
                             : SDL_strcasecmp(c->name.c_str(), name) == 0)
      return c.get();
  }
  return nullptr;
}

// Child handles have no SDL window, so for them this does nothing. The surface wraps the icon's
// own pixels with a row pitch of width * 4 (256 bytes for a 64-pixel icon) and is freed straight
// after the set.
void ApplyIcon(HWND window, const os::Icon* icon) {
  SDL_Window* sdl = OsSdlWindow(window);
  if (!sdl || !icon || icon->rgba.empty()) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon->rgba.data()), icon->width,
                                         icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(sdl, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  // Returns 0 for a missing procedure, for a null, integer or empty name, for a name already
  // registered (compared without case) and once all atoms are used.
  if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
      IS_INTRESOURCE(windowClass->lpszClassName) || !windowClass->lpszClassName[0] ||
      FindClass(windowClass->lpszClassName) ||
      Classes.size() >= static_cast<size_t>(0x10000 - kFirstClassAtom))
    return 0;
  auto record = std::make_unique<os::WindowClass>();
  record->name = windowClass->lpszClassName;
  // The atom follows from the registration order: the third class registered gets 0xC002.
  record->atom = static_cast<ATOM>(kFirstClassAtom + Classes.size());
  record->fields = *windowClass;
  // The caller's name string need not outlive the call, so the copy points at the class's own
  // name.
  record->fields.lpszClassName = record->name.c_str();
  record->fields.lpszMenuName = nullptr;  // not kept: menus do not exist here
  Classes.push_back(std::move(record));
  return Classes.back()->atom;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  const os::WindowClass* windowClass = FindClass(className);
  if (!windowClass) return nullptr;
  HWND window;
  // A child needs both WS_CHILD and a parent; the menu argument carries its control id.
  if ((style & WS_CHILD) && parent) {
    window = OsCreateChildHandle(parent, static_cast<int>(reinterpret_cast<uintptr_t>(menu)));
  } else {
    DWORD flags = (style & WS_VISIBLE) ? OS_WINDOW_VISIBLE : OS_WINDOW_HIDDEN;
    // A popup loses its frame unless it has the full caption (title bar and border).
    if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) flags |= OS_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME) flags |= OS_WINDOW_RESIZABLE;
    // When x is CW_USEDEFAULT, y is ignored and SDL places the window; any size that is unset or
    // not positive becomes 640 x 480.
    const int left = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    const int top = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    const bool defaultSize = width == CW_USEDEFAULT || width <= 0 || height <= 0;
    window = OsCreateWindow(windowName, left, top, defaultSize ? 640 : width,
                            defaultSize ? 480 : height, flags);
  }
  if (!window) return nullptr;
  OsSetWindowClass(window, windowClass);
  OsSetWindowProcedure(window, windowClass->fields.lpfnWndProc);
  // Only top-level windows are tracked for icon updates and get the class icon.
  if (!OsGetParent(window)) {
    if (std::find(ClassWindows.begin(), ClassWindows.end(), window) == ClassWindows.end())
      ClassWindows.push_back(window);
    if (windowClass->fields.hIcon) ApplyIcon(window, windowClass->fields.hIcon);
  }

  CREATESTRUCTA create = {
      param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  // If the procedure answers WM_CREATE with -1, creation is undone: the window is destroyed and
  // null is returned.
  if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

// Alt+F4 leads through WM_SYSCOMMAND/SC_CLOSE to WM_CLOSE, and from there to DestroyWindow. The
// low four bits of the SC_ command are masked off before comparing. Every message answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  // Only integer resource ids are accepted; named icons give null.
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  const WORD id = LOWORD(reinterpret_cast<uintptr_t>(name));
  // The record is created on the first request even when no picture exists, so a later
  // OsSetIconImage fills in the handle that callers already hold.
  auto& icon = Icons[id];
  if (!icon) {
    icon = std::make_unique<os::Icon>();
    icon->id = id;
    if (IconExists(id)) {
      icon->rgba = IconPixels(id, kWindowIconSize);
      icon->width = icon->height = kWindowIconSize;
    }
  }
  return icon.get();
}

WORD OsIconId(HICON icon) {
  return icon ? icon->id : 0;
}

void OsSetIconImage(WORD id, int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return;
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(id));
  icon->width = width;
  icon->height = height;
  // Copies width * height * 4 bytes, so a 32 x 32 image takes 4096 bytes.
  icon->rgba.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Live top-level windows whose class uses this icon are updated at once.
  for (HWND window : OsClassWindows()) {
    const auto* windowClass = OsGetWindowClass(window);
    if (windowClass && windowClass->fields.hIcon == icon) ApplyIcon(window, icon);
  }
}

const uint8_t* OsGetIconImage(HICON icon, int* width, int* height) {
  if (!icon || icon->rgba.empty()) return nullptr;
  if (width) *width = icon->width;
  if (height) *height = icon->height;
  return icon->rgba.data();
}

// Returns false for windows made without a class, such as those from OsCreateWindow.
bool OsWindowClassCursor(HWND window, HCURSOR* cursor) {
  const os::WindowClass* windowClass = OsGetWindowClass(window);
  if (!windowClass) return false;
  *cursor = windowClass->fields.hCursor;
  return true;
}

// Returns a copy, taken after the list has been pruned.
std::vector<HWND> OsClassWindows() {
  // A destroyed window's record may be reused for a later window: keep only
  // live windows that still carry a class.
  ClassWindows.erase(std::remove_if(ClassWindows.begin(), ClassWindows.end(),
                                    [](HWND w) { return !OsIsWindow(w) || !OsGetWindowClass(w); }),
                     ClassWindows.end());
  return ClassWindows;
}
