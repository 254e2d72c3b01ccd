/*
 * Reads a surface back into RGBA bytes and compares single pixels channel by channel within a
 * tolerance. It also packs float or 0xAARRGGBB colours into render-state values and texel bytes,
 * and builds the strip quads, matrices, materials and pixel formats the pixel tests draw with.
 * ReadBack fills a Frame, whose At feeds ColorNear, while PackChannel feeds PackTexel, which fills
 * the textures MakeTexture creates through Lock. FloatBits lets float-valued states travel through
 * the DWORD state calls.
 */
#include "tests/gfx/gfx_test_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gfxtest {

D3DCOLOR Frame::At(int x, int y) const {
  // Pixels are stored as R, G, B, A bytes, row-major with width pixels per row; the shifts move A
  // to the top byte and B to the low byte. x and y must lie inside the frame; ColorNear checks
  // that before calling.
  const BYTE* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (static_cast<D3DCOLOR>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
}

Frame ReadBack(IDirectDrawSurface7* surface) {
  Frame f;
  // The first call passes no buffer and is used to learn width and height, so the buffer can be
  // sized from them; a failure returns an empty frame.
  if (FAILED(GfxReadSurfaceRGBA(surface, &f.width, &f.height, nullptr, 0))) return f;
  f.rgba.resize(static_cast<size_t>(f.width) * f.height * 4);
  // If the copy fails the bytes are dropped; width and height may stay set, but ColorNear treats
  // an empty rgba as having no pixel.
  if (FAILED(GfxReadSurfaceRGBA(surface, &f.width, &f.height, f.rgba.data(), f.rgba.size())))
    f.rgba.clear();
  return f;
}

::testing::AssertionResult ColorNear(const Frame& f, int x, int y, D3DCOLOR expected, int tolerance,
                                     bool checkAlpha) {
  // An empty frame, as ReadBack leaves after a failure, fails every check instead of being read.
  if (f.rgba.empty() || x < 0 || y < 0 || x >= static_cast<int>(f.width) ||
      y >= static_cast<int>(f.height))
    return ::testing::AssertionFailure() << "no pixel at " << x << "," << y;
  const D3DCOLOR got = f.At(x, y);
  // Channels are taken from the low byte up: blue, green, red, then alpha only when asked. With
  // alpha unchecked, expected 0x336699 matches a readback of 0xFF336699 at tolerance 0.
  const int shifts = checkAlpha ? 4 : 3;
  for (int i = 0; i < shifts; ++i) {
    const int s = i * 8;
    const int d = static_cast<int>((got >> s) & 0xFF) - static_cast<int>((expected >> s) & 0xFF);
    if (std::abs(d) > tolerance) {
      char text[128];
      // When alpha is not checked its byte is masked off both values, so the message shows only
      // what was compared.
      std::snprintf(text, sizeof(text), "expected 0x%08x got 0x%08x at %d,%d (tolerance %d)",
                    checkAlpha ? expected : (expected & 0xFFFFFF),
                    checkAlpha ? got : (got & 0xFFFFFF), x, y, tolerance);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

D3DCOLOR PackColor(float r, float g, float b, float a) {
  auto c = [](float v) {
    // Inputs are clamped to 0..1 and rounded to nearest: 0.25 gives 63.75, stored as 64, and 1.2
    // gives 255.
    return static_cast<DWORD>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return RGBA_MAKE(c(r), c(g), c(b), c(a));
}

void FullQuad(Vertex112 out[4], float z, float u0, float v0, float u1, float v1) {
  // Strip order is bottom-left, top-left, bottom-right, top-right; v1 goes on the bottom edge (y =
  // -1) and v0 on the top, so the defaults map the texture upright.
  out[0] = {-1, -1, z, 0, 0, -1, u0, v1};
  out[1] = {-1, 1, z, 0, 0, -1, u0, v0};
  out[2] = {1, -1, z, 0, 0, -1, u1, v1};
  out[3] = {1, 1, z, 0, 0, -1, u1, v0};
}

void RectQuad(Vertex112 out[4], float x0, float y0, float x1, float y1, float z) {
  out[0] = {x0, y0, z, 0, 0, -1, 0, 1};
  out[1] = {x0, y1, z, 0, 0, -1, 0, 0};
  out[2] = {x1, y0, z, 0, 0, -1, 1, 1};
  out[3] = {x1, y1, z, 0, 0, -1, 1, 0};
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

D3DMATERIAL7 EmissiveMaterial(float r, float g, float b, float a) {
  // Everything but diffuse alpha and emissive colour stays zero, so under lighting only the
  // emissive colour shows and alpha comes from diffuse.a.
  D3DMATERIAL7 m{};
  m.diffuse.a = a;
  m.emissive.r = r;
  m.emissive.g = g;
  m.emissive.b = b;
  return m;
}

DDPIXELFORMAT X8R8G8B8() {
  // The alpha mask stays zero, so PackChannel drops the alpha of texels packed for this format.
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_RGB;
  pf.dwRGBBitCount = 32;
  pf.dwRBitMask = 0xFF0000;
  pf.dwGBitMask = 0xFF00;
  pf.dwBBitMask = 0xFF;
  return pf;
}

DDPIXELFORMAT R5G6B5() {
  // Starts from X8R8G8B8 to keep dwSize and DDPF_RGB; only the depth and masks change.
  DDPIXELFORMAT pf = X8R8G8B8();
  pf.dwRGBBitCount = 16;
  pf.dwRBitMask = 0xF800;
  pf.dwGBitMask = 0x07E0;
  pf.dwBBitMask = 0x001F;
  return pf;
}

// Scales an 8-bit channel into a mask's width and position.
static DWORD PackChannel(DWORD value8, DWORD mask) {
  // A zero mask, such as an absent alpha channel, contributes nothing.
  if (!mask) return 0;
  // shift finds the lowest set bit and bits counts the run above it; the channel keeps its top
  // bits. For mask 0x07E0, shift is 5 and bits 6, so 0x80 becomes (0x80 >> 2) << 5 = 0x400.
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  DWORD bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
  return ((value8 >> (8 - bits)) << shift) & mask;
}

void PackTexel(const DDPIXELFORMAT& pf, D3DCOLOR c, BYTE* out) {
  const DWORD v = PackChannel((c >> 16) & 0xFF, pf.dwRBitMask) |
                  PackChannel((c >> 8) & 0xFF, pf.dwGBitMask) |
                  PackChannel(c & 0xFF, pf.dwBBitMask) | PackChannel(c >> 24, pf.dwRGBAlphaBitMask);
  // The value is written low byte first, dwRGBBitCount / 8 bytes: two for 16-bit formats, four for
  // 32-bit.
  for (DWORD i = 0; i < pf.dwRGBBitCount / 8; ++i) out[i] = static_cast<BYTE>(v >> (8 * i));
}

IDirectDrawSurface7* MakeTexture(IDirectDraw7* dd, DWORD width, DWORD height,
                                 const DDPIXELFORMAT& format, const std::vector<D3DCOLOR>& texels,
                                 DWORD mipLevels) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = width;
  d.dwHeight = height;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE;  // the engine's texture shape
  // Managed textures; mip flags are added only for a chain of more than one level.
  d.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
  if (mipLevels > 1) {
    d.dwFlags |= DDSD_MIPMAPCOUNT;
    d.dwMipMapCount = mipLevels;
    d.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
  }
  d.ddpfPixelFormat = format;
  IDirectDrawSurface7* s = nullptr;
  // A failed create returns null, which the tests check with ASSERT_NE.
  if (FAILED(dd->CreateSurface(&d, &s, nullptr))) return nullptr;
  DDSURFACEDESC2 lock{};
  lock.dwSize = sizeof(lock);
  // If Lock fails, the surface is returned unfilled.
  if (FAILED(s->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr))) return s;
  // Rows advance by lPitch, which can exceed width times bytes per pixel. texels must hold width x
  // height row-major entries; only the top level is filled, and lower mip levels are left to the
  // caller.
  BYTE* row = static_cast<BYTE*>(lock.lpSurface);
  const DWORD bpp = format.dwRGBBitCount / 8;
  for (DWORD y = 0; y < height; ++y, row += lock.lPitch)
    for (DWORD x = 0; x < width; ++x) PackTexel(format, texels[y * width + x], row + x * bpp);
  s->Unlock(nullptr);
  return s;
}

uint32_t FloatBits(float f) {
  uint32_t u;
  // memcpy carries the bit pattern unchanged; float states such as fog start and mip bias take
  // these bits as their DWORD.
  std::memcpy(&u, &f, sizeof(u));
  return u;
}

}  // namespace gfxtest
