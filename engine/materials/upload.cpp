/*
 * Turns each decoded 32-bit image of a scene's texture table into a managed DirectDraw texture.
 * UploadTextures checks the size against the device caps and creates the surface, with a mip chain
 * when enabled. It then locks the surface, lets ChooseFill pick a copy or a conversion for the
 * selected pixel format, and has FillTopLevel write the rows. FillMipChain fills the lower levels
 * afterwards. ReleaseImages then frees the decoded images while the surfaces stay, so a later
 * UploadTextures skips those entries.
 */
#include "engine/materials/upload.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "engine/scene/scene.h"
#include "engine/textures/conversion.h"
#include "engine/textures/texture_entry.h"
#include "platform/gfx/gfx.h"

namespace {

// How the top level is filled from the 32-bit image, by the format's green
// mask and bit count. Conversion flags 0 means a plain copy.
bool ChooseFill(const DDPIXELFORMAT& format, uint32_t* flags, uint32_t* bytesPerTexel) {
  const DWORD green = format.dwGBitMask, bits = format.dwRGBBitCount;
  // Only these four layouts are accepted; any other format, such as 32 bits with a different green
  // mask, returns false.
  if (green == 0x3E0 && bits == 16) {
    *flags = kConvertFrom32 | kConvertTo555;
    *bytesPerTexel = 2;
  } else if (green == 0x7E0 && bits == 16) {
    *flags = kConvertFrom32 | kConvertTo565;
    *bytesPerTexel = 2;
  } else if (green == 0xFF00 && bits == 32) {
    *flags = 0;
    *bytesPerTexel = 4;
  } else if (green == 0xFF00 && bits == 24) {
    *flags = kConvertFrom32 | kConvertTo24;
    *bytesPerTexel = 3;
  } else {
    return false;
  }
  return true;
}

// Writes the image row by row at the lock's pitch (width × texel size for
// every surface of the graphics layer, but a wider pitch costs nothing here).
void FillTopLevel(const TextureEntry* entry, const DDSURFACEDESC2& locked, uint32_t flags,
                  uint32_t bytesPerTexel) {
  const uint32_t width = entry->width;
  // Destination bytes per row: 256 texels at 2 bytes give 512. Source rows are always width 32-bit
  // texels.
  const std::size_t rowBytes = std::size_t{width} * bytesPerTexel;
  // A zero or negative pitch from the lock falls back to the packed row size, so rows never
  // overlap.
  const std::size_t pitch = std::max<std::size_t>(rowBytes, locked.lPitch > 0 ? locked.lPitch : 0);
  uint8_t* out = static_cast<uint8_t*>(locked.lpSurface);
  for (uint32_t y = 0; y < entry->height; ++y) {
    const uint32_t* row = entry->image + std::size_t{y} * width;
    if (flags == 0) {
      // Both sides use the same 32-bit layout, so the row is copied as it is.
      std::memcpy(out + y * pitch, row, rowBytes);
    } else {
      ConvertPixels(out + y * pitch, row, width, flags);
    }
  }
}

}  // namespace

namespace vantor {

uint32_t MipLevelCount(uint32_t width, uint32_t height) {
  const uint32_t smaller = std::min(width, height);
  if (smaller == 0) return 0;
  // For a power of two the set bits equal its exponent: 64 x 32 takes 32, 31 has 5 bits, giving 3
  // levels.
  const int k = std::popcount(smaller - 1);
  return k > 2 ? static_cast<uint32_t>(k - 2) : 0;
}

}  // namespace vantor

int UploadTextures(Scene* scene) {
  // Looked up once, so every texture of the scene gets the same pixel format.
  const DDPIXELFORMAT& format = TextureFormatTable[vantor::SelectedIndex(
      RenderSettings.SelectedTextureFormat, TextureFormatCount)];
  for (int i = 0; i < scene->textureCount; ++i) {
    TextureEntry* entry = &scene->textures[i];
    // Skips entries that were never decoded or were already released.
    if (!entry->image) continue;
    SetReportDebugText("Uploading texture %s", entry->name);

    const DWORD width = entry->width, height = entry->height;
    // Non-square sizes fail only on devices that report square-only textures; 256 x 128 passes
    // elsewhere.
    if (width != height && (DeviceCaps.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY))
      return EngineError(nullptr, "Your video card doesn't support non-square textures.",
                         DirectXFailure);
    if (width > DeviceCaps.dwMaxTextureWidth || height > DeviceCaps.dwMaxTextureHeight) {
      SetReportDetailsText(
          "Your video card doesn't support such big textures.\nMaximal size is %u x %u.",
          DeviceCaps.dwMaxTextureWidth, DeviceCaps.dwMaxTextureHeight);
      return EngineError(nullptr, nullptr, DirectXFailure);
    }

    // With mip-maps off, or when MipLevelCount gives 0, a single-level surface is made.
    const uint32_t levels = RenderSettings.UseMipMaps ? vantor::MipLevelCount(width, height) : 0;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE;
    // Managed by the runtime; the overlay cover code relies on this cap to tell uploaded pictures
    // from render textures.
    desc.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
    desc.ddpfPixelFormat = format;
    if (levels > 0) {
      desc.dwFlags |= DDSD_MIPMAPCOUNT;
      desc.dwMipMapCount = levels;
      desc.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    }
    if (FAILED(EngineDirectDraw->CreateSurface(&desc, &entry->surface, nullptr))) {
      // Reset so that the entry holds no surface pointer after the failed creation.
      entry->surface = nullptr;
      return EngineError(
          "Can't create rendering texture!",
          "Make sure you have textures which sizes are power of 2 (256x256, 128x128, etc.)",
          DirectXFailure);
    }

    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    if (FAILED(entry->surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr)))
      return EngineError("Can't upload texture image!", nullptr, DirectXFailure);
    uint32_t flags = 0, bytesPerTexel = 0;
    // Checked while the surface is locked, so this failure path unlocks before reporting.
    if (!ChooseFill(format, &flags, &bytesPerTexel)) {
      entry->surface->Unlock(nullptr);
      return EngineError("Texture format not supported!", "Try to select other format",
                         DirectXFailure);
    }
    FillTopLevel(entry, locked, flags, bytesPerTexel);
    entry->surface->Unlock(nullptr);

    // Runs only after the top level has been filled and unlocked.
    if (RenderSettings.UseMipMaps) FillMipChain(entry->surface);
  }
  return 0;
}

void ReleaseImages(Scene* scene) {
  // Only the images go; the device surfaces made by UploadTextures stay for SetupMaterials and
  // drawing.
  for (int i = 0; i < scene->textureCount; ++i) vantor::ReleaseTextureImage(&scene->textures[i]);
}
