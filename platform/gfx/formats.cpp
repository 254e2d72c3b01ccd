// The pixel-format table. Keep in step with PixelFormatId in formats.h.

#include "platform/gfx/formats.h"

#include <cstring>

namespace gfx {

namespace {

constexpr DWORD kRgb = DDPF_RGB;
constexpr DWORD kRgba = DDPF_RGB | DDPF_ALPHAPIXELS;

// Render targets without alpha are stored without it (RGB565, RGB8), so
// what a draw writes into alpha is never sampled.
const PixelFormatInfo kFormats[] = {
    {PixelFormatId::R5G6B5, 16, kRgb, 0xF800, 0x07E0, 0x001F, 0, GL_RGB565, GL_RGB565, false},
    {PixelFormatId::X1R5G5B5, 16, kRgb, 0x7C00, 0x03E0, 0x001F, 0, GL_RGB5_A1, GL_RGB5_A1, false},
    {PixelFormatId::A1R5G5B5, 16, kRgba, 0x7C00, 0x03E0, 0x001F, 0x8000, GL_RGB5_A1, GL_RGB5_A1,
     true},
    {PixelFormatId::A4R4G4B4, 16, kRgba, 0x0F00, 0x00F0, 0x000F, 0xF000, GL_RGBA4, GL_RGBA4, true},
    {PixelFormatId::R8G8B8, 24, kRgb, 0xFF0000, 0x00FF00, 0x0000FF, 0, GL_RGB8, GL_RGB8, false},
    {PixelFormatId::X8R8G8B8, 32, kRgb, 0xFF0000, 0x00FF00, 0x0000FF, 0, GL_RGBA8, GL_RGB8, false},
    {PixelFormatId::A8R8G8B8, 32, kRgba, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, GL_RGBA8,
     GL_RGBA8, true},
};
// FormatInfo reads a row by the id's enum value, so rows must also run in the enum's order, which
// this assert does not check.
static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == static_cast<int>(PixelFormatId::Count),
              "one entry per PixelFormatId");

// Little-endian 16-bit read; ToRgba8 takes it for every format, but the 24- and 32-bit cases
// ignore it and read bytes directly.
uint32_t Word(const BYTE* p) {
  return p[0] | (p[1] << 8);
}
void PutWord(BYTE* p, uint32_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
// A channel of `bits` bits to 8 as GL expands it: round(v x 255 / (2^bits - 1)).
BYTE Widen(uint32_t v, int bits) {
  const uint32_t top = (1u << bits) - 1;
  // Equals floor(v x 255 / top + 0.5) in integers. For a 5-bit value 16: (16 x 510 + 31) / 62 =
  // 8191 / 62 = 132. The mask lets callers pass a shifted word without masking it first.
  return static_cast<BYTE>(((v & top) * 510 + top) / (2 * top));
}
// Its inverse, so a stored value read back comes out as it went in.
uint32_t Narrow(BYTE v, int bits) {
  const uint32_t top = (1u << bits) - 1;
  // round(v x top / 255). Narrow(132, 5) = (4092 + 127) / 255 = 16, giving back the 16 that Widen
  // took in, so a 16-bit channel survives the trip through 8 bits.
  return (v * top + 127) / 255;
}

// One locked pixel of `id` as R G B A bytes (full alpha without alpha bits).
void ToRgba8(PixelFormatId id, const BYTE* in, BYTE out[4]) {
  const uint32_t w = Word(in);
  switch (id) {
    case PixelFormatId::R5G6B5:
      out[0] = Widen(w >> 11, 5), out[1] = Widen(w >> 5, 6), out[2] = Widen(w, 5), out[3] = 0xFF;
      break;
    case PixelFormatId::X1R5G5B5:
    case PixelFormatId::A1R5G5B5:
      out[0] = Widen(w >> 10, 5), out[1] = Widen(w >> 5, 5), out[2] = Widen(w, 5);
      // One alpha bit widens to 0 or 255; the X variant's unused top bit is ignored and read as
      // opaque.
      out[3] = id == PixelFormatId::A1R5G5B5 ? Widen(w >> 15, 1) : 0xFF;
      break;
    case PixelFormatId::A4R4G4B4:
      out[0] = Widen(w >> 8, 4), out[1] = Widen(w >> 4, 4), out[2] = Widen(w, 4),
      out[3] = Widen(w >> 12, 4);
      break;
    default:  // 24 and 32 bits: B G R [A]
      out[0] = in[2], out[1] = in[1], out[2] = in[0];
      out[3] = id == PixelFormatId::A8R8G8B8 ? in[3] : 0xFF;
      break;
  }
}

}  // namespace

GlTransfer TransferFor(GLenum storage) {
  switch (storage) {
    case GL_RGB565:
      return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case GL_RGB5_A1:
      return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2};
    case GL_RGBA4:
      return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2};
    case GL_RGB8:
      return {GL_RGB, GL_UNSIGNED_BYTE, 3};
    default:
      return {GL_RGBA, GL_UNSIGNED_BYTE, 4};
  }
}

