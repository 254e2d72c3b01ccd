// IDirectDraw7 and IDirect3D7: drivers, modes, surfaces, caps, presentation.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/ddraw_impl.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_counters.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_cache.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/letterbox.h"
#include "platform/os/window_sdl.h"

namespace gfx {

// Implements IDirectDraw7 and IDirect3D7 as one object over a single OpenGL context.
// DirectDrawCreateEx builds that object only when a context exists, and copies gReducedCaps into
// it, so each object keeps the capability level it was created with. CreateSurface checks a
// description and sends it by caps to the primary path, the z-buffer branch or the texture path;
// only top-level surfaces are listed, and back buffers and mip levels hang off them through chain
// and nextLevel. SetCooperativeLevel must grant exclusive mode before a flipping primary or
// SetDisplayMode is accepted. Present scales a front surface's texture into the window with black
// bars and swaps.
bool gReducedCaps = false;

namespace {

// 4:3 sizes offered as display modes, smallest first; each up to the
// desktop's size, at 16, 24 and 32 bits per pixel.
constexpr DWORD kModeSizes[][2] = {{320, 240},   {400, 300},   {512, 384},   {640, 480},
                                   {800, 600},   {1024, 768},  {1152, 864},  {1280, 960},
                                   {1400, 1050}, {1600, 1200}, {1792, 1344}, {1856, 1392},
                                   {1920, 1440}, {2048, 1536}, {2560, 1920}};
// Each depth is turned into a pixel format by DisplayFormat; for example, a 1920 x 1080 desktop
// keeps the nine sizes up to 1400 x 1050 and so lists 27 modes.
constexpr DWORD kModeDepths[] = {16, 24, 32};

// Identifies this layer's device in GetDeviceIdentifier (our own value).
constexpr GUID kDeviceIdentifier = {
    0x5a6f7276, 0x6e69, 0x4761, {0x67, 0x66, 0x78, 0x33, 0x2e, 0x33, 0x00, 0x01}};

// These arrays are mutable because the enumeration callbacks take non-const char pointers.
char kHalName[] = "Direct3D HAL";
char kDisplayName[] = "display";

// The pitch is width times bytes per pixel with no padding, so 640 at 16 bpp gives 1280; the
// refresh rate is always reported as 60.
DDSURFACEDESC2 DescribeMode(DWORD w, DWORD h, DWORD bpp) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  d.dwWidth = w;
  d.dwHeight = h;
  d.lPitch = static_cast<LONG>(w * (bpp / 8));
  d.dwRefreshRate = 60;
  d.ddpfPixelFormat = DescribeFormat(DisplayFormat(bpp));
  return d;
}

// Black where the picture does not reach (the letterbox bars; a back buffer
// holds no defined pixels after a swap): only those strips are cleared.
void ClearBars(const LetterboxRect& r, int windowWidth, int windowHeight) {
  gl.ClearColor(0, 0, 0, 1);
  // The scissor keeps each Clear inside one strip, and it is switched off again afterwards so that
  // later GL work, including the blit in Present, is not clipped.
  GlEnable(GL_SCISSOR_TEST, true);
  // Strips are top, bottom, left and right; the top and bottom strips span the full width, while
  // the side strips cover only the picture's rows. With r = {240, 0, 1440, 1080} in a 1920 x 1080
  // window, the top and bottom strips have zero height and are skipped, and the sides are 240 wide
  // at x 0 and x 1680.
  const int bars[4][4] = {{0, 0, windowWidth, r.y},
                          {0, r.y + r.height, windowWidth, windowHeight - r.y - r.height},
                          {0, r.y, r.x, r.height},
                          {r.x + r.width, r.y, windowWidth - r.x - r.width, r.height}};
  for (const auto& bar : bars) {
    if (bar[2] <= 0 || bar[3] <= 0) continue;
    GlScissor(bar[0], bar[1], bar[2], bar[3]);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  }
  GlEnable(GL_SCISSOR_TEST, false);
}

}  // namespace
}  // namespace gfx

