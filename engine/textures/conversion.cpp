/*
 * Converts 0x00RRGGBB texels into 16-bit and 24-bit texture formats, and fills mip-map chains with
 * 2 x 2 box filters. ConvertPixels picks one loop by its flags. FillMipChain walks the attached
 * mip levels and locks each upper/lower pair. It then dispatches on the lower level's green mask
 * to one of four FilterMipLevel wrappers, which instantiate Filter16 for the two 16-bit layouts or
 * FilterBytes for the byte layouts. Rows are always addressed by pitch through UpperRow and
 * LowerRow, so padded rows are handled.
 */
#include "engine/textures/conversion.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/report.h"
#include "platform/gfx/gfx.h"

void* ConvertPixels(void* destination, const uint32_t* source, uint32_t count, uint32_t flags) {
  const bool from32 = (flags & kConvertFrom32) != 0;
  // Each channel keeps its top bits. For example, 0x00FF8040 gives (31 << 11) | (32 << 5) | 8 =
  // 0xFC08.
  if (from32 && (flags & kConvertTo565)) {
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t t = source[i];
      const uint32_t b = t & 0xFF, g = (t >> 8) & 0xFF, r = (t >> 16) & 0xFF;
      out[i] = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    }
    return destination;
  }
  if (from32 && (flags & kConvertTo555)) {
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t t = source[i];
      const uint32_t b = t & 0xFF, g = (t >> 8) & 0xFF, r = (t >> 16) & 0xFF;
      // Green keeps only 5 bits here, so red sits at bit 10 and bit 15 stays 0.
      out[i] = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
    return destination;
  }
  if (from32 && (flags & kConvertTo24)) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t t = source[i];
      // Bytes go out blue, green, red, and the source's top byte is dropped.
      out[3 * i] = static_cast<uint8_t>(t);
      out[3 * i + 1] = static_cast<uint8_t>(t >> 8);
      out[3 * i + 2] = static_cast<uint8_t>(t >> 16);
    }
    return destination;
  }
  // Reached without kConvertFrom32 or without a known destination bit. Destinations are tested in
  // the order 565, 555, 24, so when several destination bits are set, the first one wins.
  SetReportDetailsText("Image conversion not supported\n[convertion flag: %u]", flags);
  EngineError(nullptr, nullptr, FeatureNotSupported);
  return nullptr;
}

namespace {

// Row pointers of the two upper rows that make lower row y.
template <typename T>
const T* UpperRow(const void* upper, uint32_t pitch, uint32_t row) {
  // The pitch is widened to size_t before the multiply, so the row offset is computed at pointer
  // width.
  return reinterpret_cast<const T*>(static_cast<const uint8_t*>(upper) +
                                    static_cast<std::size_t>(pitch) * row);
}
template <typename T>
T* LowerRow(void* lower, uint32_t pitch, uint32_t row) {
  return reinterpret_cast<T*>(static_cast<uint8_t*>(lower) + static_cast<std::size_t>(pitch) * row);
}

// One 16-bit format: channel widths and positions, widened to 8 bits to average.
template <uint32_t kRedShift, uint32_t kGreenBits>
void Filter16(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
              uint32_t width, uint32_t height) {
  // The 565 layout has a 6-bit green channel, which kGreenWiden shifts up by 2; the 555 layout's
  // 5-bit green shifts up by 3.
  constexpr uint32_t kGreenMask = (1u << kGreenBits) - 1;
  constexpr uint32_t kGreenWiden = 8 - kGreenBits;
  for (uint32_t y = 0; y < height; ++y) {
    const uint16_t* a = UpperRow<uint16_t>(upper, upperPitch, 2 * y);
    const uint16_t* b = UpperRow<uint16_t>(upper, upperPitch, 2 * y + 1);
    uint16_t* out = LowerRow<uint16_t>(lower, lowerPitch, y);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t t[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
      uint32_t red = 0, green = 0, blue = 0;
      for (uint32_t v : t) {
        // Every channel is widened to 8 bits before summing, so the sum of four texels shifted
        // right by 2 is an 8-bit average. For example, 6-bit greens 63, 63, 0, 0 widen to 252,
        // 252, 0, 0. Their sum is 504, the average is 126, and narrowing gives 31.
        blue += (v & 0x1F) << 3;
        green += ((v >> 5) & kGreenMask) << kGreenWiden;
        red += ((v >> kRedShift) & 0x1F) << 3;
      }
      red >>= 2;
      green >>= 2;
      blue >>= 2;
      // Narrowing drops the low bits that widening added, putting each channel back at its own
      // width and position.
      out[x] = static_cast<uint16_t>((red >> 3) << kRedShift | (green >> kGreenWiden) << 5 |
                                     (blue >> 3));
    }
  }
}

// Byte formats: the first three bytes of each texel averaged separately; with
// four bytes per texel the fourth is written as 0.
template <uint32_t kBytes>
void FilterBytes(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                 uint32_t width, uint32_t height) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* a = UpperRow<uint8_t>(upper, upperPitch, 2 * y);
    const uint8_t* b = UpperRow<uint8_t>(upper, upperPitch, 2 * y + 1);
    uint8_t* out = LowerRow<uint8_t>(lower, lowerPitch, y);
    for (uint32_t x = 0; x < width; ++x) {
      // `l` and `r` are the byte offsets of the two upper texels in each row. For x = 1 with 3
      // bytes, l = 6 and r = 9.
      const uint32_t l = 2 * x * kBytes, r = l + kBytes;
      for (uint32_t c = 0; c < 3; ++c) {
        out[x * kBytes + c] =
            static_cast<uint8_t>((a[l + c] + a[r + c] + b[l + c] + b[r + c]) >> 2);
      }
      // The fourth byte is never averaged.
      if constexpr (kBytes == 4) out[x * kBytes + 3] = 0;
    }
  }
}

}  // namespace

