// Dithering: with D3DRENDERSTATE_DITHERENABLE a 16-bit target (the screen's
// back buffer or a render texture) gets a 4 x 4 ordered pattern of the two
// nearest 5-6-5 steps; without it, or on a 32-bit target, colours are written
// as they are.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/gfx/gfx_test_helpers.h"

using namespace gfxtest;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 16;

// Largest step of red, green and blue in 5-6-5.
constexpr int kSteps[3] = {31, 63, 31};

struct TargetCase {
  const char* name;
  bool screen;  // the back buffer of a display mode; else a render texture
  DWORD bpp;
};
const TargetCase kSixteenBit[] = {{"16-bit screen", true, 16},
                                  {"16-bit render texture", false, 16}};

DDPIXELFORMAT Format(DWORD bpp) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_RGB;
  pf.dwRGBBitCount = bpp;
  if (bpp == 16) {
    pf.dwRBitMask = 0xF800;
    pf.dwGBitMask = 0x07E0;
    pf.dwBBitMask = 0x001F;
  } else {
    pf.dwRBitMask = 0xFF0000;
    pf.dwGBitMask = 0x00FF00;
    pf.dwBBitMask = 0x0000FF;
  }
  return pf;
}

// How a flat area is laid over the black target: opaque, or blended with
// the area's alpha.
struct Layer {
  const char* name;
  float alpha;
  DWORD srcBlend, destBlend;  // 0: blending off
};
const Layer kLayers[] = {{"opaque", 1.0f, 0, 0},
                         {"alpha 1/2", 0.5f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                         {"alpha 1/4", 0.25f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                         {"alpha 3/4", 0.75f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                         {"added", 1.0f, D3DBLEND_ONE, D3DBLEND_ONE}};

// A device drawing into a kWidth x kHeight area of the target the case names:
// a display mode's back buffer, or a render texture set as the target of a
// device made on an offscreen surface. No depth test; lighting off: vertex
// colours show.
class DitherTarget {
 public:
  bool Make(const TargetCase& c) {
    if (c.screen) {
      if (!MakeDisplayDevice(&t_, 320, 240, c.bpp)) return false;
      target_ = t_.target;
    } else {
      if (!MakeOffscreenDevice(&t_, kWidth, kHeight, false)) return false;
      DDSURFACEDESC2 d{};
      d.dwSize = sizeof(d);
      d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
      d.dwWidth = kWidth;
      d.dwHeight = kHeight;
      d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE;
      d.ddpfPixelFormat = Format(c.bpp);
      if (FAILED(t_.dd->CreateSurface(&d, &texture_, nullptr))) return false;
      if (FAILED(t_.device->SetRenderTarget(texture_, 0))) return false;
      target_ = texture_;
    }
    D3DVIEWPORT7 vp{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    return SUCCEEDED(t_.device->SetViewport(&vp)) &&
           SUCCEEDED(t_.device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE)) &&
           SUCCEEDED(t_.device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE));
  }
  ~DitherTarget() {
    if (texture_) texture_->Release();
  }

  // A full-viewport quad, colour `left` on its left edge and `right` on its right.
  Frame Draw(bool dither, D3DCOLOR left, D3DCOLOR right) {
    IDirect3DDevice7* dev = t_.device;
    dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, dither ? TRUE : FALSE);
    const VertexColor strip[4] = {
        {-1, -1, 0.5f, left}, {-1, 1, 0.5f, left}, {1, -1, 0.5f, right}, {1, 1, 0.5f, right}};
    dev->BeginScene();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    EXPECT_EQ(
        dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, kFvfColor, const_cast<VertexColor*>(strip), 4, 0),
        D3D_OK);
    dev->EndScene();
    return ReadBack(target_);
  }

  // A flat colour given in floats, drawn as the engine draws its 2D quads:
  // an untextured quad lit only by the emissive material.
  // Clears the area (or `rect` inside it, after clearing all to black).
  Frame Clear(bool dither, D3DCOLOR colour, D3DRECT* rect = nullptr) {
    IDirect3DDevice7* dev = t_.device;
    dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, dither ? TRUE : FALSE);
    dev->BeginScene();
    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    if (rect)
      EXPECT_EQ(dev->Clear(1, rect, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
    else
      EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
    dev->EndScene();
    return ReadBack(target_);
  }

  // A flat grey `level` (0..255) drawn over black as `layer` says: alpha
  // from the material's diffuse alpha, blended as given. States are put back.
  Frame DrawLayer(bool dither, int level, const Layer& layer) {
    IDirect3DDevice7* dev = t_.device;
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    if (layer.srcBlend) {
      dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
      dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, layer.srcBlend);
      dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, layer.destBlend);
    }
    const float v = level / 255.0f;
    const Frame f = DrawMaterial(dither, EmissiveMaterial(v, v, v, layer.alpha));
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    return f;
  }

  // `states` may set more states for this draw; they stay set.
  Frame DrawFlat(bool dither, const float rgb[3], void (*states)(IDirect3DDevice7*) = nullptr) {
    if (states) states(t_.device);
    return DrawMaterial(dither, EmissiveMaterial(rgb[0], rgb[1], rgb[2]));
  }

 private:
  // A full-viewport quad lit only by the material's emissive colour, over black.
  Frame DrawMaterial(bool dither, D3DMATERIAL7 m) {
    IDirect3DDevice7* dev = t_.device;
    dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, dither ? TRUE : FALSE);
    dev->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    dev->SetMaterial(&m);
    Vertex112 q[4];
    FullQuad(q);
    dev->BeginScene();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, kFvf112, q, 4, 0), D3D_OK);
    dev->EndScene();
    dev->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    return ReadBack(target_);
  }

  TestDevice t_;
  IDirectDrawSurface7* texture_ = nullptr;
  IDirectDrawSurface7* target_ = nullptr;
};