void ToGlTransfer(PixelFormatId id, GLenum storage, const BYTE* in, BYTE* out, size_t pixels) {
  // The input steps by the Direct3D format's size and the output by the GL transfer's size, which
  // can differ. X8R8G8B8 is 4 bytes in but 3 when the storage is GL_RGB8.
  const DWORD from = BytesPerPixel(id), to = TransferFor(storage).bytes;
  BYTE c[4];
  for (size_t i = 0; i < pixels; ++i, in += from, out += to) {
    ToRgba8(id, in, c);
    switch (storage) {  // GL's packed words hold red in the high bits, alpha in the low ones
      case GL_RGB565:
        // In 5-6-5 the channel order matches Direct3D's; only the packing into GL's layout is
        // redone.
        PutWord(out, Narrow(c[0], 5) << 11 | Narrow(c[1], 6) << 5 | Narrow(c[2], 5));
        break;
      case GL_RGB5_A1:
        // GL's 5-5-5-1 puts alpha in bit 0, where Direct3D keeps it in bit 15, so every channel
        // shifts.
        PutWord(out, Narrow(c[0], 5) << 11 | Narrow(c[1], 5) << 6 | Narrow(c[2], 5) << 1 |
                         Narrow(c[3], 1));
        break;
      case GL_RGBA4:
        PutWord(out, Narrow(c[0], 4) << 12 | Narrow(c[1], 4) << 8 | Narrow(c[2], 4) << 4 |
                         Narrow(c[3], 4));
        break;
      default:
        // Copies 3 or 4 bytes of R G B A. With 3 the alpha byte is dropped, as GL_RGB8 holds none.
        std::memcpy(out, c, to);
        break;  // RGB8, RGBA8
    }
  }
}

void FromRgba8(PixelFormatId id, const BYTE* rgba, BYTE* out, size_t pixels) {
  const DWORD bpp = BytesPerPixel(id);
  for (size_t i = 0; i < pixels; ++i, rgba += 4, out += bpp) {
    const BYTE r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    switch (id) {
      case PixelFormatId::R5G6B5:
        PutWord(out, Narrow(r, 5) << 11 | Narrow(g, 6) << 5 | Narrow(b, 5));
        break;
      case PixelFormatId::X1R5G5B5:
      case PixelFormatId::A1R5G5B5:
        // X1R5G5B5 writes 0 into its top bit.
        PutWord(out, (id == PixelFormatId::A1R5G5B5 ? Narrow(a, 1) << 15 : 0) | Narrow(r, 5) << 10 |
                         Narrow(g, 5) << 5 | Narrow(b, 5));
        break;
      case PixelFormatId::A4R4G4B4:
        PutWord(out, Narrow(a, 4) << 12 | Narrow(r, 4) << 8 | Narrow(g, 4) << 4 | Narrow(b, 4));
        break;
      default:  // 24 and 32 bits: B G R [A]; the unused bits of X formats read as 0
        out[0] = b, out[1] = g, out[2] = r;
        // Only the two 32-bit formats have a fourth byte; R8G8B8 stops after three.
        if (bpp == 4) out[3] = id == PixelFormatId::A8R8G8B8 ? a : 0;
        break;
    }
  }
}

const PixelFormatInfo& FormatInfo(PixelFormatId id) {
  return kFormats[static_cast<int>(id)];
}

DWORD BytesPerPixel(PixelFormatId id) {
  // 16, 24 and 32 bits give 2, 3 and 4 bytes.
  return FormatInfo(id).bitCount / 8;
}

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
  // Anything without DDPF_RGB, such as a Z-buffer description, names no format here.
  if (!(pf.dwFlags & DDPF_RGB)) return PixelFormatId::None;
  const bool alpha = (pf.dwFlags & DDPF_ALPHAPIXELS) != 0;
  for (const PixelFormatInfo& f : kFormats) {
    // hasAlpha must agree with the flag, which separates X1R5G5B5 from A1R5G5B5 since their colour
    // masks are equal. The alpha mask is compared only when the flag is set, so an X format
    // matches whatever dwRGBAlphaBitMask holds.
    if (f.bitCount == pf.dwRGBBitCount && f.rMask == pf.dwRBitMask && f.gMask == pf.dwGBitMask &&
        f.bMask == pf.dwBBitMask && f.hasAlpha == alpha &&
        (!alpha || f.aMask == pf.dwRGBAlphaBitMask))
      return f.id;
  }
  return PixelFormatId::None;
}

PixelFormatId DisplayFormat(DWORD bpp) {
  switch (bpp) {
    case 16:
      return PixelFormatId::R5G6B5;
    case 24:
      return PixelFormatId::R8G8B8;
    case 32:
      return PixelFormatId::X8R8G8B8;
    default:
      return PixelFormatId::None;
  }
}

DDPIXELFORMAT DescribeZFormat(DWORD depth) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_ZBUFFER;
  pf.dwZBufferBitDepth = depth;
  // Shifting a 32-bit 1u by 32 is undefined, so full depth gets its mask directly; 24 gives
  // 0xFFFFFF.
  pf.dwZBitMask = depth >= 32 ? 0xFFFFFFFFu : ((1u << depth) - 1u);
  return pf;
}

GLenum DepthStorage(DWORD depth) {
  switch (depth) {
    case 16:
      return GL_DEPTH_COMPONENT16;
    case 24:
      return GL_DEPTH_COMPONENT24;
    case 32:
      return GL_DEPTH_COMPONENT32F;
    default:
      // Depths other than the three listed get 0, which names no GL storage.
      return 0;
  }
}

}  // namespace gfx
