// Is there a window manager to ask for full screen? One property read on X11.

#include "platform/os/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

// The version must be set before SDL_GetWindowWMInfo fills the struct; a null window or a failed
// query counts as having no window manager.
bool OsHasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return false;
  if (info.subsystem == SDL_SYSWM_WAYLAND) return true;
  if (info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // With only_if_exists True, an atom no client has created yet comes back as None, so nothing has
  // announced a manager.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  // Reads one item of type XA_WINDOW from the root window; an announcing manager leaves exactly
  // one window id there.
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &value);
  const bool announced = status == Success && type == XA_WINDOW && count == 1;
  // Whatever Xlib allocated is freed whether or not the property matched.
  if (value) XFree(value);
  return announced;
}