// Channel c (0 red, 1 green, 2 blue) of a pixel as read back, 0..255.
int Channel(const Frame& f, int x, int y, int c) {
  return static_cast<int>((f.At(x, y) >> (16 - 8 * c)) & 0xFF);
}

// The same channel in 5-6-5 steps (the read-back expands each step to 8 bits).
int Step(const Frame& f, int x, int y, int c) {
  return static_cast<int>(std::lround(Channel(f, x, y, c) * kSteps[c] / 255.0));
}

// The 8-bit value a step of channel c reads back as: its bits repeated
// below themselves (n << 3 | n >> 2 for five bits).
int ReadBackOf(int step, int c) {
  return c == 1 ? step << 2 | step >> 4 : step << 3 | step >> 2;
}

// One 5-6-5 step of channel c in 0..255 units.
double StepSize(int c) {
  return 255.0 / kSteps[c];
}

double BlockMean(const Frame& f, int bx, int by, int c) {
  double sum = 0;
  for (int y = by; y < by + 4; ++y)
    for (int x = bx; x < bx + 4; ++x) sum += Channel(f, x, y, c);
  return sum / 16.0;
}

// A quarter of a step or less from one pixel to the next in every channel:
// with the pattern's thresholds, neighbours stay within one step.
constexpr D3DCOLOR kLeft = 0x00183050, kRight = 0x009870D0;

// The gradient on a 32-bit render texture: the true colours. False when no
// device can be made.
bool DrawReference(Frame* out) {
  DitherTarget t32;
  if (!t32.Make({"32-bit render texture", false, 32})) return false;
  *out = t32.Draw(false, kLeft, kRight);
  return true;
}

}  // namespace

TEST(GfxDither, GradientAtSixteenBitsIsAnOrderedPatternWhoseBlocksAverageTheTrueColour) {
  Frame reference;
  GFX_DEVICE_OR_SKIP(DrawReference(&reference));
  for (const TargetCase& target : kSixteenBit) {
    SCOPED_TRACE(target.name);
    DitherTarget t;
    GFX_DEVICE_OR_SKIP(t.Make(target));
    const Frame f = t.Draw(true, kLeft, kRight);
    ASSERT_FALSE(f.rgba.empty());
    int patterned = 0;  // pixels whose value differs from the one above or left of them
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "channel " << c);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          // Colour is constant down a column, so the pattern repeats every 4 rows.
          ASSERT_EQ(Channel(f, x, y, c), Channel(f, x, y % 4, c)) << "at " << x << "," << y;
          // Every pixel is one of the two steps around the true colour.
          ASSERT_LE(std::abs(Channel(f, x, y, c) - Channel(reference, x, y, c)), StepSize(c) + 1)
              << "at " << x << "," << y;
          if (x > 0) {
            const int d = std::abs(Step(f, x, y, c) - Step(f, x - 1, y, c));
            ASSERT_LE(d, 1) << "neighbours at " << x << "," << y;
            patterned += d;
          }
          if (y > 0) patterned += Step(f, x, y, c) != Step(f, x, y - 1, c);
        }
      for (int by = 0; by < kHeight; by += 4)
        for (int bx = 0; bx < kWidth; bx += 4)
          EXPECT_NEAR(BlockMean(f, bx, by, c), BlockMean(reference, bx, by, c), StepSize(c) / 2)
              << "block at " << bx << "," << by;
    }
    // Without a pattern the gradient changes only where it crosses a step
    // (16 times a row and channel: 768 in all); the pattern changes about
    // every other neighbour.
    EXPECT_GT(patterned, 3 * kWidth * kHeight / 2);
  }
}