namespace vantor {

void FilterMipLevel565(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                       uint32_t width, uint32_t height) {
  // Red starts at bit 11 and green is 6 bits wide.
  Filter16<11, 6>(upper, upperPitch, lower, lowerPitch, width, height);
}

void FilterMipLevel555(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                       uint32_t width, uint32_t height) {
  // Red starts at bit 10 and green is 5 bits wide, so bit 15 of each output texel is 0.
  Filter16<10, 5>(upper, upperPitch, lower, lowerPitch, width, height);
}

void FilterMipLevel24(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                      uint32_t width, uint32_t height) {
  FilterBytes<3>(upper, upperPitch, lower, lowerPitch, width, height);
}

void FilterMipLevel32(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                      uint32_t width, uint32_t height) {
  FilterBytes<4>(upper, upperPitch, lower, lowerPitch, width, height);
}

}  // namespace vantor

void FillMipChain(IDirectDrawSurface7* surface) {
  // Walks down the chain; each pass makes one level from the one above. Each
  // level found holds a reference until the level below it is done.
  IDirectDrawSurface7* upper = surface;
  for (;;) {
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* lower = nullptr;
    // A missing lower level ends the walk. A found level carries a reference that is released at
    // 201 or 204.
    if (FAILED(upper->GetAttachedSurface(&caps, &lower)) || !lower) break;

    DDSURFACEDESC2 lowerDesc{}, upperDesc{};
    lowerDesc.dwSize = upperDesc.dwSize = sizeof(DDSURFACEDESC2);
    const bool lowerLocked = SUCCEEDED(lower->Lock(nullptr, &lowerDesc, 0, nullptr));
    // The upper level is locked only after the lower one, so the failure path unlocks only a level
    // that was really locked.
    const bool upperLocked = lowerLocked && SUCCEEDED(upper->Lock(nullptr, &upperDesc, 0, nullptr));
    if (!upperLocked) {
      if (lowerLocked) lower->Unlock(nullptr);
      lower->Release();
      EngineError("Failed to create mip-maps", "Try to turn off mip-mapping", DirectXFailure);
      break;
    }

    // The filter reads 2w x 2h texels above: never more than the upper level holds.
    const DDPIXELFORMAT& format = lowerDesc.ddpfPixelFormat;
    // Halving the upper size caps the read. For example, an upper level 8 x 1 over a lower level 4
    // x 1 gives height 0, so that level is left unwritten.
    const uint32_t width = std::min<uint32_t>(lowerDesc.dwWidth, upperDesc.dwWidth / 2);
    const uint32_t height = std::min<uint32_t>(lowerDesc.dwHeight, upperDesc.dwHeight / 2);
    const uint32_t upperPitch = static_cast<uint32_t>(upperDesc.lPitch);
    const uint32_t lowerPitch = static_cast<uint32_t>(lowerDesc.lPitch);
    const void* from = upperDesc.lpSurface;
    void* to = lowerDesc.lpSurface;
    // The upper level is read in the lower level's format.
    if (format.dwGBitMask == 0x7E0) {
      vantor::FilterMipLevel565(from, upperPitch, to, lowerPitch, width, height);
    } else if (format.dwGBitMask == 0x3E0) {
      vantor::FilterMipLevel555(from, upperPitch, to, lowerPitch, width, height);
    } else if (format.dwGBitMask == 0xFF00 && format.dwRGBBitCount == 32) {
      vantor::FilterMipLevel32(from, upperPitch, to, lowerPitch, width, height);
    } else if (format.dwGBitMask == 0xFF00 && format.dwRGBBitCount == 24) {
      vantor::FilterMipLevel24(from, upperPitch, to, lowerPitch, width, height);
    }
    upper->Unlock(nullptr);
    lower->Unlock(nullptr);

    // The caller's own surface is never released here; only levels fetched by the walk are
    // released.
    if (upper != surface) upper->Release();
    upper = lower;
  }
  // Releases the last level fetched, whether the walk ended normally or on a lock failure.
  if (upper != surface) upper->Release();
}
