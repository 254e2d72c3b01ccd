// Windows on SDL2: an SDL window shows each top-level HWND (the record
// itself: window_records.cpp), and the video subsystem's life.

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/gl_dialect.h"
#include "platform/os/window_manager.h"
#include "platform/os/window_record.h"
#include "platform/os/window_sdl.h"

// What shows a top-level window here: its SDL window.
struct os::WindowView {
  SDL_Window* sdl;
  bool fullscreen = false;
  bool covering = false;  // full screen as a window covering the desktop (no window manager)
  int savedX = 0, savedY = 0, savedWidth = 0, savedHeight = 0;  // its geometry before
  bool savedBordered = true;
};

namespace {

int videoUsers = 0;
constexpr int kDisplayRetries = 20;  // 2 seconds in all
constexpr Uint32 kDisplayRetryMs = 100;
std::string lastError;
OsWindowGoingHook windowGoing = nullptr;

void RememberSdlError(const char* what) {
  lastError = std::string(what) + ": " + SDL_GetError();
}

bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL falls back to its offscreen driver when no window system answers; a
// program would then run where no one sees it. Headless drivers count only
// when SDL_VIDEODRIVER asks for them.
bool HeadlessByChoice(const char* driver) {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return requested && SDL_strcasestr(requested, driver) != nullptr;
}

// SDL unloads the OpenGL libraries whenever video shuts down (the last
// window closed) and loads them again with the next window; the drivers keep
// blocks in their globals that an unload strands. One reference held for the
// life of the process keeps them loaded: a process that opens and closes
// windows again and again (tests, tools) neither pays for the reloads nor
// leaves those blocks behind.
void KeepOpenGlLoaded() {
  static bool kept = false;
  if (kept) return;
  kept = true;
  for (const char* library : {"libEGL.so.1", "libGL.so.1", "libGLESv2.so.2"})
    SDL_LoadObject(library);
}

bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}

// One try at SDL's video on a window system (a headless driver only when
// asked for); false with the reason in lastError.
bool OpenVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // SDL_VIDEODRIVER unset: the named displays were tried and none answered.
    lastError = std::string(Named("SDL_VIDEODRIVER") ? "SDL video: "
                                                     : "SDL video: no display (none answered): ") +
                SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsHeadlessDriver(driver) && !HeadlessByChoice(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    lastError =
        "SDL video: no display (no window system answered; "
        "SDL_VIDEODRIVER=offscreen runs without one)";
    return false;
  }
  return true;
}