TEST(GfxDither, FlatColourBetweenTwoStepsBecomesTheBayerMixOfBoth) {
  // Each channel sits a quarter, a half or three quarters of the way from
  // one 5-6-5 step to the next, as they read back: that share of every
  // 4 x 4 block shows the upper step, the same in every block.
  const double fractions[] = {0.25, 0.5, 0.75};
  const int base[3] = {16, 40, 9};
  for (const TargetCase& target : kSixteenBit) {
    SCOPED_TRACE(target.name);
    DitherTarget t;
    GFX_DEVICE_OR_SKIP(t.Make(target));
    for (double frac : fractions) {
      SCOPED_TRACE(testing::Message() << "fraction " << frac);
      float rgb[3];
      for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<float>(
            (ReadBackOf(base[c], c) * (1 - frac) + ReadBackOf(base[c] + 1, c) * frac) / 255);
      const Frame f = t.DrawFlat(true, rgb);
      ASSERT_FALSE(f.rgba.empty());
      for (int c = 0; c < 3; ++c) {
        int upperInFirstBlock = 0;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            const int s = Step(f, x, y, c);
            ASSERT_TRUE(s == base[c] || s == base[c] + 1)
                << "channel " << c << " step " << s << " at " << x << "," << y;
            ASSERT_EQ(s, Step(f, x % 4, y % 4, c))
                << "4 x 4 periodic; channel " << c << " at " << x << "," << y;
            if (x < 4 && y < 4) upperInFirstBlock += s - base[c];
          }
        EXPECT_EQ(upperInFirstBlock, static_cast<int>(frac * 16)) << "channel " << c;
      }
      if (frac == 0.5) {
        // Half way: the Bayer pattern is a checkerboard, every neighbour one step away.
        for (int x = 1; x < kWidth; ++x)
          EXPECT_EQ(std::abs(Step(f, x, 0, 0) - Step(f, x - 1, 0, 0)), 1) << x;
      }
      // Without dithering the whole quad is one of the two steps.
      const Frame plain = t.DrawFlat(false, rgb);
      for (int c = 0; c < 3; ++c) {
        const int s = Step(plain, 0, 0, c);
        EXPECT_TRUE(s == base[c] || s == base[c] + 1) << "channel " << c;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) ASSERT_EQ(Step(plain, x, y, c), s) << "channel " << c;
      }
    }
  }
}

TEST(GfxDither, WithoutTheStateSixteenBitsIsPlainQuantisation) {
  Frame reference;
  GFX_DEVICE_OR_SKIP(DrawReference(&reference));
  for (const TargetCase& target : kSixteenBit) {
    SCOPED_TRACE(target.name);
    DitherTarget t;
    GFX_DEVICE_OR_SKIP(t.Make(target));
    const Frame f = t.Draw(false, kLeft, kRight);
    ASSERT_FALSE(f.rgba.empty());
    for (int c = 0; c < 3; ++c)
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          ASSERT_EQ(Channel(f, x, y, c), Channel(f, x, 0, c))
              << "no pattern; channel " << c << " at " << x << "," << y;
          // The step the target's storage picks (below, or the nearest).
          ASSERT_LE(std::abs(Channel(f, x, y, c) - Channel(reference, x, y, c)), StepSize(c) + 1)
              << "channel " << c << " at " << x << "," << y;
        }
    // Left to right the colour only rises, one step at a time.
    for (int c = 0; c < 3; ++c)
      for (int x = 1; x < kWidth; ++x) {
        const int d = Step(f, x, 0, c) - Step(f, x - 1, 0, c);
        ASSERT_TRUE(d == 0 || d == 1) << "channel " << c << " at " << x;
      }
  }
}

TEST(GfxDither, ThirtyTwoBitTargetsAreTheSameToTheBitWithOrWithoutTheState) {
  for (const TargetCase& target :
       {TargetCase{"32-bit screen", true, 32}, TargetCase{"32-bit render texture", false, 32}}) {
    SCOPED_TRACE(target.name);
    DitherTarget t;
    GFX_DEVICE_OR_SKIP(t.Make(target));
    const Frame off = t.Draw(false, kLeft, kRight);
    const Frame on = t.Draw(true, kLeft, kRight);
    ASSERT_FALSE(off.rgba.empty());
    EXPECT_EQ(on.rgba, off.rgba);
    const float grey[3] = {0.3f, 0.5f, 0.7f};
    EXPECT_EQ(t.DrawFlat(true, grey).rgba, t.DrawFlat(false, grey).rgba);
  }
}

