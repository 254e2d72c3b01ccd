// The dialogs' OpenGL context and the few OpenGL calls made on it (the
// drawing itself is ImGui's OpenGL 3 back end).

#include "platform/ui/dialog_gl.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/os/gl_dialect.h"
#include "platform/os/window.h"
#include "platform/ui/icon_images.h"

namespace ui {

namespace {

struct GlCalls {
  void (*Viewport)(int, int, int, int);
  void (*ClearColor)(float, float, float, float);
  void (*Clear)(unsigned);
  void (*ReadPixels)(int, int, int, int, unsigned, unsigned, void*);
  void (*PixelStorei)(unsigned, int);
  void (*GenTextures)(int, unsigned*);
  void (*BindTexture)(unsigned, unsigned);
  void (*TexImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
  void (*TexParameteri)(unsigned, unsigned, int);
};

struct UiGl {
  SDL_GLContext context = nullptr;
  bool es = false;  // the context is OpenGL ES 3.0
  GlCalls gl{};
  std::map<std::pair<int, int>, unsigned> icons;  // (icon, size) -> texture
};
UiGl ui;

template <typename F>
bool Load(F* slot, const char* name) {
  *slot = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
  return *slot != nullptr;
}

bool LoadGlCalls() {
  GlCalls& gl = ui.gl;
  return Load(&gl.Viewport, "glViewport") && Load(&gl.ClearColor, "glClearColor") &&
         Load(&gl.Clear, "glClear") && Load(&gl.ReadPixels, "glReadPixels") &&
         Load(&gl.PixelStorei, "glPixelStorei") && Load(&gl.GenTextures, "glGenTextures") &&
         Load(&gl.BindTexture, "glBindTexture") && Load(&gl.TexImage2D, "glTexImage2D") &&
         Load(&gl.TexParameteri, "glTexParameteri");
}

// The context lives as long as the process. It holds on to video and to the
// OpenGL library, which SDL would unload with the last OpenGL window (a
// dialog's, say), taking the context with it.
bool CreateUiContext(SDL_Window* window) {
  if (!OsVideoInit()) return false;
  if (SDL_GL_LoadLibrary(nullptr) == 0) {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    ui.context = OsCreateGlContext(window);
    ui.es = OsGlDialectInUse() == OsGlDialect::kGles30;
    if (ui.context && LoadGlCalls()) {
      SDL_GL_SetSwapInterval(0);  // the loops wait for events, not for the retrace
      return true;
    }
    fprintf(stderr, "dialogs: no OpenGL context: %s\n", SDL_GetError());
    if (ui.context) SDL_GL_DeleteContext(ui.context);
    ui.context = nullptr;
    SDL_GL_UnloadLibrary();
  }
  OsVideoQuit();
  return false;
}

}  // namespace

bool MakeUiCurrent(SDL_Window* window) {
  if (!window) return false;
  if (!ui.context) return CreateUiContext(window);  // current on `window` once made
  return SDL_GL_MakeCurrent(window, ui.context) == 0;
}

SDL_GLContext UiGlContext() {
  return ui.context;
}

const char* UiGlslVersion() {
  return ui.es ? "#version 300 es" : "#version 330 core";
}

void ClearUiFrame(int width, int height, float red, float green, float blue) {
  ui.gl.Viewport(0, 0, width, height);
  ui.gl.ClearColor(red, green, blue, 1.0f);
  ui.gl.Clear(GL_COLOR_BUFFER_BIT);
}

void ReadUiFrame(int width, int height, std::vector<uint8_t>* rgba) {
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> rows(row * height);
  ui.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  ui.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL's rows start at the bottom.
  rgba->resize(rows.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(&rows[(height - 1 - y) * row], row, &(*rgba)[y * row]);
}

unsigned IconTexture(int id, int size) {
  auto found = ui.icons.find({id, size});
  if (found != ui.icons.end()) return found->second;
  const std::vector<uint8_t> pixels = IconPixels(id, size);
  unsigned texture = 0;
  if (!pixels.empty()) {
    GlCalls& gl = ui.gl;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  pixels.data());
  }
  ui.icons[{id, size}] = texture;
  return texture;
}

}  // namespace ui