bool DisplayNamed() {
  return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

// Only the window systems whose display is named are tried (Wayland first,
// as SDL orders them): a driver probed without its display says so on
// standard error (Wayland: XDG_RUNTIME_DIR), once per retry. SDL_VIDEODRIVER
// still chooses when it is set.
void ChooseVideoDrivers() {
  if (Named("SDL_VIDEODRIVER")) return;
  std::string drivers;
  if (Named("WAYLAND_DISPLAY")) drivers = "wayland";
  if (Named("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// SDL 2.26's Wayland driver leaves a destroyed window's libdecor frame
// behind, still pointing at the freed window: the compositor's next
// configure for it (a focus change, say) crashes the program inside SDL.
// There a window is hidden instead, and kept with its video reference until
// the process ends; a hidden window's frame is SDL's own and stays valid.
void ReleaseSdlWindow(SDL_Window* sdl) {
  if (windowGoing) windowGoing(sdl);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "wayland") == 0) {
    SDL_HideWindow(sdl);
    return;
  }
  SDL_DestroyWindow(sdl);
  OsVideoQuit();
}

}  // namespace

bool OsVideoInit() {
  if (videoUsers == 0) {
    if (!DisplayNamed() && !Named("SDL_VIDEODRIVER")) {
      lastError =
          "SDL video: no display (neither DISPLAY nor WAYLAND_DISPLAY is set; "
          "SDL_VIDEODRIVER=offscreen runs without one)";
      return false;
    }
    ChooseVideoDrivers();
    // A busy X server can fail to take a connection for a moment, and one
    // still starting takes none yet: a display that is named gets a few
    // more tries before there is no video.
    bool up = OpenVideo();
    for (int retry = 0; !up && retry < kDisplayRetries && DisplayNamed(); ++retry) {
      SDL_Delay(kDisplayRetryMs);
      up = OpenVideo();
    }
    if (!up) return false;
    KeepOpenGlLoaded();
    // Every window shares one OpenGL configuration, so the graphics layer's
    // one context can draw into any of them: the dialect (gl_dialect.h),
    // RGBA8, no window depth buffer (rendering goes to offscreen buffers).
    OsApplyGlDialect();
    OsApplyGlFramebuffer();
  }
  ++videoUsers;
  return true;
}

void OsVideoQuit() {
  if (videoUsers > 0 && --videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OsIsHeadless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
  return IsHeadlessDriver(driver);
}

bool OsGetDesktopSize(int* width, int* height) {
  if (!OsVideoInit()) return false;
  bool ok = true;
  if (OsIsHeadless()) {
    *width = kHeadlessDesktopWidth;
    *height = kHeadlessDesktopHeight;
  } else {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      *width = mode.w;
      *height = mode.h;
    } else {
      RememberSdlError("desktop mode");
      ok = false;
    }
  }
  OsVideoQuit();
  return ok;
}

HWND OsCreateWindow(const char* title, int x, int y, int width, int height, DWORD flags) {
  if (!OsVideoInit()) return nullptr;
  // High-density displays give the drawable their own pixel count.
  Uint32 sdlFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  sdlFlags |= (flags & OS_WINDOW_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (flags & OS_WINDOW_BORDERLESS) sdlFlags |= SDL_WINDOW_BORDERLESS;
  if (flags & OS_WINDOW_RESIZABLE) sdlFlags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, sdlFlags);
  if (!sdl) {
    RememberSdlError("window");
    OsVideoQuit();
    return nullptr;
  }
  return OsAddWindowRecord(new os::WindowView{sdl});
}

SDL_Window* OsCreateContextWindow() {
  return SDL_CreateWindow("vantor_gfx", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

void OsDestroyContextWindow(SDL_Window* window) {
  SDL_DestroyWindow(window);
}

void OsSwapWindow(SDL_Window* window) {
  SDL_GL_SwapWindow(window);
}

void OsReleaseWindowView(HWND window) {
  ReleaseSdlWindow(window->view->sdl);
  delete window->view;
}

HWND OsWindowFromSdlId(uint32_t id) {
  for (os::Window* window : OsLiveWindows())
    if (window->view && SDL_GetWindowID(window->view->sdl) == id) return window;
  return nullptr;
}

bool OsGetWindowSize(HWND window, int* width, int* height) {
  if (!OsIsWindow(window) || !window->view) return false;
  SDL_GL_GetDrawableSize(window->view->sdl, width, height);
  if (*width <= 0 || *height <= 0) SDL_GetWindowSize(window->view->sdl, width, height);
  return true;
}

bool OsSetWindowSize(HWND window, int width, int height) {
  if (!OsIsWindow(window) || !window->view || width <= 0 || height <= 0) return false;
  SDL_SetWindowSize(window->view->sdl, width, height);
  return true;
}

void OsShowWindow(HWND window, bool visible) {
  if (!OsIsWindow(window) || !window->view) return;
  if (visible)
    SDL_ShowWindow(window->view->sdl);
  else
    SDL_HideWindow(window->view->sdl);
}

void OsSetWindowTitle(HWND window, const char* title) {
  if (OsIsWindow(window) && window->view) SDL_SetWindowTitle(window->view->sdl, title ? title : "");
}

void OsSetWindowFrame(HWND window, bool bordered, bool resizable) {
  if (!OsIsWindow(window) || !window->view) return;
  SDL_SetWindowBordered(window->view->sdl, bordered ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window->view->sdl, resizable ? SDL_TRUE : SDL_FALSE);
}

void OsCenterWindow(HWND window) {
  if (OsIsWindow(window) && window->view)
    SDL_SetWindowPosition(window->view->sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// With no window manager (a bare X server, the headless drivers) nothing
// would act on a full-screen request: the window is made borderless and
// covers the desktop itself, and gets its geometry back on leaving.
static bool CoverDesktop(os::WindowView* window, bool cover) {
  SDL_Window* sdl = window->sdl;
  if (cover) {
    int w = 0, h = 0;
    if (!OsGetDesktopSize(&w, &h)) return false;
    SDL_GetWindowPosition(sdl, &window->savedX, &window->savedY);
    SDL_GetWindowSize(sdl, &window->savedWidth, &window->savedHeight);
    window->savedBordered = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS) == 0;
    SDL_SetWindowBordered(sdl, SDL_FALSE);
    SDL_SetWindowPosition(sdl, 0, 0);
    SDL_SetWindowSize(sdl, w, h);
    SDL_RaiseWindow(sdl);
  } else {
    SDL_SetWindowBordered(sdl, window->savedBordered ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(sdl, window->savedWidth, window->savedHeight);
    SDL_SetWindowPosition(sdl, window->savedX, window->savedY);
  }
  window->covering = cover;
  return true;
}

// Full screen is the desktop's own full screen where a window manager (X11)
// or compositor (Wayland) looks after the window: it knows the window is
// full screen, keeps panels off it and gives the desktop back when it
// leaves; the monitor's mode never changes. SDL keeps the windowed geometry
// and restores it.
bool OsSetWindowFullscreen(HWND window, bool fullscreen) {
  if (!OsIsWindow(window) || !window->view) return false;
  os::WindowView* view = window->view;
  if (fullscreen == view->fullscreen) return true;
  if (fullscreen ? !OsHasWindowManager(view->sdl) : view->covering) {
    if (!CoverDesktop(view, fullscreen)) return false;
  } else if (SDL_SetWindowFullscreen(view->sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
             0) {
    RememberSdlError("full screen");
    return false;
  } else if (fullscreen) {
    SDL_RaiseWindow(view->sdl);
  }
  view->fullscreen = fullscreen;
  return true;
}

void OsSetWindowGoingHook(OsWindowGoingHook hook) {
  windowGoing = hook;
}

void OsSetApplicationId(const char* id) {
  // SDL 2.26 takes the X11 class and the Wayland app id from these
  // variables, else from the executable's name; a value already set wins.
  setenv("SDL_VIDEO_X11_WMCLASS", id, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", id, 0);
}

const char* OsLastError() {
  return lastError.c_str();
}

SDL_Window* OsSdlWindow(HWND window) {
  return OsIsWindow(window) && window->view ? window->view->sdl : nullptr;
}