// Dithering is one more step at the end of every pipeline shape: with the
// alpha test, fog and the specular sum in the same program it still compiles
// and draws the same pattern.
TEST(GfxDither, CombinesWithAlphaTestFogAndSpecular) {
  DitherTarget t;
  GFX_DEVICE_OR_SKIP(t.Make(kSixteenBit[1]));
  const float colour[3] = {16.5f / 31, 32.5f / 63, 8.5f / 31};
  const Frame plain = t.DrawFlat(true, colour);
  ASSERT_FALSE(plain.rgba.empty());
  const Frame combined = t.DrawFlat(true, colour, [](IDirect3DDevice7* dev) {
    dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    dev->SetRenderState(D3DRENDERSTATE_ALPHAREF, 1);
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(100.0f));  // nearer than the fog: no fog
    dev->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(200.0f));
    dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);  // no light: nothing added
  });
  EXPECT_EQ(combined.rgba, plain.rgba);
}

// With the state, clearing a 16-bit target writes the same pattern a flat
// quad of the colour does (so a cleared sky and the fog fading into it
// meet without a seam), and only inside the rectangle cleared; without it,
// one flat step.
TEST(GfxDither, ClearOfASixteenBitTargetFollowsTheState) {
  const D3DCOLOR colour = 0x00885B65;
  const float rgb[3] = {0x88 / 255.0f, 0x5B / 255.0f, 0x65 / 255.0f};
  for (const TargetCase& target : kSixteenBit) {
    SCOPED_TRACE(target.name);
    DitherTarget t;
    GFX_DEVICE_OR_SKIP(t.Make(target));
    const Frame drawn = t.DrawFlat(true, rgb);
    const Frame cleared = t.Clear(true, colour);
    ASSERT_FALSE(drawn.rgba.empty());
    EXPECT_EQ(cleared.rgba, drawn.rgba);
    EXPECT_NE(drawn.At(0, 0), drawn.At(1, 0)) << "the colour lies between steps: a pattern";
    D3DRECT rect{8, 4, 24, 12};
    const Frame part = t.Clear(true, colour, &rect);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool inside = x >= 8 && x < 24 && y >= 4 && y < 12;
        ASSERT_EQ(part.At(x, y) & 0xFFFFFF, inside ? drawn.At(x, y) & 0xFFFFFF : 0u)
            << x << "," << y;
      }
    const Frame flat = t.Clear(false, colour);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(flat.At(x, y), flat.At(0, 0)) << x << "," << y;
  }
}

// A flat area at 16 bits, dithered, keeps the mean of its 32-bit colour at
// every level, the darkest steps included, drawn opaque or blended over
// black: the pattern mixes the two steps around the colour that lands in the
// target, not around the colour before blending.
TEST(GfxDither, FlatAreaKeepsItsThirtyTwoBitMeanAtEveryLevel) {
  DitherTarget t32;
  GFX_DEVICE_OR_SKIP(t32.Make({"32-bit render texture", false, 32}));
  for (const TargetCase& target : kSixteenBit) {
    SCOPED_TRACE(target.name);
    DitherTarget t;
    GFX_DEVICE_OR_SKIP(t.Make(target));
    for (const Layer& layer : kLayers) {
      SCOPED_TRACE(layer.name);
      std::string darkest;
      for (int level = 0; level < 256; ++level) {
        // A translucent layer over black lands at most `alpha` x 255; the
        // top step below that is out of its reach (a source above 1 would be
        // needed to round up to it), so its last two steps are left out.
        if (layer.alpha < 1 && (level + 1) * layer.alpha > 255 * layer.alpha - 2 * StepSize(0))
          continue;
        const Frame f = t.DrawLayer(true, level, layer),
                    reference = t32.DrawLayer(false, level, layer);
        ASSERT_FALSE(f.rgba.empty());
        for (int c = 0; c < 3; ++c) {
          double sum = 0;
          for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) sum += Channel(f, x, y, c);
          const double mean = sum / (kWidth * kHeight);
          const int expected = Channel(reference, 0, 0, c);
          EXPECT_NEAR(mean, expected, 1.0) << "level " << level << ", channel " << c;
          if (level < 10 && c == 0)
            darkest += " " + std::to_string(expected) + ":" + std::to_string(mean).substr(0, 4);
        }
      }
      std::printf("[ means    ] %s, %s, 32:16 bits of the darkest ten levels (red):%s\n",
                  target.name, layer.name, darkest.c_str());
    }
  }
}
