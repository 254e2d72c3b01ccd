#pragma once
// Inside platform/ui: the dialogs' own OpenGL context. Every dialog window is
// drawn through it, never through the graphics layer's, whose context and
// window KeepCurrentGl puts back after each drawing.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace ui {

// Keeps the current window and context of whoever drew before (the graphics
// layer's device, usually) and makes them current again when it goes.
class KeepCurrentGl {
 public:
  KeepCurrentGl() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
  ~KeepCurrentGl() {
    if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_)
      SDL_GL_MakeCurrent(window_, context_);
  }
  KeepCurrentGl(const KeepCurrentGl&) = delete;
  KeepCurrentGl& operator=(const KeepCurrentGl&) = delete;

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

// Makes the dialogs' context current on `window` (an OpenGL window of
// platform/os), creating it on first use; it lives until the process ends.
// False, with a line on standard error, when no context can be made.
bool MakeUiCurrent(SDL_Window* window);
SDL_GLContext UiGlContext();
// The GLSL version line of the context's dialect, for ImGui's OpenGL 3 back
// end ("#version 300 es" makes it draw with its ES 3.0 shaders).
const char* UiGlslVersion();

// With the context current: sets the viewport to width x height and clears
// it to the colour; reads it back as RGBA rows from the top.
void ClearUiFrame(int width, int height, float red, float green, float blue);
void ReadUiFrame(int width, int height, std::vector<uint8_t>* rgba);

// With the context current: the texture of icon `id` at size x size pixels,
// made on first use (0 for an unknown icon).
unsigned IconTexture(int id, int size);

}  // namespace ui
