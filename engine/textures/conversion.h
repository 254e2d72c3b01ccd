#pragma once
// Pixel conversion from decoded images into texture formats, and the box
// filters that fill mip-map levels.
//
// Decoded images hold 32-bit texels 0x00RRGGBB (bytes blue, green, red, 0).
// ConvertPixels turns them into the chosen texture format while they are
// copied into locked texture memory; FillMipChain fills each lower level of a
// texture from the level above, in the texture's own format. Integer
// arithmetic, no allocation.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct IDirectDrawSurface7;

// Conversion flags: one source bit and one destination bit.
constexpr uint32_t kConvertFrom32 = 0x1;     // 32-bit 0x00RRGGBB
constexpr uint32_t kConvertTo565 = 0x20000;  // 16-bit 5-6-5
constexpr uint32_t kConvertTo555 = 0x40000;  // 16-bit 5-5-5, top bit 0
constexpr uint32_t kConvertTo24 = 0x8000;    // three bytes per texel: blue, green, red

// Writes `count` converted texels one after the other into `destination` and
// answers it. Any other flag combination sets the details text to
// "Image conversion not supported\n[convertion flag: %u]", reports
// FeatureNotSupported and answers nullptr if the handler returns.
void* ConvertPixels(void* destination, const uint32_t* source, uint32_t count, uint32_t flags);

namespace vantor {

// 2 x 2 box filters: lower texel (x, y) is the truncated average of upper
// texels (2x, 2y), (2x + 1, 2y), (2x, 2y + 1), (2x + 1, 2y + 1), per channel.
// The lower level is width x height texels; pitches are row distances in
// bytes. The upper level must hold at least 2 * width x 2 * height texels.
void FilterMipLevel565(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                       uint32_t width, uint32_t height);
void FilterMipLevel555(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                       uint32_t width, uint32_t height);
void FilterMipLevel24(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                      uint32_t width, uint32_t height);
void FilterMipLevel32(const void* upper, uint32_t upperPitch, void* lower, uint32_t lowerPitch,
                      uint32_t width, uint32_t height);

}  // namespace vantor

// Fills every level below `surface` from the level above, down to the last
// attached mip level; a surface without a lower level returns at once. The
// filter follows the lower level's pixel format (green mask 0x7E0, 0x3E0, or
// 0xFF00 at 24 or 32 bits); any other format leaves the level as created.
// A lock failure is fatal: "Failed to create mip-maps", "Try to turn off mip-mapping".
// Called outside any device scene, after the top level has been written.
void FillMipChain(IDirectDrawSurface7* surface);