using namespace gfx;

void GfxSetReducedCaps(bool reduced) {
  gReducedCaps = reduced;
}

// Returns an empty string when no GL context exists.
const char* GfxRendererName() {
  const GlContextInfo* ctx = GfxContext();
  return ctx ? ctx->renderer.c_str() : "";
}

const char* GfxGlVersion() {
  const GlContextInfo* ctx = GfxContext();
  return ctx ? ctx->version.c_str() : "";
}

// The flags are ignored, and so is the callback's answer, since there is only one entry to offer.
HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD) {
  if (!callback) return DDERR_INVALIDPARAMS;
  const GlContextInfo* ctx = GfxContext();
  if (!ctx) return DD_OK;  // no driver to list
  // One driver: the renderer of the one GL context, as the primary display.
  std::string description = ctx->renderer;
  callback(nullptr, description.data(), kDisplayName, context, nullptr);
  return DD_OK;
}

// *out is cleared before any check, so every failure leaves the caller with null.
HRESULT DirectDrawCreateEx(GUID* guid, LPVOID* out, REFIID iid, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer) return DDERR_INVALIDPARAMS;
  if (guid) return DDERR_INVALIDPARAMS;  // only the primary display driver exists
  if (iid != IID_IDirectDraw7) return E_NOINTERFACE;
  if (!GfxContext()) return DDERR_NODIRECTDRAWHW;
  auto* dd = new DirectDraw(gReducedCaps);
  *out = static_cast<IDirectDraw7*>(dd);
  return DD_OK;
}

