// IDirectDrawSurface7: GL storage, attachments, Lock/Unlock and Flip.

#include <algorithm>
#include <cstring>

#include "platform/gfx/ddraw_impl.h"
#include "platform/gfx/gfx_counters.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_cache.h"
#include "platform/gfx/gl_context.h"

namespace gfx {

Surface::Surface(DirectDraw* owner_, SurfaceKind kind_, DWORD width_, DWORD height_)
    : owner(owner_), kind(kind_), width(width_), height(height_) {
  // Serials count up from 1 across the process, so 0 never names a surface and GfxSurfaceSerial
  // can return it for null.
  static uint64_t made = 0;
  serial = ++made;
}

Surface::~Surface() {
  // Back buffers in chain and lower mip levels are deleted with their root, since Release never
  // deletes a part that has a root.
  for (Surface* s : chain) delete s;
  for (Surface* s = nextLevel; s;) {
    Surface* next = s->nextLevel;
    // Cutting the link first means each level's own destructor finds no further levels. The list
    // is then freed by this loop instead of by nested destructor calls.
    s->nextLevel = nullptr;
    delete s;
    s = next;
  }
  if (level == 0) DestroyStorage();  // lower mip levels share the root's texture
}

bool Surface::CreateStorage() {
  const GlContextInfo* ctx = GfxContext();
  if (!ctx) return false;
  // Clears errors left by earlier calls, so the single check at the end reflects only this
  // allocation.
  while (gl.GetError() != GL_NO_ERROR) {
  }
  if (kind == SurfaceKind::ZBuffer) {
    gl.GenRenderbuffers(1, &renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, DepthStorage(zDepth), width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
  } else {
    const PixelFormatInfo& f = FormatInfo(format);
    storage = renderable ? f.targetInternal : f.textureInternal;
    // When the context's probe found RGB565 not renderable, a 16 bpp render target is stored as
    // RGB8 instead.
    if (renderable && storage == GL_RGB565 && !ctx->rgb565Renderable) storage = GL_RGB8;
    const GlTransfer transfer = TransferFor(storage);
    gl.GenTextures(1, &texture);
    GlBindScratchTexture(texture);
    for (GLint l = 0; l < levelCount; ++l) {
      // Each level halves both sides and clamps at 1. A 256 by 64 surface with 9 levels reaches 4
      // by 1 at level 6 and 1 by 1 at level 8.
      GLsizei w = std::max<GLsizei>(1, width >> l), h = std::max<GLsizei>(1, height >> l);
      gl.TexImage2D(GL_TEXTURE_2D, l, storage, w, h, 0, transfer.format, transfer.type, nullptr);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelCount - 1);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  // Any error during allocation frees both objects, so a failed surface keeps no GL names.
  if (gl.GetError() != GL_NO_ERROR) {
    DestroyStorage();
    return false;
  }
  return true;
}

void Surface::DestroyStorage() {
  if (texture) {
    GlForgetTexture(texture);
    gl.DeleteTextures(1, &texture);
    texture = 0;
  }
  if (renderbuffer) {
    gl.DeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = 0;
  }
}

HRESULT Surface::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IDirectDrawSurface7) {
    AddRef();
    *out = static_cast<IDirectDrawSurface7*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG Surface::AddRef() {
  return ++refs;
}

ULONG Surface::Release() {
  if (refs == 0) return 0;
  if (--refs > 0 || root) return refs;  // complex parts go with their root
  owner->Forget(this);
  // Balances the AddRef taken in AddAttachedSurface.
  if (zbuffer) zbuffer->Release();
  delete this;
  return 0;
}

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE7 attach) {
  auto* z = static_cast<Surface*>(attach);
  if (!z || z == this) return DDERR_INVALIDPARAMS;
  if (kind == SurfaceKind::ZBuffer || z->kind != SurfaceKind::ZBuffer)
    return DDERR_CANNOTATTACHSURFACE;
  // Only a z-buffer of exactly this surface's size attaches, onto a surface that is not itself a
  // z-buffer, and only one at a time.
  if (z->width != width || z->height != height) return DDERR_CANNOTATTACHSURFACE;
  if (zbuffer) return DDERR_SURFACEALREADYATTACHED;
  zbuffer = z;
  z->AddRef();
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 wanted, LPDIRECTDRAWSURFACE7* out) {
  if (!wanted || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  Surface* found = nullptr;
  // The caps bits are tried in this order: a request naming several gets a back buffer first, then
  // the z-buffer, then the next mip level.
  if (wanted->dwCaps & DDSCAPS_BACKBUFFER) {
    if (kind == SurfaceKind::Primary && !chain.empty()) {
      found = chain[0];
    } else if (kind == SurfaceKind::BackBuffer && root) {
      auto it = std::find(root->chain.begin(), root->chain.end(), this);
      // Each back buffer yields the next one in the root's chain; the last one yields nothing.
      if (it != root->chain.end() && it + 1 != root->chain.end()) found = *(it + 1);
    }
  } else if (wanted->dwCaps & DDSCAPS_ZBUFFER) {
    found = zbuffer;
  } else if (wanted->dwCaps & DDSCAPS_MIPMAP) {
    found = nextLevel;
  }
  if (!found) return DDERR_NOTFOUND;
  // The surface handed out carries a new reference that the caller must release.
  found->AddRef();
  *out = found;
  return DD_OK;
}

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE7 targetOverride, DWORD flags) {
  if (kind != SurfaceKind::Primary || chain.empty()) return DDERR_NOTFLIPPABLE;
  if (targetOverride) return DDERR_INVALIDPARAMS;
  if (locked) return DDERR_SURFACEBUSY;
  // The buffers rotate; the surface objects stay: the primary now holds
  // what the first back buffer held, each back buffer the next one's, and
  // the last back buffer what was shown.
  GLuint shown = texture;
  texture = chain[0]->texture;
  // Take a primary holding texture A and two back buffers holding B and C. Afterwards the primary
  // holds B, the first back buffer C and the second A.
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->texture = chain[i + 1]->texture;
  chain.back()->texture = shown;
  // Presenting after the swap shows the primary's new texture; vsync is asked for unless
  // DDFLIP_NOVSYNC is set.
  owner->Present(this, (flags & DDFLIP_NOVSYNC) == 0);
  return DD_OK;
}

static void FillDesc(const Surface& s, DDSURFACEDESC2* desc) {
  DWORD size = desc->dwSize;
  std::memset(desc, 0, sizeof(*desc));
  // The caller's dwSize survives the clearing; a zero is replaced by the full structure size.
  desc->dwSize = size ? size : sizeof(*desc);
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc->dwWidth = s.width;
  desc->dwHeight = s.height;
  desc->ddsCaps = s.caps;
  if (s.kind == SurfaceKind::ZBuffer) {
    desc->ddpfPixelFormat = DescribeZFormat(s.zDepth);
  } else {
    desc->dwFlags |= DDSD_PITCH;
    desc->lPitch = static_cast<LONG>(s.Pitch());
    desc->ddpfPixelFormat = DescribeFormat(s.format);
  }
  if (s.kind == SurfaceKind::Primary) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc->dwBackBufferCount = static_cast<DWORD>(s.chain.size());
  }
  if (s.kind == SurfaceKind::Texture && (s.caps.dwCaps & DDSCAPS_MIPMAP)) {
    desc->dwFlags |= DDSD_MIPMAPCOUNT;
    DWORD n = 0;
    // Counts this level and every one below it, so level 0 of a three-level texture reports 3.
    for (const Surface* l = &s; l; l = l->nextLevel) ++n;
    desc->dwMipMapCount = n;
  }
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  FillDesc(*this, desc);
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT pf) {
  if (!pf) return DDERR_INVALIDPARAMS;
  *pf = kind == SurfaceKind::ZBuffer ? DescribeZFormat(zDepth) : DescribeFormat(format);
  return DD_OK;
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (kind == SurfaceKind::ZBuffer) return DDERR_UNSUPPORTED;
  if (locked) return DDERR_SURFACEBUSY;
  // Right and bottom are exclusive, so the rectangle must be non-empty and lie inside the surface.
  if (rect && (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(width) ||
               rect->bottom > static_cast<LONG>(height) || rect->left >= rect->right ||
               rect->top >= rect->bottom))
    return DDERR_INVALIDPARAMS;
  const size_t bytes = static_cast<size_t>(Pitch()) * height;
  // The CPU copy is kept between locks and reallocated, zero-filled, only when its size changes.
  const bool fresh = memory.size() != bytes;
  if (fresh) memory.assign(bytes, 0);
  // Render targets change on the GPU; textures change only through Lock.
  if (renderable && !(flags & DDLOCK_DISCARDCONTENTS)) {
    std::vector<BYTE> rgba(static_cast<size_t>(width) * height * 4);
    if (!ReadTextureRgba8(GlTexture(), level, width, height, rgba.data())) return DDERR_GENERIC;
    FromRgba8(format, rgba.data(), memory.data(), static_cast<size_t>(width) * height);
  }
  locked = true;
  lockedReadOnly = (flags & DDLOCK_READONLY) != 0;
  FillDesc(*this, desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // lpSurface points at the rectangle's corner while lPitch stays the full row. With pitch 640, 2
  // bytes per pixel and a rect at top 10, left 4, the offset is 6400 + 8 = 6408.
  size_t offset = rect ? static_cast<size_t>(rect->top) * Pitch() +
                             static_cast<size_t>(rect->left) * BytesPerPixel(format)
                       : 0;
  desc->lpSurface = memory.data() + offset;
  return DD_OK;
}

HRESULT Surface::Unlock(LPRECT) {
  if (!locked) return DDERR_NOTLOCKED;
  locked = false;
  if (lockedReadOnly) return DD_OK;
  const GLenum storage = GlStorage();
  const GlTransfer transfer = TransferFor(storage);
  // The whole surface is converted and uploaded, whatever rectangle was locked.
  std::vector<BYTE> converted(static_cast<size_t>(width) * height * transfer.bytes);
  ToGlTransfer(format, storage, memory.data(), converted.data(),
               static_cast<size_t>(width) * height);
  // The scratch unit is used, so no stage's binding changes and the unit that TexSubImage2D acts
  // on is active.
  GlBindScratchTexture(GlTexture());
  gl.TexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, transfer.format, transfer.type,
                   converted.data());
  CountUpload(converted.size());
  return DD_OK;
}

}  // namespace gfx

uint64_t GfxSurfaceSerial(LPDIRECTDRAWSURFACE7 surface) {
  return surface ? static_cast<gfx::Surface*>(surface)->serial : 0;
}
