// Screen-space overlay quads, drawn headless over a known frame.
#include "engine/render/overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/materials/upload.h"
#include "platform/gfx/gfx_counters.h"
#include "tests/render/test_scene.h"
#include "tests/support/display_fixture.h"

namespace {

// Each test starts from BringUp with nearest-point filtering and no mip maps, so a sampled pixel
// lands on a single texel; tests that need other filtering change RenderSettings themselves.
class OverlayTest : public DisplayTest {
 protected:
  void SetUp() override {
    BringUp();
    RenderSettings.FilterMethod = 1;  // nearest point: crisp edges between texels
    RenderSettings.UseMipMaps = 0;
  }

  // A frame of one colour with the device as a scene event leaves it for overlays.
  void BeginFrame(uint32_t color) {
    // Restoring InitialStates before every frame keeps states left by an earlier case from shaping
    // the next one, so whatever a test reads after EndFrame comes from its own draws.
    EngineDevice->ApplyStateBlock(InitialStates);
    EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
    ASSERT_EQ(EngineDevice->BeginScene(), D3D_OK);
  }
  void EndFrame() {
    EngineDevice->EndScene();
    // Pixel, PixelAt and pixels_ look at the frame read back here.
    ReadBack();
  }

  // A 64 x 64 picture, left half red and right half green, uploaded.
  TextureEntry* Halves() {
    // Texels with x below 32 are red, so u in [0, 0.5) samples red and u in [0.5, 1) samples
    // green.
    TextureEntry* entry = scene_.AddTexture(
        "halves", 64, 64, [](uint32_t x, uint32_t) { return x < 32 ? 0xFF0000u : 0x00FF00u; });
    UploadTextures(&scene_.scene);
    return entry;
  }

  TestScene scene_;
};

TEST_F(OverlayTest, ColorQuadCoversTheViewportAndPlacesBars) {
  BeginFrame(0x000000);
  // Quads are given as a centre and half extents in the -1..1 viewport, so (0, 0, 1, 1) covers
  // every pixel; next come alpha, then red, green and blue, then the source and destination blend
  // factors.
  DrawColorQuad(0, 0, 1, 1, 1, 1, 1, 1, D3DBLEND_ONE, D3DBLEND_ZERO);
  // A centre at 0.9 with a half height of 0.05 spans 0.85 to 0.95 of the -1..1 range, which gives
  // the percentages below.
  DrawColorQuad(0, 0.9f, 1, 0.05f, 1, 1, 0, 0, D3DBLEND_ONE, D3DBLEND_ZERO);
  EndFrame();
  for (auto [x, y] : {std::pair{0u, 0u}, {319u, 0u}, {0u, 239u}, {319u, 239u}, {160u, 120u}})
    EXPECT_TRUE(NearColor(Pixel(x, y), 255, 255, 255)) << x << "," << y;
  // The bar runs from 92.5 % to 97.5 % of the height from the bottom: rows 6 to 18 from the top.
  for (uint32_t x : {0u, 160u, 319u}) {
    // Rows 7 and 17 sit one row inside the bar and rows 4 and 20 two rows outside it, so rounding
    // at the edges cannot flip a check.
    EXPECT_TRUE(NearColor(Pixel(x, 7), 255, 0, 0)) << x;
    EXPECT_TRUE(NearColor(Pixel(x, 17), 255, 0, 0)) << x;
    EXPECT_TRUE(NearColor(Pixel(x, 4), 255, 255, 255)) << x;
    EXPECT_TRUE(NearColor(Pixel(x, 20), 255, 255, 255)) << x;
  }
}

// The quad is white over (10, 100, 200). Inversion gives 255 minus each channel, (245, 155, 55).
// Half alpha gives 127.5 plus half the background, 132.5, 177.5 and 227.5. Additive saturates at
// 255, and alpha 0 with ZERO leaves black.
TEST_F(OverlayTest, BlendFactorsPassThrough) {
  struct {
    const char* name;
    float alpha;
    DWORD src, dest;
    Rgba expected;
  } cases[] = {
      {"inversion", 1.0f, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, {245, 155, 55, 0}},
      {"transparency", 0.5f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, {132, 177, 227, 0}},
      {"additive", 1.0f, D3DBLEND_ONE, D3DBLEND_ONE, {255, 255, 255, 0}},
      {"darkened replace", 0.0f, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    BeginFrame(0x0A64C8);  // (10, 100, 200)
    DrawColorQuad(0, 0, 1, 1, c.alpha, 1, 1, 1, c.src, c.dest);
    EndFrame();
    EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), c.expected.r, c.expected.g, c.expected.b)) << c.name;
  }
  // Starting at TRUE and 0 makes the checks fail if GetRenderState writes nothing; after the last
  // quad, blending must be off and the depth compare LESSEQUAL.
  DWORD blending = TRUE, zfunc = 0;
  EngineDevice->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blending);
  EngineDevice->GetRenderState(D3DRENDERSTATE_ZFUNC, &zfunc);
  EXPECT_EQ(blending, FALSE);
  EXPECT_EQ(zfunc, DWORD{D3DCMP_LESSEQUAL});
}