namespace gfx {

// If the desktop size is unknown, 640 x 480 is used instead, and this size limits which modes are
// listed and accepted. The context is released and the counters are zeroed, so the counts start
// from this object's creation.
DirectDraw::DirectDraw(bool reduced) : reducedCaps(reduced) {
  if (!OsGetDesktopSize(&desktopWidth, &desktopHeight)) {
    desktopWidth = 640;
    desktopHeight = 480;
  }
  GfxMakeCurrent(nullptr);
  gGlCallCount = 0;
  gGfxDrawCount = 0;
  gGfxProgramCount = 0;
  ResetWorkCounters();
}

DirectDraw::~DirectDraw() {
  // Surfaces go with the object; each destructor frees its parts.
  std::vector<Surface*> all;
  // The list is swapped into a local first, so any removal from surfaces while the deletes run
  // cannot disturb this loop.
  all.swap(surfaces);
  for (Surface* s : all) {
    s->zbuffer = nullptr;  // may already be gone in this sweep
    delete s;
  }
  // The framebuffer object exists only if Present has run; it is dropped from the GL cache before
  // it is deleted.
  if (presentFbo) {
    GlForgetFbo(presentFbo);
    gl.DeleteFramebuffers(1, &presentFbo);
  }
  if (window && exclusive) OsSetWindowFullscreen(window, false);
}

HRESULT DirectDraw::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Both interfaces are this same object and share one count, so each successful query adds one
  // reference.
  if (iid == IID_IDirectDraw7) {
    *out = static_cast<IDirectDraw7*>(this);
  } else if (iid == IID_IDirect3D7) {
    *out = static_cast<IDirect3D7*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG DirectDraw::AddRef() {
  return ++refs;
}

ULONG DirectDraw::Release() {
  // A count that is already zero returns 0 and deletes nothing.
  if (refs == 0) return 0;
  if (--refs > 0) return refs;
  delete this;
  return 0;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  // FULLSCREEN and EXCLUSIVE must come together, NORMAL cannot be combined with them, one of the
  // two modes is required, and exclusive mode needs a window. So NORMAL alone passes, while
  // FULLSCREEN without EXCLUSIVE fails.
  const bool full = (flags & DDSCL_FULLSCREEN) != 0;
  const bool excl = (flags & DDSCL_EXCLUSIVE) != 0;
  if (full != excl) return DDERR_INVALIDPARAMS;
  if ((flags & DDSCL_NORMAL) && full) return DDERR_INVALIDPARAMS;
  if (!(flags & (DDSCL_NORMAL | DDSCL_FULLSCREEN))) return DDERR_INVALIDPARAMS;
  if (excl && !hwnd) return DDERR_INVALIDPARAMS;
  // A previous exclusive window leaves full screen before another window takes its place.
  if (window && window != hwnd && exclusive) OsSetWindowFullscreen(window, false);
  // window still holds the old window here, so the context is released if it is current on the
  // window being replaced.
  if (GfxCurrentWindow() == OsSdlWindow(window)) GfxMakeCurrent(nullptr);
  window = hwnd;
  exclusive = excl;
  if (window && exclusive) {
    OsShowWindow(window, true);
    OsSetWindowFullscreen(window, true);
  } else if (window) {
    OsSetWindowFullscreen(window, false);
  }
  return DD_OK;
}

// The flags and the filter description are ignored; every listed size that fits the desktop is
// offered at each depth until the callback cancels.
HRESULT DirectDraw::EnumDisplayModes(DWORD, LPDDSURFACEDESC2, LPVOID context,
                                     LPDDENUMMODESCALLBACK2 callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  for (const auto& size : kModeSizes) {
    if (size[0] > static_cast<DWORD>(desktopWidth) || size[1] > static_cast<DWORD>(desktopHeight))
      continue;
    for (DWORD bpp : kModeDepths) {
      DDSURFACEDESC2 mode = DescribeMode(size[0], size[1], bpp);
      if (callback(&mode, context) == DDENUMRET_CANCEL) return DD_OK;
    }
  }
  return DD_OK;
}

// Only the numbers are recorded and the window is not resized; Present fits whatever size the
// front surface has into the window. The refresh rate and flags are ignored. For example, 640 x
// 480 at 16 bpp is accepted, while 640 x 400 is rejected because it is not in the table.
HRESULT DirectDraw::SetDisplayMode(DWORD w, DWORD h, DWORD bpp, DWORD, DWORD) {
  if (!exclusive) return DDERR_NOEXCLUSIVEMODE;
  bool listed = false;
  for (const auto& size : kModeSizes)
    if (size[0] == w && size[1] == h && w <= static_cast<DWORD>(desktopWidth) &&
        h <= static_cast<DWORD>(desktopHeight))
      listed = true;
  if (!listed || DisplayFormat(bpp) == PixelFormatId::None) return DDERR_INVALIDMODE;
  modeWidth = w;
  modeHeight = h;
  modeBpp = bpp;
  return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
  // The recorded mode is cleared, and an exclusive window leaves full screen.
  modeWidth = modeHeight = modeBpp = 0;
  if (window && exclusive) OsSetWindowFullscreen(window, false);
  return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC2 desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = DescribeMode(CurrentWidth(), CurrentHeight(), CurrentBpp());
  return DD_OK;
}

// The high part packs the GL major version into its top 16 bits and the minor version into the
// bottom, so "4.6" gives 0x00040006. It stays at 3.3 when there is no context or the text does not
// parse.
HRESULT DirectDraw::GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 id, DWORD) {
  if (!id) return DDERR_INVALIDPARAMS;
  std::memset(id, 0, sizeof(*id));
  const GlContextInfo* ctx = GfxContext();
  std::snprintf(id->szDriver, sizeof(id->szDriver), "vantor_gfx (OpenGL %s)",
                ctx ? ctx->version.c_str() : "");
  std::snprintf(id->szDescription, sizeof(id->szDescription), "%s",
                ctx ? ctx->renderer.c_str() : "");
  int major = 3, minor = 3;
  if (ctx) std::sscanf(ctx->version.c_str(), "%d.%d", &major, &minor);
  id->liDriverVersion.HighPart = (major << 16) | minor;
  id->liDriverVersion.LowPart = 0;
  id->guidDeviceIdentifier = kDeviceIdentifier;
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out,
                                  IUnknown* outer) {
  // DDSD_CAPS is required. The primary cap is tested first, then the z-buffer, then the texture
  // kinds, so a description with several of these goes down the first path that matches.
  if (!desc || !out || outer || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  const DWORD caps = desc->ddsCaps.dwCaps;
  Surface* made = nullptr;
  HRESULT hr = DD_OK;
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    hr = CreatePrimary(*desc, &made);
  } else if (caps & DDSCAPS_ZBUFFER) {
    if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) ||
        !(desc->dwFlags & DDSD_PIXELFORMAT) || desc->dwWidth == 0 || desc->dwHeight == 0)
      return DDERR_INVALIDPARAMS;
    const DDPIXELFORMAT& pf = desc->ddpfPixelFormat;
    // Reduced caps refuse any z-buffer, which matches EnumZBufferFormats listing none and FillCaps
    // reporting no z depths.
    if (!(pf.dwFlags & DDPF_ZBUFFER) || !DepthStorage(pf.dwZBufferBitDepth) || reducedCaps)
      return DDERR_INVALIDPIXELFORMAT;
    made = new Surface(this, SurfaceKind::ZBuffer, desc->dwWidth, desc->dwHeight);
    made->zDepth = pf.dwZBufferBitDepth;
    made->caps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
  } else if (caps & (DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN)) {
    hr = CreateTexture(*desc, &made);
  } else {
    return DDERR_INVALIDCAPS;
  }
  if (FAILED(hr)) return hr;
  // The top surface gets its storage here; back buffers already got theirs in CreatePrimary. On
  // failure the surface is deleted and nothing is recorded.
  if (!made->CreateStorage()) {
    delete made;
    return DDERR_OUTOFMEMORY;
  }
  // Only the top surface is listed; its back buffers and mip levels are reached through chain and
  // nextLevel, as Forget does.
  surfaces.push_back(made);
  *out = made;
  return DD_OK;
}

