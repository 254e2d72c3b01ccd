// Extras: reading a colour surface back, counters.

#include "platform/gfx/ddraw_impl.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_cache.h"

namespace gfx {

bool ReadTextureRgba8(GLuint texture, GLint level, DWORD width, DWORD height, BYTE* out) {
  static GLuint readFbo = 0;  // the context lives as long as the process; so does this
  if (!readFbo) gl.GenFramebuffers(1, &readFbo);
  GlBindReadFbo(readFbo);
  gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
  const bool ok = gl.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Texture rows are stored top first, so GL's bottom row is the top one.
  if (ok)
    gl.ReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                  GL_UNSIGNED_BYTE, out);
  gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  return ok;
}

}  // namespace gfx

using namespace gfx;

HRESULT GfxReadSurfaceRGBA(LPDIRECTDRAWSURFACE7 surface, DWORD* width, DWORD* height, BYTE* out,
                           size_t outSize) {
  auto* s = static_cast<Surface*>(surface);
  if (!s || s->kind == SurfaceKind::ZBuffer || s->level > 0) return DDERR_INVALIDPARAMS;
  if (width) *width = s->width;
  if (height) *height = s->height;
  if (!out) return DD_OK;
  const size_t bytes = static_cast<size_t>(s->width) * s->height * 4;
  if (outSize < bytes || !s->texture) return DDERR_INVALIDPARAMS;
  if (!ReadTextureRgba8(s->texture, 0, s->width, s->height, out)) return DDERR_GENERIC;
  return DD_OK;
}

GfxCounters GfxGetCounters() {
  return GfxCounters{gGlCallCount, gGfxDrawCount, gGfxProgramCount};
}
