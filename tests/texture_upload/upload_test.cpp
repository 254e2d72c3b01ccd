// Texture upload: size checks, mip chains and the texels that reach the surface.
#include "engine/materials/upload.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/device/enumeration.h"
#include "tests/render/test_scene.h"
#include "tests/support/display_fixture.h"
#include "tests/support/process_end_catcher.h"

namespace {

// Counts levels, top included, while the smaller side stays at least 8. The count is zero when the
// top's smaller side is already under 8. For example, 256 x 64 gives 256 x 64, 128 x 32, 64 x 16
// and 32 x 8, which is 4.
TEST(MipLevelCount, FollowsTheSmallerSide) {
  struct {
    uint32_t width, height, levels;
  } cases[] = {
      {256, 256, 6},             // 256 down to 8
      {256, 64, 4},              // down to 32 x 8
      {16, 16, 2},   {8, 8, 1},  // a chain of one level
      {4, 4, 0},                 // no chain
      {1, 1, 0},     {0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vantor::MipLevelCount(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

// Size checks happen before any device call: DeviceCaps alone decides.
class UploadLimits : public ::testing::Test {
 protected:
  // Saves the global DeviceCaps, then leaves only a 256 x 256 limit. Every other capability bit is
  // zero, so square-only is off unless a test sets it. TearDown restores the saved caps.
  void SetUp() override {
    saved_ = DeviceCaps;
    DeviceCaps = D3DDEVICEDESC7{};
    DeviceCaps.dwMaxTextureWidth = DeviceCaps.dwMaxTextureHeight = 256;
  }
  void TearDown() override { DeviceCaps = saved_; }

  // Uploads a width x height picture named "wood" and answers the exit status.
  int StatusOfUpload(uint16_t width, uint16_t height) {
    TestScene test;
    test.AddTexture("wood", width, height, [](uint32_t, uint32_t) { return 0u; });
    // ProcessEnded reaches here only while the calling test holds a ProcessEndCatcher. A return of
    // 0 means the upload finished.
    try {
      UploadTextures(&test.scene);
    } catch (const ProcessEnded& ended) {
      return ended.status;
    }
    return 0;
  }

  D3DDEVICEDESC7 saved_;
};

// 512 exceeds the 256 limit on both sides. The process ends with status 7, and the details text
// quotes the limit.
TEST_F(UploadLimits, TooBigTexturesNameTheMaximum) {
  ProcessEndCatcher catcher;
  EXPECT_EQ(StatusOfUpload(512, 512), 7);
  EXPECT_STREQ(catcher.fields.debugText, "Uploading texture wood");
  EXPECT_STREQ(catcher.fields.detailsText,
               "Your video card doesn't support such big textures.\nMaximal size is 256 x 256.");
}

// 128 x 64 fits the size limit, so the square-only capability alone causes the refusal.
TEST_F(UploadLimits, NonSquareTexturesOnASquareOnlyDevice) {
  DeviceCaps.dpcTriCaps.dwTextureCaps = D3DPTEXTURECAPS_SQUAREONLY;
  ProcessEndCatcher catcher;
  EXPECT_EQ(StatusOfUpload(128, 64), 7);
  EXPECT_STREQ(catcher.fields.debugText, "Uploading texture wood");
  EXPECT_STREQ(catcher.fields.detailsText, "Your video card doesn't support non-square textures.");
}

class UploadTest : public DisplayTest {
 protected:
  // Uploads one width x height texture of `texel` with the given format selected.
  TextureEntry* Upload(TestScene& test, uint16_t width, uint16_t height, uint32_t texel,
                       DWORD greenMask, DWORD bits) {
    // Finds the table entry with the given green mask and bit count. When several entries match,
    // the last one wins.
    int index = -1;
    for (int i = 0; i < TextureFormatCount; ++i)
      if (TextureFormatTable[i].dwGBitMask == greenMask &&
          TextureFormatTable[i].dwRGBBitCount == bits)
        index = i;
    EXPECT_GE(index, 0) << "format not listed";
    RenderSettings.SelectedTextureFormat = static_cast<int8_t>(index);
    TextureEntry* entry =
        test.AddTexture("t", width, height, [texel](uint32_t, uint32_t) { return texel; });
    UploadTextures(&test.scene);
    return entry;
  }

  // Levels of the chain below the top, walked as FillMipChain walks them.
  static int LowerLevels(IDirectDrawSurface7* surface) {
    int levels = 0;
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* level = surface;
    IDirectDrawSurface7* next = nullptr;
    // Each successful GetAttachedSurface adds a reference to the level it returns. Every level
    // below the top is therefore released once the next has been fetched. The top belongs to the
    // caller and is not released.
    while (SUCCEEDED(level->GetAttachedSurface(&caps, &next))) {
      ++levels;
      if (level != surface) level->Release();
      level = next;
    }
    if (level != surface) level->Release();
    return levels;
  }

  // The first texel of the surface's top level (or of its n-th lower level).
  static uint32_t FirstTexel(IDirectDrawSurface7* surface, uint32_t bytes) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // Locks the whole surface and waits while it is busy. Copying `bytes` bytes into a zeroed
    // value reads a 24-bit B, G, R texel as 0xRRGGBB on a little-endian host.
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    uint32_t value = 0;
    std::memcpy(&value, desc.lpSurface, bytes);
    surface->Unlock(nullptr);
    return value;
  }
};

// The 16-bit expectations match ConvertPixels' results for the same texel. The 32-bit format takes
// the decoded texel as it is.
TEST_F(UploadTest, ConvertsIntoTheSelectedFormat) {
  BringUp();
  struct {
    DWORD green, bits;
    uint32_t expected;
  } cases[] = {
      {0x7E0, 16, 0xFC08},
      {0x3E0, 16, 0x7E08},
      {0xFF00, 24, 0xFF8040},
      {0xFF00, 32, 0x00FF8040},  // copied unchanged
  };
  for (const auto& c : cases) {
    TestScene test;
    TextureEntry* entry = Upload(test, 8, 8, 0x00FF8040, c.green, c.bits);
    ASSERT_NE(entry->surface, nullptr);
    // bits / 8 is the texel size in bytes: 2, 3 or 4.
    EXPECT_EQ(FirstTexel(entry->surface, c.bits / 8), c.expected) << std::hex << c.green;
  }
}

// With mipmaps on, the lower-level count is MipLevelCount - 1: 256 x 256 gives 5, 256 x 64 gives
// 3, and 8 x 8 gives 0. A 4 x 4 picture has no chain at all. With mipmaps off there is none
// either.
TEST_F(UploadTest, MipChainLengthsAndFilledLevels) {
  struct {
    uint16_t width, height;
    uint32_t useMipMaps;
    int lowerLevels;
  } cases[] = {
      {256, 256, 1, 5}, {256, 64, 1, 3}, {8, 8, 1, 0}, {4, 4, 1, 0}, {256, 256, 0, 0},
  };
  BringUp();
  for (const auto& c : cases) {
    RenderSettings.UseMipMaps = c.useMipMaps;
    TestScene test;
    TextureEntry* entry = Upload(test, c.width, c.height, 0x00FFFFFF, 0x7E0, 16);
    ASSERT_NE(entry->surface, nullptr);
    EXPECT_EQ(LowerLevels(entry->surface), c.lowerLevels) << c.width << "x" << c.height;
    if (c.lowerLevels > 0) {
      DDSCAPS2 caps{};
      caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
      IDirectDrawSurface7* lower = nullptr;
      ASSERT_EQ(entry->surface->GetAttachedSurface(&caps, &lower), DD_OK);
      // White 5-6-5 stays 0xFFFF: each channel is at its maximum, so the average of four maxima
      // packs back to the maximum.
      EXPECT_EQ(FirstTexel(lower, 2), 0xFFFFu) << "white filters to white";
      lower->Release();
    }
  }
}

TEST_F(UploadTest, OtherTextureLayoutsAreRefused) {
  BringUp();
  TestScene test;
  test.AddTexture("x444", 8, 8, [](uint32_t, uint32_t) { return 0u; });
  // A4R4G4B4: the device samples it, but the upload has no conversion for it.
  TextureFormatTable[0] = DDPIXELFORMAT{sizeof(DDPIXELFORMAT),
                                        DDPF_RGB | DDPF_ALPHAPIXELS,
                                        0,
                                        {16},
                                        {0xF00},
                                        {0xF0},
                                        {0xF},
                                        {0xF000}};
  RenderSettings.SelectedTextureFormat = 0;
  ProcessEndCatcher catcher;
  EXPECT_THROW(UploadTextures(&test.scene), ProcessEnded);
  EXPECT_STREQ(catcher.fields.debugText, "Texture format not supported!");
  EXPECT_STREQ(catcher.fields.detailsText, "Try to select other format");
}

}  // namespace
