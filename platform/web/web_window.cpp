// Windows in the browser: every top-level HWND is a view of the page's one
// canvas (the SDL window of emscripten's video driver, made once and never
// destroyed: SDL can neither make a second canvas nor give one back). The
// window being drawn gives the canvas its size, so a dialog fills it as its
// own window would, and the display's window covers the page when it is
// full screen. Input goes to the window the canvas shows.

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/gl_dialect.h"
#include "platform/os/window_record.h"
#include "platform/os/window_sdl.h"
#include "platform/web/web_page.h"

// What shows a top-level window here: its place among the canvas's views.
struct os::WindowView {
  std::string title;
  int width = 0, height = 0;  // the window's own client size
  bool visible = false;
  bool fullscreen = false;
};

namespace {

int videoUsers = 0;
std::string lastError;
std::vector<os::Window*> shownOrder;  // visible top-level windows, the last on top
SDL_Window* canvas = nullptr;
os::Window* canvasOwner = nullptr;  // whose size the canvas has

// The size the window shows at: full screen is the page's whole stage.
void ShownSize(const os::Window* window, int* width, int* height) {
  if (window->view->fullscreen) {
    WebPageStageSize(width, height);
  } else {
    *width = window->view->width;
    *height = window->view->height;
  }
}

// Gives the canvas the window's size (which clears it) and tells the page.
void Own(os::Window* window) {
  if (!canvas || !window) return;
  int width = 0, height = 0;
  ShownSize(window, &width, &height);
  int w = 0, h = 0;
  SDL_GetWindowSize(canvas, &w, &h);
  if (window == canvasOwner && w == width && h == height) return;
  SDL_SetWindowSize(canvas, width, height);
  canvasOwner = window;
  WebPageCanvasShown(window->view->title.c_str(), width, height, window->view->fullscreen);
}

// A window hidden or gone gives the canvas back to the shown window on top.
void Unshow(os::Window* window) {
  shownOrder.erase(std::remove(shownOrder.begin(), shownOrder.end(), window), shownOrder.end());
  if (canvasOwner != window) return;
  canvasOwner = nullptr;
  if (!shownOrder.empty()) Own(shownOrder.back());
}

bool MakeCanvas(int width, int height) {
  if (canvas) return true;
  canvas = SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_OPENGL);
  if (!canvas) lastError = std::string("window: ") + SDL_GetError();
  return canvas != nullptr;
}

}  // namespace

bool OsVideoInit() {
  if (videoUsers == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      lastError = std::string("SDL video: ") + SDL_GetError();
      return false;
    }
    // The one configuration of the canvas's context: OpenGL ES 3.0 (WebGL
    // 2, the browser's only dialect), RGBA8, no depth buffer (rendering goes
    // to offscreen buffers).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    OsApplyGlFramebuffer();
  }
  ++videoUsers;
  return true;
}

// The canvas holds video for the rest of the page's life: nothing is shut down.
void OsVideoQuit() {
  if (videoUsers > 1) --videoUsers;
}

// Without WebGL 2 nothing can be drawn in the canvas: as on a headless
// driver, reports and boxes then take their text-only way (to the page).
EM_JS(int, zv_webgl2_available, (), {
  var canvas = document.createElement('canvas');
  return canvas.getContext('webgl2') ? 1 : 0;
});

bool OsIsHeadless() {
  static const bool headless = zv_webgl2_available() == 0;
  return headless;
}

bool OsGetDesktopSize(int* width, int* height) {
  WebPageStageSize(width, height);
  return true;
}

HWND OsCreateWindow(const char* title, int, int, int width, int height, DWORD flags) {
  if (!OsVideoInit() || !MakeCanvas(width, height)) return nullptr;
  auto* view = new os::WindowView;
  view->title = title ? title : "";
  view->width = width;
  view->height = height;
  HWND window = OsAddWindowRecord(view);
  if (flags & OS_WINDOW_VISIBLE) OsShowWindow(window, true);
  return window;
}

SDL_Window* OsCreateContextWindow() {
  if (!OsVideoInit()) return nullptr;
  return MakeCanvas(16, 16) ? canvas : nullptr;
}

void OsDestroyContextWindow(SDL_Window*) {}

extern "C" {
// web_frames.js: returns at the page's next frame (an Asyncify pause).
void zv_wait_for_page_frame();
}

// SDL's own yield after a swap is a zero timeout: it lets the program draw
// far more frames than the browser shows, each one still drawn in full by
// its GPU process, which then holds the page for seconds while it catches
// up. Here a swap waits for the page's next frame instead.
void OsSwapWindow(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  SDL_GL_SwapWindow(window);
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "1");
  zv_wait_for_page_frame();
}

void OsReleaseWindowView(HWND window) {
  Unshow(window);
  delete window->view;
}

// Every event of the canvas belongs to the window it shows: the one drawn
// last (dialogs show themselves by drawing), else the shown one on top.
HWND OsWindowFromSdlId(uint32_t) {
  if (canvasOwner) return canvasOwner;
  return shownOrder.empty() ? nullptr : shownOrder.back();
}

bool OsGetWindowSize(HWND window, int* width, int* height) {
  if (!OsIsWindow(window) || !window->view) return false;
  ShownSize(window, width, height);
  return true;
}

bool OsSetWindowSize(HWND window, int width, int height) {
  if (!OsIsWindow(window) || !window->view || width <= 0 || height <= 0) return false;
  window->view->width = width;
  window->view->height = height;
  if (canvasOwner == window) Own(window);
  return true;
}

void OsShowWindow(HWND window, bool visible) {
  if (!OsIsWindow(window) || !window->view) return;
  window->view->visible = visible;
  if (!visible) return Unshow(window);
  shownOrder.erase(std::remove(shownOrder.begin(), shownOrder.end(), window), shownOrder.end());
  shownOrder.push_back(window);
  Own(window);
}

void OsSetWindowTitle(HWND window, const char* title) {
  if (OsIsWindow(window) && window->view) window->view->title = title ? title : "";
}
void OsSetWindowFrame(HWND, bool, bool) {}
void OsCenterWindow(HWND) {}

// Full screen is the page's whole stage; the page asks the browser for its
// own full screen on the key that starts the show (a user gesture).
bool OsSetWindowFullscreen(HWND window, bool fullscreen) {
  if (!OsIsWindow(window) || !window->view) return false;
  window->view->fullscreen = fullscreen;
  if (canvasOwner == window) Own(window);
  return true;
}

void OsSetWindowGoingHook(OsWindowGoingHook) {}
void OsSetApplicationId(const char*) {}

const char* OsLastError() {
  return lastError.c_str();
}

// The canvas, for any top-level window; drawing into a window gives the
// canvas that window's size first.
SDL_Window* OsSdlWindow(HWND window) {
  if (!OsIsWindow(window) || !window->view) return nullptr;
  if (window != canvasOwner) Own(window);
  return canvas;
}
