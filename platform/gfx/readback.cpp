// Extras: reading a colour surface back, now or queued, counters.

#include <cstring>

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

namespace {

// One place of the read queue: a pixel buffer of the process's one GL
// context, which outlives every DirectDraw object, so a read queued before
// the display is given up can still be taken after.
struct QueuedRead {
  GLuint buffer = 0;
  size_t capacity = 0;  // bytes the buffer holds
  DWORD width = 0, height = 0;
};
QueuedRead queuedReads[kGfxReadQueueDepth];
int firstQueued = 0;  // the oldest read
int queuedCount = 0;

bool Readable(const Surface* s) {
  return s && s->kind != SurfaceKind::ZBuffer && s->level == 0;
}

}  // namespace

}  // namespace gfx

using namespace gfx;

HRESULT GfxReadSurfaceRGBA(LPDIRECTDRAWSURFACE7 surface, DWORD* width, DWORD* height, BYTE* out,
                           size_t outSize) {
  auto* s = static_cast<Surface*>(surface);
  if (!Readable(s)) return DDERR_INVALIDPARAMS;
  if (width) *width = s->width;
  if (height) *height = s->height;
  if (!out) return DD_OK;
  const size_t bytes = static_cast<size_t>(s->width) * s->height * 4;
  if (outSize < bytes || !s->texture) return DDERR_INVALIDPARAMS;
  if (!ReadTextureRgba8(s->texture, 0, s->width, s->height, out)) return DDERR_GENERIC;
  return DD_OK;
}

HRESULT GfxQueueSurfaceRead(LPDIRECTDRAWSURFACE7 surface) {
  auto* s = static_cast<Surface*>(surface);
  if (!Readable(s) || !s->texture) return DDERR_INVALIDPARAMS;
  if (!gl.MapBufferRange.fn || !gl.UnmapBuffer.fn) return DDERR_UNSUPPORTED;
  if (queuedCount == kGfxReadQueueDepth) return DDERR_WASSTILLDRAWING;
  QueuedRead& read = queuedReads[(firstQueued + queuedCount) % kGfxReadQueueDepth];
  const size_t bytes = static_cast<size_t>(s->width) * s->height * 4;
  if (!read.buffer) gl.GenBuffers(1, &read.buffer);
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer);
  if (read.capacity != bytes) {
    gl.BufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    read.capacity = bytes;
  }
  // With a pack buffer bound, the pixels go to its offset 0 and the call
  // returns before they are there.
  const bool ok = ReadTextureRgba8(s->texture, 0, s->width, s->height, nullptr);
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (!ok) return DDERR_GENERIC;
  read.width = s->width;
  read.height = s->height;
  ++queuedCount;
  return DD_OK;
}

HRESULT GfxTakeSurfaceRead(DWORD* width, DWORD* height, BYTE* out, size_t outSize) {
  if (queuedCount == 0) return DDERR_NOTFOUND;
  QueuedRead& read = queuedReads[firstQueued];
  if (width) *width = read.width;
  if (height) *height = read.height;
  if (!out) return DD_OK;
  const size_t bytes = static_cast<size_t>(read.width) * read.height * 4;
  if (outSize < bytes) return DDERR_INVALIDPARAMS;
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer);
  // Mapping for reading waits for the copy queued into the buffer, no longer.
  const void* pixels =
      gl.MapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
  if (pixels) std::memcpy(out, pixels, bytes);
  // Unmapping answers false when the buffer's contents were lost meanwhile.
  const bool ok = pixels && gl.UnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  // Taken either way: a read that failed is not offered again.
  firstQueued = (firstQueued + 1) % kGfxReadQueueDepth;
  --queuedCount;
  return ok ? DD_OK : DDERR_GENERIC;
}

int GfxQueuedSurfaceReads() {
  return queuedCount;
}

GfxCounters GfxGetCounters() {
  return GfxCounters{gGlCallCount, gGfxDrawCount, gGfxProgramCount};
}
