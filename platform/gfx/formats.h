#pragma once
// Inside platform/gfx: the pixel formats this layer knows, each with its
// DirectDraw description and its OpenGL storage and transfer formats. The
// transfers are the ones OpenGL ES 3.0 (and WebGL2) takes, the same on both
// dialects: the locked bytes are converted on the way to and from GL.

#include <GL/glcorearb.h>

#include <cstddef>

#include "platform/gfx/ddraw.h"

namespace gfx {

enum class PixelFormatId : int {
  None = -1,
  R5G6B5 = 0,
  X1R5G5B5,
  A1R5G5B5,
  A4R4G4B4,
  R8G8B8,
  X8R8G8B8,
  A8R8G8B8,
  Count
};

struct PixelFormatInfo {
  PixelFormatId id;
  DWORD bitCount;
  DWORD flags;  // DDPF_RGB [| DDPF_ALPHAPIXELS]
  DWORD rMask, gMask, bMask, aMask;
  GLenum textureInternal;  // storage when sampled as a texture
  GLenum targetInternal;   // storage when rendered into
  bool hasAlpha;           // false: sampled and blended with alpha 1
};

// How pixels travel to a GL storage format: the format, type and bytes per
// pixel glTexImage2D / glTexSubImage2D take for it in OpenGL ES 3.0 (and
// WebGL2), used on both dialects.
struct GlTransfer {
  GLenum format, type;
  DWORD bytes;
};
GlTransfer TransferFor(GLenum storage);

// Locked bytes of format `id` (Direct3D's layout: little-endian words, B G R
// [A] byte order) to the transfer layout of `storage`, `pixels` of them.
// Formats without alpha get full alpha, which the storage then holds: no
// texture swizzle is needed. Exact: 16-bit channels pass through 8 bits and
// come back as they were.
void ToGlTransfer(PixelFormatId id, GLenum storage, const BYTE* in, BYTE* out, size_t pixels);
// RGBA8 bytes as glReadPixels gives them back into the locked layout of `id`
// (the unused bits of X formats as 0).
void FromRgba8(PixelFormatId id, const BYTE* rgba, BYTE* out, size_t pixels);

const PixelFormatInfo& FormatInfo(PixelFormatId id);
DWORD BytesPerPixel(PixelFormatId id);

// The DDPIXELFORMAT of a format, dwSize filled.
DDPIXELFORMAT DescribeFormat(PixelFormatId id);

// The format a DDPIXELFORMAT names (RGB formats only), or None.
PixelFormatId FindFormat(const DDPIXELFORMAT& pf);

// The display format for a bit depth: 16 -> R5G6B5, 24 -> R8G8B8, 32 -> X8R8G8B8.
PixelFormatId DisplayFormat(DWORD bpp);

// Texture formats in the order EnumTextureFormats lists them.
constexpr PixelFormatId kTextureFormats[] = {PixelFormatId::R5G6B5,   PixelFormatId::X1R5G5B5,
                                             PixelFormatId::A1R5G5B5, PixelFormatId::A4R4G4B4,
                                             PixelFormatId::R8G8B8,   PixelFormatId::X8R8G8B8,
                                             PixelFormatId::A8R8G8B8};

// Z-buffer depths EnumZBufferFormats lists, and the GL storage of each.
constexpr DWORD kZBufferDepths[] = {16, 24, 32};
DDPIXELFORMAT DescribeZFormat(DWORD depth);
GLenum DepthStorage(DWORD depth);

}  // namespace gfx