// The texel values carry no bits above 0xFFFFFF, yet at quad alpha 1 with SRCALPHA both halves
// show at full strength, and at alpha 0 the result is black.
TEST_F(OverlayTest, TexturedQuadAlphaIsTheQuadsNotThePictures) {
  TextureEntry* picture = Halves();
  BeginFrame(0x0000FF);
  DrawTextureQuad(0, 0, 1, 1, picture, 0.0f, 0, 0, D3DBLEND_SRCALPHA, D3DBLEND_ZERO);
  EndFrame();
  EXPECT_TRUE(NearColor(PixelAt(0.25f, 0.5f), 0, 0, 0));

  BeginFrame(0x0000FF);
  DrawTextureQuad(0, 0, 1, 1, picture, 1.0f, 0, 0, D3DBLEND_SRCALPHA, D3DBLEND_ZERO);
  EndFrame();
  EXPECT_TRUE(NearColor(PixelAt(0.25f, 0.5f), 255, 0, 0));
  EXPECT_TRUE(NearColor(PixelAt(0.75f, 0.5f), 0, 255, 0));
}

// The two numbers after alpha are offsets in u and v, so a pixel at x samples u = x + 0.25. At x =
// 0.93 that is u = 1.18, which wraps to 0.18 (red) or clamps to the right edge (green).
TEST_F(OverlayTest, OffsetWrapsUnlessClampedAndTintsEx) {
  TextureEntry* picture = Halves();
  struct {
    const char* name;
    DWORD clampU;
    Rgba rightEdge;  // the quad's right eighth shows u in [1.125, 1.25)
  } cases[] = {{"wrapped", 0, {255, 0, 0, 0}}, {"clamped", 1, {0, 255, 0, 0}}};
  for (const auto& c : cases) {
    BeginFrame(0x000000);
    DrawTextureQuadEx(0, 0, 1, 1, picture, 1.0f, 0.25f, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 1, 1,
                      c.clampU, 0);
    EndFrame();
    EXPECT_TRUE(NearColor(PixelAt(0.93f, 0.5f), c.rightEdge.r, c.rightEdge.g, c.rightEdge.b))
        << c.name;
    // The picture moved left by a quarter: red now ends at a quarter of the width.
    EXPECT_TRUE(NearColor(PixelAt(0.2f, 0.5f), 255, 0, 0)) << c.name;
    EXPECT_TRUE(NearColor(PixelAt(0.3f, 0.5f), 0, 255, 0)) << c.name;
    // Both cases must find WRAP in both address modes afterwards, so a clamped quad must not leave
    // clamping set on stage 0.
    DWORD u = 0, v = 0;
    EngineDevice->GetTextureStageState(0, D3DTSS_ADDRESSU, &u);
    EngineDevice->GetTextureStageState(0, D3DTSS_ADDRESSV, &v);
    EXPECT_EQ(u, DWORD{D3DTADDRESS_WRAP}) << c.name;
    EXPECT_EQ(v, DWORD{D3DTADDRESS_WRAP}) << c.name;
  }
  BeginFrame(0x000000);
  // The three numbers after the blend factors tint red, green and blue, and the last two switch
  // clamping in u and v; red is halved here, 255 × 0.5 = 127.5, near 128.
  DrawTextureQuadEx(0, 0, 1, 1, picture, 1.0f, 0, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 0.5f, 1, 1, 0, 0);
  EndFrame();
  EXPECT_TRUE(NearColor(PixelAt(0.25f, 0.5f), 128, 0, 0));  // red tinted by half red
}