HRESULT DirectDraw::CreatePrimary(const DDSURFACEDESC2& desc, Surface** out) {
  const DWORD caps = desc.ddsCaps.dwCaps;
  DWORD backBuffers = 0;
  // A flipping primary needs COMPLEX and a count of 1 to 3, and it is refused unless exclusive
  // mode was set first.
  if (caps & DDSCAPS_FLIP) {
    if (!(caps & DDSCAPS_COMPLEX) || !(desc.dwFlags & DDSD_BACKBUFFERCOUNT))
      return DDERR_INVALIDPARAMS;
    backBuffers = desc.dwBackBufferCount;
    if (backBuffers < 1 || backBuffers > 3) return DDERR_INVALIDPARAMS;
    if (!exclusive) return DDERR_NOEXCLUSIVEMODE;
  }
  for (Surface* s : surfaces)
    if (s->kind == SurfaceKind::Primary) return DDERR_INVALIDPARAMS;  // one primary only
  // The primary and its back buffers take the current mode's size and depth, not the size in the
  // description.
  const DWORD w = CurrentWidth(), h = CurrentHeight();
  const PixelFormatId format = DisplayFormat(CurrentBpp());
  auto* primary = new Surface(this, SurfaceKind::Primary, w, h);
  primary->format = format;
  primary->renderable = true;
  primary->caps.dwCaps =
      caps | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM | DDSCAPS_VISIBLE | DDSCAPS_FRONTBUFFER;
  for (DWORD i = 0; i < backBuffers; ++i) {
    auto* back = new Surface(this, SurfaceKind::BackBuffer, w, h);
    back->format = format;
    back->renderable = true;
    back->root = primary;
    // The primary and visible caps are stripped, and only the first buffer in the chain is marked
    // as the back buffer.
    back->caps.dwCaps = (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE)) | DDSCAPS_VIDEOMEMORY |
                        DDSCAPS_LOCALVIDMEM | (i == 0 ? DDSCAPS_BACKBUFFER : 0);
    if (!back->CreateStorage()) {
      delete back;
      delete primary;
      return DDERR_OUTOFMEMORY;
    }
    primary->chain.push_back(back);
  }
  *out = primary;
  return DD_OK;
}

