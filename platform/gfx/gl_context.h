#pragma once
// Inside platform/gfx: the one OpenGL context of the process, OpenGL 3.3
// core or OpenGL ES 3.0 (platform/os/gl_dialect.h).
//
// Made on first use on a small hidden window of its own, so that drivers can
// be listed and devices made before any window is shown; rendering goes to
// offscreen framebuffers and only presentation draws into a real window.
// Lives until the process ends.

#include <string>

struct SDL_Window;

namespace gfx {

struct GlContextInfo {
  std::string renderer;   // GL_RENDERER
  std::string version;    // GL_VERSION
  int maxTextureSize;     // GL_MAX_TEXTURE_SIZE
  float maxAnisotropy;    // 1 without EXT_texture_filter_anisotropic
  bool rgb565Renderable;  // 16 bpp modes render into RGB565, else RGB8
  bool es;                // OpenGL ES 3.0 (or later), not 3.3 core
};

// The context's facts, making the context when needed; null when no
// OpenGL context of either dialect can be made.
const GlContextInfo* GfxContext();

// Makes the context current on a window for presenting (null: its own
// hidden window again). The window must have been made OpenGL capable. The
// context stays there after presenting (switching drawables costs the
// driver); a window that is destroyed hands it back to the hidden window.
bool GfxMakeCurrent(SDL_Window* window);
// The window the context is current on; null while another context is.
SDL_Window* GfxCurrentWindow();

}  // namespace gfx