// FilterMethod 0, 1 and 2 pick linear, point and anisotropic. The mip filter is NONE whenever
// UseMipMaps is 0, and otherwise LINEAR or POINT according to BlendMipMaps.
TEST_F(OverlayTest, TextureFilterStatesFollowTheSettings) {
  struct {
    uint32_t filter, useMips, blendMips;
    DWORD mag, min, mip;
  } cases[] = {
      {0, 1, 0, D3DTFG_LINEAR, D3DTFN_LINEAR, D3DTFP_POINT},
      {1, 1, 1, D3DTFG_POINT, D3DTFN_POINT, D3DTFP_LINEAR},
      {2, 0, 1, D3DTFG_ANISOTROPIC, D3DTFN_ANISOTROPIC, D3DTFP_NONE},
      {7, 0, 0, D3DTFG_POINT, D3DTFN_POINT, D3DTFP_NONE},  // any other value is nearest point
  };
  for (const auto& c : cases) {
    RenderSettings.FilterMethod = c.filter;
    RenderSettings.UseMipMaps = c.useMips;
    RenderSettings.BlendMipMaps = c.blendMips;
    // The argument is the texture stage: the states are read back from stage 1.
    ApplyTextureFilter(1);
    DWORD mag = 0, min = 0, mip = 0;
    EngineDevice->GetTextureStageState(1, D3DTSS_MAGFILTER, &mag);
    EngineDevice->GetTextureStageState(1, D3DTSS_MINFILTER, &min);
    EngineDevice->GetTextureStageState(1, D3DTSS_MIPFILTER, &mip);
    EXPECT_EQ(mag, c.mag) << c.filter;
    EXPECT_EQ(min, c.min) << c.filter;
    EXPECT_EQ(mip, c.mip) << c.filter;
  }
}

// Fragments written by the frames between marks, by tag (OpenGL 3.3 only).
struct FragmentTally {
  uint64_t byTag[2] = {};
  static void Take(void* user, uint32_t tag, uint64_t fragments) {
    // Tags other than 0 and 1 are dropped; counts add up because several calls can report for the
    // same tag.
    if (tag < 2) static_cast<FragmentTally*>(user)->byTag[tag] += fragments;
  }
};

