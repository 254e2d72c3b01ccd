// Extras: reading a colour surface back, counters.

#include "platform/gfx/ddraw_impl.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_cache.h"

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
  GlBindScratchTexture(s->texture);
  gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
  // glGetTexImage ignores the swizzle that gives alpha-less formats alpha 1.
  if (!FormatInfo(s->format).hasAlpha)
    for (size_t i = 3; i < bytes; i += 4) out[i] = 0xFF;
  return DD_OK;
}

GfxCounters GfxGetCounters() { return GfxCounters{gGlCallCount, gGfxDrawCount, gGfxProgramCount}; }
