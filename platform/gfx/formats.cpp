// The pixel-format table. Keep in step with PixelFormatId in formats.h.

#include "platform/gfx/formats.h"

namespace gfx {

namespace {

constexpr DWORD kRgb = DDPF_RGB;
constexpr DWORD kRgba = DDPF_RGB | DDPF_ALPHAPIXELS;

const PixelFormatInfo kFormats[] = {
    {PixelFormatId::R5G6B5, 16, kRgb, 0xF800, 0x07E0, 0x001F, 0, GL_RGB565, GL_RGB565, GL_RGB,
     GL_UNSIGNED_SHORT_5_6_5, false},
    {PixelFormatId::X1R5G5B5, 16, kRgb, 0x7C00, 0x03E0, 0x001F, 0, GL_RGB5_A1, GL_RGB5_A1, GL_BGRA,
     GL_UNSIGNED_SHORT_1_5_5_5_REV, false},
    {PixelFormatId::A1R5G5B5, 16, kRgba, 0x7C00, 0x03E0, 0x001F, 0x8000, GL_RGB5_A1, GL_RGB5_A1,
     GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true},
    {PixelFormatId::A4R4G4B4, 16, kRgba, 0x0F00, 0x00F0, 0x000F, 0xF000, GL_RGBA4, GL_RGBA4, GL_BGRA,
     GL_UNSIGNED_SHORT_4_4_4_4_REV, true},
    {PixelFormatId::R8G8B8, 24, kRgb, 0xFF0000, 0x00FF00, 0x0000FF, 0, GL_RGB8, GL_RGBA8, GL_BGR,
     GL_UNSIGNED_BYTE, false},
    {PixelFormatId::X8R8G8B8, 32, kRgb, 0xFF0000, 0x00FF00, 0x0000FF, 0, GL_RGBA8, GL_RGBA8, GL_BGRA,
     GL_UNSIGNED_INT_8_8_8_8_REV, false},
    {PixelFormatId::A8R8G8B8, 32, kRgba, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, GL_RGBA8, GL_RGBA8,
     GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true},
};
static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == static_cast<int>(PixelFormatId::Count),
              "one entry per PixelFormatId");

}  // namespace

const PixelFormatInfo& FormatInfo(PixelFormatId id) { return kFormats[static_cast<int>(id)]; }

DWORD BytesPerPixel(PixelFormatId id) { return FormatInfo(id).bitCount / 8; }

DDPIXELFORMAT DescribeFormat(PixelFormatId id) {
  const PixelFormatInfo& f = FormatInfo(id);
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = f.flags;
  pf.dwRGBBitCount = f.bitCount;
  pf.dwRBitMask = f.rMask;
  pf.dwGBitMask = f.gMask;
  pf.dwBBitMask = f.bMask;
  pf.dwRGBAlphaBitMask = f.aMask;
  return pf;
}

PixelFormatId FindFormat(const DDPIXELFORMAT& pf) {
  if (!(pf.dwFlags & DDPF_RGB)) return PixelFormatId::None;
  const bool alpha = (pf.dwFlags & DDPF_ALPHAPIXELS) != 0;
  for (const PixelFormatInfo& f : kFormats) {
    if (f.bitCount == pf.dwRGBBitCount && f.rMask == pf.dwRBitMask && f.gMask == pf.dwGBitMask &&
        f.bMask == pf.dwBBitMask && f.hasAlpha == alpha && (!alpha || f.aMask == pf.dwRGBAlphaBitMask))
      return f.id;
  }
  return PixelFormatId::None;
}

PixelFormatId DisplayFormat(DWORD bpp) {
  switch (bpp) {
    case 16: return PixelFormatId::R5G6B5;
    case 24: return PixelFormatId::R8G8B8;
    case 32: return PixelFormatId::X8R8G8B8;
    default: return PixelFormatId::None;
  }
}

DDPIXELFORMAT DescribeZFormat(DWORD depth) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_ZBUFFER;
  pf.dwZBufferBitDepth = depth;
  pf.dwZBitMask = depth >= 32 ? 0xFFFFFFFFu : ((1u << depth) - 1u);
  return pf;
}

GLenum DepthStorage(DWORD depth) {
  switch (depth) {
    case 16: return GL_DEPTH_COMPONENT16;
    case 24: return GL_DEPTH_COMPONENT24;
    case 32: return GL_DEPTH_COMPONENT32F;
    default: return 0;
  }
}

}  // namespace gfx