// Black texels, whether added (SRCALPHA, ONE) or screened (ONE, INVSRCCOLOR), leave the frame as
// it was, so skipping them must give the same picture as drawing them.
TEST_F(OverlayTest, BlackAroundAPictureIsLeftUndrawn) {
  RenderSettings.FilterMethod = 0;  // linear, with blended mip levels: the widest footprints
  RenderSettings.UseMipMaps = 1;
  RenderSettings.BlendMipMaps = 1;
  // Black but for a block off the middle, texels 20..35 across and 28..43 down.
  TextureEntry* picture = scene_.AddTexture("block", 64, 64, [](uint32_t x, uint32_t y) {
    // Each channel of the block stays within its byte and above zero. At (35, 43), red is 0x30 +
    // 70 + 43 = 161, green 0x20 + 35 + 86 = 153 and blue 0x10 + 35 + 129 = 180.
    return x >= 20 && x <= 35 && y >= 28 && y <= 43 ? 0x302010u + x * 0x020101u + y * 0x010203u
                                                    : 0u;
  });
  UploadTextures(&scene_.scene);
  struct {
    const char* name;
    float x, y, halfWidth, halfHeight;
    DWORD src, dest;
    bool cut;  // magnified: only the block's part of the quad is drawn (minified, the mip
               // levels decide)
  } cases[] = {
      {"added, whole screen", 0, 0, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, true},
      {"screened, whole screen", 0, 0, 1, 1, D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR, true},
      {"added, minified", 0.3f, -0.2f, 0.1f, 0.15f, D3DBLEND_SRCALPHA, D3DBLEND_ONE, false},
  };
  for (const auto& c : cases) {
    // Shifted by one whole repeat the picture wraps onto itself, drawn whole.
    FragmentTally fragments;
    // The fragment tallies are checked only when this reports true.
    const bool counting = GfxStartFragmentCount();
    std::vector<uint8_t> frames[2];
    // The frame offset by 1 in u and v is drawn first and tallied under tag 1, the unshifted one
    // under tag 0; with wrap addressing both show the same picture.
    for (int shifted = 1; shifted >= 0; --shifted) {
      BeginFrame(0x405060);
      DrawTextureQuadEx(c.x, c.y, c.halfWidth, c.halfHeight, picture, 0.8f, shifted, shifted, c.src,
                        c.dest, 1, 0.9f, 0.8f, FALSE, FALSE);
      EndFrame();
      frames[shifted] = pixels_;
      GfxMarkFragmentCount(shifted, &FragmentTally::Take, &fragments);
    }
    GfxFinishFragmentCount(&FragmentTally::Take, &fragments);
    int largest = 0;
    for (size_t i = 0; i < frames[0].size(); ++i)
      largest = std::max(largest, std::abs(frames[0][i] - frames[1][i]));
    // One step of difference per byte is allowed between the two frames.
    EXPECT_LE(largest, 1) << c.name;
    // At 5 % across, a whole-screen quad samples black texels and the minified quad lies
    // elsewhere, so the background 0x405060 must remain.
    EXPECT_TRUE(NearColor(PixelAt(0.05f, 0.05f), 0x40, 0x50, 0x60, 0)) << c.name;
    if (counting) {
      EXPECT_LE(fragments.byTag[0], fragments.byTag[1]) << c.name;
      if (c.cut) {
        // The block is 16 of 64 texels each way, a sixteenth of the screen or 4800 pixels, so the
        // cut draw must skip more than 38400 of the 76800 fragments.
        EXPECT_GT(fragments.byTag[1] - fragments.byTag[0], 320u * 240u / 2) << c.name;
      }
    }
    // The world transform is left as the whole quad's.
    D3DMATRIX world{};
    EngineDevice->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    // Scale holds the half extents and translation holds the centre, e.g. 0.1, 0.15, 0.3 and -0.2
    // for the minified case.
    EXPECT_EQ(world._11, c.halfWidth) << c.name;
    EXPECT_EQ(world._22, c.halfHeight) << c.name;
    EXPECT_EQ(world._41, c.x) << c.name;
    EXPECT_EQ(world._42, c.y) << c.name;
  }
}

TEST_F(OverlayTest, QuadsThatCannotChangeTheFrameAreNotDrawn) {
  TextureEntry* picture = Halves();
  FragmentTally fragments;
  const bool counting = GfxStartFragmentCount();
  BeginFrame(0x405060);
  // Alpha -0.4 here, an added textured quad at alpha 0 and an added black quad cannot change any
  // pixel, so with counting on, tag 0 must see no fragments.
  DrawColorQuad(0, 0, 1, 1, -0.4f, 1, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  DrawTextureQuad(0, 0, 1, 1, picture, 0.0f, 0.3f, 0, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  DrawColorQuad(0, 0, 1, 1, 1, 0, 0, 0, D3DBLEND_ONE, D3DBLEND_ONE);
  EndFrame();
  GfxMarkFragmentCount(0, &FragmentTally::Take, &fragments);
  for (auto [fx, fy] : {std::pair{0.1f, 0.1f}, {0.5f, 0.5f}, {0.9f, 0.8f}})
    EXPECT_TRUE(NearColor(PixelAt(fx, fy), 0x40, 0x50, 0x60, 0)) << fx << "," << fy;
  // Half a quad's alpha does change it.
  BeginFrame(0x405060);
  DrawColorQuad(0, 0, 1, 1, 0.5f, 1, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  EndFrame();
  GfxMarkFragmentCount(1, &FragmentTally::Take, &fragments);
  GfxFinishFragmentCount(&FragmentTally::Take, &fragments);
  // Half white over (0x40, 0x50, 0x60) gives 127.5 plus 32, 40 and 48, that is 159.5, 167.5 and
  // 175.5, near 0xA0, 0xA8 and 0xB0.
  EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), 0xA0, 0xA8, 0xB0));
  if (counting) {
    EXPECT_EQ(fragments.byTag[0], 0u);
    // The half-alpha quad covers all 320 × 240 pixels.
    EXPECT_EQ(fragments.byTag[1], 320u * 240u);
  }
}

}  // namespace
