// The process's one OpenGL context.

#include "platform/gfx/gl_context.h"

#include <SDL.h>

#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_cache.h"
#include "platform/os/gl_dialect.h"
#include "platform/os/window.h"
#include "platform/os/window_sdl.h"

namespace gfx {

namespace {

// Holds the outcome of the one creation attempt. tried stops a second attempt, ok says whether it
// succeeded, and hidden and context then stay for the process.
struct ContextRecord {
  bool tried = false;
  bool ok = false;
  SDL_Window* hidden = nullptr;
  SDL_GLContext context = nullptr;
  GlContextInfo info;
};
ContextRecord record;

bool HasExtension(const char* name) {
  GLint count = 0;
  // The core profile lists extensions one index at a time through GetStringi; a null entry is
  // skipped.
  gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* ext = reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, i));
    if (ext && SDL_strcmp(ext, name) == 0) return true;
  }
  return false;
}

// Gives up what was made so far.
bool Fail() {
  // The context is deleted before the hidden window it was made on is destroyed. Both are nulled
  // so the record holds nothing half-made, and returning false lets callers write return Fail().
  if (record.context) SDL_GL_DeleteContext(record.context);
  if (record.hidden) OsDestroyContextWindow(record.hidden);
  record.context = nullptr;
  record.hidden = nullptr;
  return false;
}

// Can the driver render into an RGB565 texture? Decides the 16 bpp storage.
bool ProbeRgb565() {
  // Calls GL directly, bypassing the shadow; it runs before GlCacheReset in Create, which then
  // brings the shadow into line. A 4 by 4 texture with no data is enough for the completeness
  // check.
  GLuint tex = 0, fbo = 0;
  gl.GenTextures(1, &tex);
  gl.BindTexture(GL_TEXTURE_2D, tex);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, 4, 4, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
  gl.GenFramebuffers(1, &fbo);
  gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.DeleteFramebuffers(1, &fbo);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  gl.DeleteTextures(1, &tex);
  return ok;
}

// The context stays on the window it last presented into; a window that is
// going hands it back to the hidden one, so it is never left without one.
void LeaveGoingWindow(SDL_Window* window) {
  // Acts only when this context is current on that very window. The hidden window is never handed
  // off, and a window current with another context is left alone.
  if (window != record.hidden && SDL_GL_GetCurrentWindow() == window &&
      SDL_GL_GetCurrentContext() == record.context)
    GfxMakeCurrent(nullptr);
}

bool Create() {
  if (!OsVideoInit()) return Fail();
  record.hidden = OsCreateContextWindow();
  if (!record.hidden) return Fail();
  record.context = OsCreateGlContext(record.hidden);
  if (!record.context) return Fail();
  if (SDL_GL_MakeCurrent(record.hidden, record.context) != 0) return Fail();
  // Each step needs the one before it; any failure releases what exists and leaves creation
  // failed.
  if (!LoadGlApi(OsGlDialectInUse() == OsGlDialect::kGles30, nullptr)) return Fail();
  const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
  record.info.renderer = renderer ? renderer : "OpenGL";
  record.info.version = version ? version : "";
  GLint maxSize = 0;
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  record.info.maxTextureSize = maxSize;
  record.info.maxAnisotropy = 1.0f;
  if (HasExtension("GL_EXT_texture_filter_anisotropic") ||
      HasExtension("GL_ARB_texture_filter_anisotropic")) {
    gl.GetFloatv(kGlMaxTextureMaxAnisotropy, &record.info.maxAnisotropy);
  }
  record.info.rgb565Renderable = ProbeRgb565();
  record.info.es = gl.es;
  OsSetWindowGoingHook(&LeaveGoingWindow);
  // The raw calls above bypassed the shadow, so it is reset, and GL set to its defaults, only once
  // everything else is ready.
  GlCacheReset();
  // Drains every pending error flag so that later GetError checks see only their own calls.
  while (gl.GetError() != GL_NO_ERROR) {
  }
  return true;
}

}  // namespace

const GlContextInfo* GfxContext() {
  // A failed creation is not retried; every later call returns null at once.
  if (!record.tried) {
    record.tried = true;
    record.ok = Create();
  }
  return record.ok ? &record.info : nullptr;
}

bool GfxMakeCurrent(SDL_Window* window) {
  if (!GfxContext()) return false;
  SDL_Window* target = window ? window : record.hidden;
  // Asked of SDL: the dialogs' context may have been current in between.
  if (target == SDL_GL_GetCurrentWindow() && SDL_GL_GetCurrentContext() == record.context)
    return true;
  // SDL_GL_MakeCurrent returns 0 on success.
  return SDL_GL_MakeCurrent(target, record.context) == 0;
}

SDL_Window* GfxCurrentWindow() {
  return SDL_GL_GetCurrentContext() == record.context ? SDL_GL_GetCurrentWindow() : nullptr;
}

}  // namespace gfx
