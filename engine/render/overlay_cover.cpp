#include "engine/render/overlay_cover.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/textures/texture_entry.h"
#include "platform/gfx/gfx.h"

namespace vantor {

namespace {

constexpr int kMaxLevels = 16;
constexpr int kMaxPictures = 64;
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

struct KnownPicture {
  uint64_t serial;         // GfxSurfaceSerial of the texture; 0: a free slot
  uint32_t width, height;  // texels of the top level
  int levels;
  // By level L, the cover of levels 0..L together (a sample minified past
  // level L's texels may also read the finer ones).
  PictureCover upTo[kMaxLevels];
};

KnownPicture gKnown[kMaxPictures];
int gNextEvicted = 0;

// The texels of one level that are not black, as a texel rectangle;
// false when none is.
struct TexelBox {
  uint32_t x0, y0, x1, y1;  // inclusive
};

bool NonBlackBox(const DDSURFACEDESC2& desc, TexelBox* box) {
  const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
  const uint32_t colour = pf.dwRBitMask | pf.dwGBitMask | pf.dwBBitMask;
  const uint32_t bytes = pf.dwRGBBitCount / 8;
  bool any = false;
  const auto* row = static_cast<const uint8_t*>(desc.lpSurface);
  for (uint32_t y = 0; y < desc.dwHeight; ++y, row += desc.lPitch) {
    for (uint32_t x = 0; x < desc.dwWidth; ++x) {
      uint32_t texel = 0;
      std::memcpy(&texel, row + x * bytes, bytes);  // little-endian, as the surfaces hold them
      if (!(texel & colour)) continue;
      if (!any) *box = TexelBox{x, y, x, y};
      any = true;
      box->x0 = std::min(box->x0, x);
      box->x1 = std::max(box->x1, x);
      box->y0 = std::min(box->y0, y);
      box->y1 = std::max(box->y1, y);
    }
  }
  return any;
}

// The texture coordinates whose filtered samples can read texels first..last
// of `size`: a bilinear sample at t reads the texels around t x size - 0.5.
// Content at an edge reaches past it (clamping repeats the edge texel) and,
// for wrapping, in from the opposite edge: those sides stay unbounded.
void CoverAxis(uint32_t first, uint32_t last, uint32_t size, float* from, float* to) {
  const bool atStart = first == 0, atEnd = last + 1 >= size;
  *from = atStart || atEnd ? -kUnbounded : (static_cast<float>(first) - 0.5f) / size;
  *to = atStart || atEnd ? kUnbounded : (static_cast<float>(last) + 1.5f) / size;
}

// Reads every level of `surface` into `known`; false when one cannot be read.
bool Measure(IDirectDrawSurface7* surface, KnownPicture* known) {
  PictureCover sum{kUnbounded, kUnbounded, -kUnbounded, -kUnbounded, true};
  IDirectDrawSurface7* level = surface;
  level->AddRef();
  known->levels = 0;
  bool ok = true;
  while (level && known->levels < kMaxLevels) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(level->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
      ok = false;
      break;
    }
    if (known->levels == 0) {
      known->width = desc.dwWidth;
      known->height = desc.dwHeight;
    }
    TexelBox box{};
    if (NonBlackBox(desc, &box)) {
      float u0, u1, v0, v1;
      CoverAxis(box.x0, box.x1, desc.dwWidth, &u0, &u1);
      CoverAxis(box.y0, box.y1, desc.dwHeight, &v0, &v1);
      sum = PictureCover{std::min(sum.u0, u0), std::min(sum.v0, v0), std::max(sum.u1, u1),
                         std::max(sum.v1, v1), false};
    }
    level->Unlock(nullptr);
    known->upTo[known->levels++] = sum;
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* lower = nullptr;
    if (FAILED(level->GetAttachedSurface(&caps, &lower))) lower = nullptr;
    level->Release();
    level = lower;
  }
  if (level) level->Release();
  return ok && known->levels > 0;
}

// The table's entry for a texture, measured on first use; null when unknown.
const KnownPicture* Known(IDirectDrawSurface7* surface) {
  // Only uploaded pictures hold still: a render texture changes as it is drawn.
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (FAILED(surface->GetSurfaceDesc(&desc)) || !(desc.ddsCaps.dwCaps2 & DDSCAPS2_D3DTEXTUREMANAGE))
    return nullptr;
  const uint64_t serial = GfxSurfaceSerial(surface);
  KnownPicture* slot = nullptr;
  for (KnownPicture& known : gKnown) {
    if (known.serial == serial) return &known;
    if (!known.serial && !slot) slot = &known;
  }
  if (!slot) {
    slot = &gKnown[gNextEvicted];
    gNextEvicted = (gNextEvicted + 1) % kMaxPictures;
  }
  slot->serial = 0;
  if (!Measure(surface, slot)) return nullptr;
  slot->serial = serial;
  return slot;
}

}  // namespace

bool FindPictureCover(TextureEntry* texture, float pixelsWide, float pixelsHigh,
                      PictureCover* cover) {
  if (!texture || !texture->surface) return false;
  const KnownPicture* known = Known(texture->surface);
  if (!known) return false;
  // Magnified, only the top level is read (below half a texel per pixel, so
  // that a rasterizer's approximate level cannot reach 0); otherwise the
  // level of the footprint and the next (mip blending, rounding of the
  // level), one more for the anisotropic filter's longer footprint and one
  // for the approximation.
  const float texelsPerPixel = std::max(static_cast<float>(known->width) / std::fabs(pixelsWide),
                                        static_cast<float>(known->height) / std::fabs(pixelsHigh));
  int level = 0;
  if (!(texelsPerPixel <= 0.5f))  // NaN too: a quad of no size
    level = texelsPerPixel < 65536.0f ? static_cast<int>(std::log2(2 * texelsPerPixel)) + 3
                                      : kMaxLevels;
  *cover = known->upTo[std::min(level, known->levels - 1)];
  return true;
}

}  // namespace vantor