HRESULT DirectDraw::CreateTexture(const DDSURFACEDESC2& desc, Surface** out) {
  const DWORD caps = desc.ddsCaps.dwCaps;
  if (!(desc.dwFlags & DDSD_WIDTH) || !(desc.dwFlags & DDSD_HEIGHT) || desc.dwWidth == 0 ||
      desc.dwHeight == 0)
    return DDERR_INVALIDPARAMS;
  const GlContextInfo* ctx = GfxContext();
  // The size limit comes from the context unless reduced caps apply.
  const DWORD maxSize =
      reducedCaps ? kReducedMaxTextureSize : static_cast<DWORD>(ctx->maxTextureSize);
  if (desc.dwWidth > maxSize || desc.dwHeight > maxSize) return DDERR_INVALIDPARAMS;
  // Without a pixel format in the description, the surface uses the display format of the current
  // depth.
  PixelFormatId format = DisplayFormat(CurrentBpp());
  if (desc.dwFlags & DDSD_PIXELFORMAT) {
    format = FindFormat(desc.ddpfPixelFormat);
    if (format == PixelFormatId::None) return DDERR_INVALIDPIXELFORMAT;
  }
  // DDSCAPS_3DDEVICE makes a render target when the format is a display
  // format; textures are also made with it (the engine does), and in other
  // formats they are plain textures.
  const bool displayFormat = DisplayFormat(FormatInfo(format).bitCount) == format;
  const bool renderable = (caps & DDSCAPS_3DDEVICE) && displayFormat;
  // A 3D-device surface that is not also a texture must be renderable, or it is refused.
  if ((caps & DDSCAPS_3DDEVICE) && !(caps & DDSCAPS_TEXTURE) && !renderable)
    return DDERR_INVALIDPIXELFORMAT;
  // A mip chain: the levels asked for, or all of them down to 1 x 1.
  GLint levels = 1;
  if ((caps & DDSCAPS_MIPMAP) && (caps & DDSCAPS_TEXTURE)) {
    GLint full = 1;
    // Each halving adds one level, so 256 x 64 gives full = 9 (256, 128, down to 1). A requested
    // count of 0 or more than full is refused.
    for (DWORD s = std::max(desc.dwWidth, desc.dwHeight); s > 1; s >>= 1) ++full;
    levels = (desc.dwFlags & DDSD_MIPMAPCOUNT) ? static_cast<GLint>(desc.dwMipMapCount) : full;
    if (levels < 1 || levels > full) return DDERR_INVALIDPARAMS;
  }
  auto* top =
      new Surface(this, (caps & DDSCAPS_TEXTURE) ? SurfaceKind::Texture : SurfaceKind::RenderTarget,
                  desc.dwWidth, desc.dwHeight);
  top->format = format;
  top->renderable = renderable;
  top->levelCount = levels;
  top->caps = desc.ddsCaps;
  top->caps.dwCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
  Surface* above = top;
  // Level l is max(1, size >> l) on each side, so for 256 x 64 level 7 is 2 x 1 and level 8 is 1 x
  // 1. Each level is linked from the one above, points back to top, and keeps top's caps without
  // COMPLEX and with the sublevel flag.
  for (GLint l = 1; l < levels; ++l) {
    auto* lower = new Surface(this, SurfaceKind::Texture, std::max<DWORD>(1, desc.dwWidth >> l),
                              std::max<DWORD>(1, desc.dwHeight >> l));
    lower->format = format;
    lower->root = top;
    lower->level = l;
    lower->caps = top->caps;
    lower->caps.dwCaps &= ~DDSCAPS_COMPLEX;
    lower->caps.dwCaps2 |= DDSCAPS2_MIPMAPSUBLEVEL;
    above->nextLevel = lower;
    above = lower;
  }
  *out = top;
  return DD_OK;
}

// Each device is told about the surface, its back buffers and its mip levels, so no device keeps a
// pointer to any of them.
void DirectDraw::Forget(Surface* surface) {
  surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), surface), surfaces.end());
  for (Device* d : devices) {
    d->SurfaceGone(surface);
    for (Surface* part : surface->chain) d->SurfaceGone(part);
    for (Surface* l = surface->nextLevel; l; l = l->nextLevel) d->SurfaceGone(l);
  }
}

void DirectDraw::ForgetDevice(Device* device) {
  devices.erase(std::remove(devices.begin(), devices.end(), device), devices.end());
}

// A single HAL device is offered, and the callback's answer is ignored.
HRESULT DirectDraw::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  D3DDEVICEDESC7 desc;
  FillCaps(&desc);
  callback(kHalName, kHalName, &desc, context);
  return D3D_OK;
}

HRESULT DirectDraw::EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                       LPVOID context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  if (device != IID_IDirect3DHALDevice) return DDERR_INVALIDPARAMS;
  if (reducedCaps) return D3D_OK;  // the weak device has no z-buffer
  for (DWORD depth : kZBufferDepths) {
    DDPIXELFORMAT pf = DescribeZFormat(depth);
    if (callback(&pf, context) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT DirectDraw::CreateDevice(REFCLSID device, LPDIRECTDRAWSURFACE7 target,
                                 LPDIRECT3DDEVICE7* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (device != IID_IDirect3DHALDevice) return D3DERR_INVALID_DEVICE;
  // The cast assumes the target was created by this object. Only renderable surfaces are accepted:
  // the primary, its back buffers, and 3D-device surfaces in a display format.
  auto* rt = static_cast<Surface*>(target);
  if (!rt || !rt->renderable) return DDERR_INVALIDCAPS;
  auto* made = new Device(this, rt);
  devices.push_back(made);
  *out = made;
  return D3D_OK;
}

void DirectDraw::FillCaps(D3DDEVICEDESC7* d) const {
  std::memset(d, 0, sizeof(*d));
  const GlContextInfo* ctx = GfxContext();
  // Anisotropic filtering is reported only with full caps and a context whose maximum is above 1.
  const bool aniso = !reducedCaps && ctx && ctx->maxAnisotropy > 1.0f;
  d->dwDevCaps =
      D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
      D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
      D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWRASTERIZATION;
  D3DPRIMCAPS p{};
  p.dwSize = sizeof(p);
  p.dwMiscCaps =
      D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
  p.dwRasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL |
                   D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                   D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_WFOG |
                   (aniso ? D3DPRASTERCAPS_ANISOTROPY : 0);
  p.dwZCmpCaps = p.dwAlphaCmpCaps = 0xFF;         // all eight comparisons
  p.dwSrcBlendCaps = p.dwDestBlendCaps = 0x1FFF;  // all thirteen factors
  p.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB |
                  D3DPSHADECAPS_SPECULARFLATRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                  D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                  D3DPSHADECAPS_FOGFLAT | D3DPSHADECAPS_FOGGOURAUD;
  // Reduced caps also add square-only textures, an aspect ratio of 1, no z-buffer depths and no
  // MODULATE2X or MODULATE4X.
  p.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_BORDER |
                    (reducedCaps ? D3DPTEXTURECAPS_SQUAREONLY : 0);
  p.dwTextureFilterCaps =
      D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MIPNEAREST |
      D3DPTFILTERCAPS_MIPLINEAR | D3DPTFILTERCAPS_LINEARMIPNEAREST |
      D3DPTFILTERCAPS_LINEARMIPLINEAR | D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
      D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
      D3DPTFILTERCAPS_MAGFLINEAR |
      (aniso ? D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC : 0);
  p.dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                           D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
                           D3DPTADDRESSCAPS_INDEPENDENTUV;
  d->dpcTriCaps = p;
  d->dpcLineCaps = p;
  d->dwDeviceRenderBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
  d->dwDeviceZBufferBitDepth = reducedCaps ? 0 : (DDBD_16 | DDBD_24 | DDBD_32);
  // Without a context, the maximum texture size is reported as 0.
  const DWORD maxSize = reducedCaps ? kReducedMaxTextureSize : (ctx ? ctx->maxTextureSize : 0);
  d->dwMinTextureWidth = d->dwMinTextureHeight = 1;
  d->dwMaxTextureWidth = d->dwMaxTextureHeight = maxSize;
  d->dwMaxTextureRepeat = 8192;
  d->dwMaxTextureAspectRatio = reducedCaps ? 1 : maxSize;
  d->dwMaxAnisotropy = aniso ? static_cast<DWORD>(ctx->maxAnisotropy) : 1;
  d->dvGuardBandLeft = d->dvGuardBandTop = -8192.0f;
  d->dvGuardBandRight = d->dvGuardBandBottom = 8192.0f;
  d->dwFVFCaps = 8;  // texture coordinate sets
  d->dwTextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                       D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_ADD |
                       (reducedCaps ? 0 : D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X);
  d->wMaxTextureBlendStages = kD3DMaxTextureStages;
  d->wMaxSimultaneousTextures = kD3DMaxTextureStages;
  d->dwMaxActiveLights = 32;
  d->dvMaxVertexW = 1e10f;
  d->deviceGUID = IID_IDirect3DHALDevice;
}

void DirectDraw::Present(Surface* front, bool vsync) {
  SDL_Window* sdl = OsSdlWindow(window);
  // Nothing is shown when there is no window, the front surface has no texture, or the context
  // cannot be made current.
  if (!sdl || !front->texture) return;
  if (!GfxMakeCurrent(sdl)) return;
  const int interval = vsync ? 1 : 0;
  // The interval is cached in swapInterval, so SDL is asked again only when vsync changes.
  if (interval != swapInterval) {
    SDL_GL_SetSwapInterval(interval);  // may be refused (offscreen): the flip goes on
    swapInterval = interval;
  }
  // Let a pending resize (going full screen) reach the window before its size is read.
  SDL_PumpEvents();
  int ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(sdl, &ww, &wh);
  // A zero-sized drawable, such as a minimised window, releases the context and skips the frame.
  if (ww <= 0 || wh <= 0) {
    GfxMakeCurrent(nullptr);
    return;
  }
  if (!presentFbo) gl.GenFramebuffers(1, &presentFbo);
  // The front texture's level 0 is read through this object's own framebuffer object and written
  // to the default framebuffer.
  GlBindReadFbo(presentFbo);
  gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, front->texture,
                          0);
  GlBindDrawFbo(0);
  // All channels are enabled so that the bar clear writes every channel, whatever mask was set
  // earlier.
  GlColorMask(true, true, true, true);
  const LetterboxRect r = Letterbox(front->width, front->height, ww, wh);
  // ClearBars also leaves the scissor test off, and the blit would otherwise be clipped by it.
  ClearBars(r, ww, wh);
  // One scaled blit, GPU to GPU. Our buffers keep the top row first; the
  // window's origin is bottom left.
  gl.BlitFramebuffer(0, 0, front->width, front->height, r.x, r.y + r.height, r.x + r.width, r.y,
                     GL_COLOR_BUFFER_BIT, GL_LINEAR);
  OsSwapWindow(sdl);
  // The context stays on this window: rendering goes to our own buffers,
  // and moving it to another drawable and back every frame costs the
  // driver a drawable switch twice a frame.
}

}  // namespace gfx
