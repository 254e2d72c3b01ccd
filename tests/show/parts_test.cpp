// Each part's 2D effects at chosen local times: the quads requested, in
// order, against the formulas' values (the scene itself renders for real).

#include <cmath>
#include <optional>

#include "demo/show/balls_event.h"
#include "demo/show/credits_event.h"
#include "demo/show/landscape_event.h"
#include "demo/show/last_action_event.h"
#include "demo/show/noise_random.h"
#include "demo/show/sss_event.h"
#include "demo/show/tunnel_event.h"
#include "demo/show/zoom_blur_event.h"
#include "platform/gfx/d3d.h"
#include "tests/show/show_fixture.h"

namespace {

// A sync time with all bits set tells a case to skip CallSync.
constexpr uint32_t kNoBeat = 0xFFFFFFFF;  // no sync before the frame

// The quads of `quads` that show one of `textures`.
std::vector<RecordedQuad> Showing(const std::vector<RecordedQuad>& quads,
                                  std::initializer_list<const TextureEntry*> textures) {
  // Quads keep the order in which they were requested. A quad is found once for each listed
  // texture it matches.
  std::vector<RecordedQuad> found;
  for (const RecordedQuad& q : quads)
    for (const TextureEntry* t : textures)
      if (q.texture == t) found.push_back(q);
  return found;
}

// Quads are compared field by field in this order: kind, centre x and y, half width and height,
// texture, alpha, u and v, source and destination blend, three tint channels, then U and V clamp.
RecordedQuad Textured(float x, float y, float hw, float hh, TextureEntry* texture, float alpha,
                      uint32_t src, uint32_t dest, float u = 0, float v = 0) {
  return {QuadKind::Texture, x, y, hw, hh, texture, alpha, u, v, src, dest, 1, 1, 1, 0, 0};
}
// One grey tint goes into all three channels. The u and v offsets stay 0.
RecordedQuad TexturedEx(float x, float y, float hw, float hh, TextureEntry* texture, float alpha,
                        uint32_t src, uint32_t dest, float tint, uint32_t clampU, uint32_t clampV) {
  return {QuadKind::TextureEx,
          x,
          y,
          hw,
          hh,
          texture,
          alpha,
          0,
          0,
          src,
          dest,
          tint,
          tint,
          tint,
          clampU,
          clampV};
}
// A plain colour quad has no texture, and its grey level is the tint.
RecordedQuad Colored(float x, float y, float hw, float hh, float alpha, float grey, uint32_t src,
                     uint32_t dest) {
  return {QuadKind::Color, x, y, hw, hh, nullptr, alpha, 0, 0, src, dest, grey, grey, grey, 0, 0};
}

using ShowParts = ShowFrameTest;

TEST_F(ShowParts, TunnelBannersSlideLeftAndPulseAgainstEachOther) {
  auto* tunnel = AddPrepared<TunnelEvent>(1);
  ASSERT_EQ(tunnel->scene.framesPerSecond, 25.0f);  // k = t / 4000 below
  // x1 falls by 0.5 a second from 11 and x2 by 1 a second from 22, so at 44000 ms they are 11 - 22
  // = -11 and 22 - 44 = -22. Both alphas add 0.5 |sin k| to a base of 0.5 and 0.1. At 10000 ms, k
  // is 2.5.
  struct {
    uint32_t t;
    float x1, alpha1, x2, alpha2;
  } cases[] = {
      {0, 11, 0.5f, 22, 0.1f},
      {10000, 6, 0.5f + 0.5f * std::sin(2.5f), 12, 0.1f + 0.5f * std::sin(2.5f)},
      {44000, -11, 0.5f + 0.5f * std::fabs(std::sin(11.0f)), -22,
       0.1f + 0.5f * std::fabs(std::sin(11.0f))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    // Only banner quads are compared, so the part's other layers do not affect this check.
    EXPECT_TRUE(SameQuads(Showing(Frame(tunnel, c.t), {tunnel->bannerTexture}),
                          {Textured(c.x1, 0.75f, 10, 0.2f, tunnel->bannerTexture, c.alpha1,
                                    D3DBLEND_SRCALPHA, D3DBLEND_ONE),
                           Textured(c.x2, 0.7f, 20, 0.4f, tunnel->bannerTexture, c.alpha2,
                                    D3DBLEND_SRCALPHA, D3DBLEND_ONE)}));
  }
}

TEST_F(ShowParts, TunnelLogoRisesAfter23SecondsAndZoomsOnTheBeat) {
  auto* tunnel = AddPrepared<TunnelEvent>(1);
  struct {
    uint32_t beat, t;
    std::optional<std::pair<float, float>> logoAndZoom;  // none: no logo quads
  } cases[] = {
      {kNoBeat, 23000, std::nullopt},
      {kNoBeat, 23500, {{0.70711f, 0}}},  // sin(pi / 4)
      {kNoBeat, 24000, {{1, 0}}},
      {30000, 30250, {{0.25f, 0.75f}}},
      {30000, 31000, {{1, 0}}},
      {23200, 23700, {{0.5f * 0.89101f, 0.5f * 0.89101f}}},  // half a beat under sin(0.35 pi)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "beat " << c.beat << ", t " << c.t);
    tunnel->Activate();
    // CallSync gives the part the beat time, as the music sync would.
    if (c.beat != kNoBeat) CallSync(app_, tunnel, &TunnelEvent::OnBeatSync, c.beat);
    std::vector<RecordedQuad> expected;
    if (c.logoAndZoom) {
      expected = {Textured(0, -0.3f, 1, 1, tunnel->logoTexture, c.logoAndZoom->first,
                           D3DBLEND_SRCALPHA, D3DBLEND_ONE),
                  Textured(0, -0.3f, 1, 1, tunnel->logoZoomTexture, c.logoAndZoom->second,
                           D3DBLEND_SRCALPHA, D3DBLEND_ONE)};
    }
    EXPECT_TRUE(SameQuads(
        Showing(Frame(tunnel, c.t), {tunnel->logoTexture, tunnel->logoZoomTexture}), expected));
  }
}

TEST_F(ShowParts, TunnelNoiseIsAFaintAddedLayerUntilItTakesOverAt38Seconds) {
  auto* tunnel = AddPrepared<TunnelEvent>(1);
  struct {
    uint32_t t;
    float alpha;
    uint32_t dest;
  } cases[] = {
      {0, 0.25f, D3DBLEND_ONE},
      {36999, 0.25f, D3DBLEND_ONE},
      {37500, 0.25f * 0.70739f, D3DBLEND_ONE},  // 0.25 cos(0.785)
      {38000, 0.25f * std::cos(1.57f), D3DBLEND_ONE},
      {38001, std::sin(0.000628318f), D3DBLEND_INVSRCALPHA},
      {40500, 1, D3DBLEND_INVSRCALPHA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    std::vector<RecordedQuad> noise = Showing(Frame(tunnel, c.t), {tunnel->noiseTexture});
    ASSERT_EQ(noise.size(), 1u);
    // u and v are copied from the quad drawn because they are random; only their range is checked
    // below.
    RecordedQuad expected = Textured(0, 0, 1, 1, tunnel->noiseTexture, c.alpha, D3DBLEND_SRCALPHA,
                                     c.dest, noise[0].u, noise[0].v);
    EXPECT_TRUE(SameQuad(noise[0], expected));
    EXPECT_TRUE(noise[0].u >= 0 && noise[0].u <= 1 && noise[0].v >= 0 && noise[0].v <= 1)
        << noise[0].u << ", " << noise[0].v;
  }
}

TEST_F(ShowParts, NoiseJumpsEveryFrameAndRepeatsAfterAReset) {
  auto* tunnel = AddPrepared<TunnelEvent>(1);
  // Each call draws a frame, and each frame draws new noise offsets from the generator's shared
  // state.
  auto offsets = [&] {
    RecordedQuad q = Showing(Frame(tunnel, 1000), {tunnel->noiseTexture}).at(0);
    return std::pair{q.u, q.v};
  };
  ResetNoiseRandom();
  const auto first = offsets(), second = offsets();
  EXPECT_NE(first, second);
  // After a reset the same sequence of offsets comes back, frame for frame.
  ResetNoiseRandom();
  EXPECT_EQ(offsets(), first);
  EXPECT_EQ(offsets(), second);
}

TEST(NoiseRandom, NumbersSpanZeroTo32767) {
  ResetNoiseRandom();
  uint32_t low = kNoiseRandomMax, high = 0;
  for (int i = 0; i < 10000; ++i) {
    const uint32_t n = NoiseRandom();
    ASSERT_LE(n, kNoiseRandomMax);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  // Over 10000 draws, the values must reach within 100 of both ends of the range.
  EXPECT_LT(low, 100u);
  EXPECT_GT(high, kNoiseRandomMax - 100);
}

TEST_F(ShowParts, LandscapeColumnBandAndTitleSwayingWithTheRows) {
  auto* land = AddPrepared<LandscapeEvent>(8);
  // The column quads do not change with the row. Only the two title quads below depend on it.
  const std::vector<RecordedQuad> column = {
      Textured(0.85f, 0, 0.166f, 1, land->gradientTexture, 1, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR),
      Textured(0.85f, 0, 0.166f, 1, land->stripTexture, 1, D3DBLEND_ONE, D3DBLEND_ONE, 0, 3),
      {QuadKind::TextureEx, 0.85f, 0, 0.166f, 10, land->sourceTexture, 1, 0, 0.2f, D3DBLEND_ONE,
       D3DBLEND_ONE, 1, 1, 1, 1, 0},
      Colored(0, 0.9f, 1, 0.05f, 0.25f, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA),
  };
  struct {
    float row, x, glow;
  } cases[] = {
      {0, 0, 0},
      {8, 0.5f, 1},
      {24, -0.5f, 1},
      {40, 0.5f, 1},
      {4, 0.5f * 0.35355f, 0.35355f},  // sin(pi / 4) cubed
      {20, -0.5f * 0.35355f, 0.35355f},
      {2.5f, 0.5f * 0.10475f, 0.10475f},  // rows with tenths
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // The row is set directly and the time stays at 10000, so only the row moves the title.
    app_->row = c.row;
    std::vector<RecordedQuad> expected = column;
    expected.push_back(Textured(c.x, 0.89f, 0.666f, 0.085f, land->titleTexture, 1 - c.glow,
                                D3DBLEND_SRCALPHA, D3DBLEND_ONE));
    expected.push_back(Textured(c.x, 0.89f, 0.666f, 0.085f, land->titleGlowTexture, c.glow,
                                D3DBLEND_SRCALPHA, D3DBLEND_ONE));
    EXPECT_TRUE(SameQuads(Frame(land, 10000), expected));
  }
}

TEST_F(ShowParts, LandscapeGroupLogoFliesForThreeSecondsAfterItsBeat) {
  auto* land = AddPrepared<LandscapeEvent>(8);
  const float o = 0.2f * 0.70711f;  // 1500 ms in: cos(pi / 4); the wobble at its peak
  struct {
    uint32_t beat, t;
    std::optional<RecordedQuad> logo;
  } cases[] = {
      {kNoBeat, 5000, std::nullopt},
      {5000, 5000,
       Textured(-0.8f, -0.8f, 0.1f, 0.3f, land->groupLogoTexture, 1, D3DBLEND_SRCALPHA,
                D3DBLEND_ONE)},
      {5000, 6500,
       Textured(-0.2f, -0.8f, 0.5f * o, 1.5f * o, land->groupLogoTexture, 5 * o, D3DBLEND_SRCALPHA,
                D3DBLEND_ONE)},
      {5000, 8000, std::nullopt},
      {5000, 4999, std::nullopt},  // a frame before the beat (unsigned difference)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "beat " << c.beat << ", t " << c.t);
    land->Activate();
    if (c.beat != kNoBeat) CallSync(app_, land, &LandscapeEvent::OnLogoSync, c.beat);
    std::vector<RecordedQuad> expected;
    if (c.logo) expected.push_back(*c.logo);
    EXPECT_TRUE(SameQuads(Showing(Frame(land, c.t), {land->groupLogoTexture}), expected));
  }
}

TEST_F(ShowParts, LandscapeNoiseBurstFadesOverTheFirstSecondAndAHalf) {
  auto* land = AddPrepared<LandscapeEvent>(8);
  struct {
    uint32_t t;
    std::optional<float> alpha;
  } cases[] = {{0, 1.0f}, {750, 0.70711f}, {1499, 0.00105f}, {1500, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    std::vector<RecordedQuad> noise = Showing(Frame(land, c.t), {land->noiseTexture});
    ASSERT_EQ(noise.size(), c.alpha ? 1u : 0u);
    if (!c.alpha) continue;
    EXPECT_TRUE(
        SameQuad(noise[0], Textured(0, 0, 1, 1, land->noiseTexture, *c.alpha, D3DBLEND_SRCALPHA,
                                    D3DBLEND_INVSRCALPHA, noise[0].u, noise[0].v)));
  }
}

TEST_F(ShowParts, ZoomBlurPulsesThroughTheRenderTextureAfter14AndAHalfSeconds) {
  auto* blur = AddPrepared<ZoomBlurEvent>(23);
  TextureEntry* picture = &app_->renderTexture;
  struct {
    uint32_t t;
    // Copy i is drawn at scale 1 + p × (4 - i) / 4. p is 0 at 14500 and 16000 and reaches 1 at
    // 15250, which gives 2, 1.75, 1.5, 1.25 and 1. The first copy is opaque, and the other four
    // blend in at 0.2.
    std::vector<float> scales;  // opaque copy first; none: the scene alone
  } cases[] = {
      {14499, {}},
      {14500, {1, 1, 1, 1, 1}},
      {15250, {2, 1.75f, 1.5f, 1.25f, 1}},
      {16000, {1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    std::vector<RecordedQuad> expected;
    for (size_t i = 0; i < c.scales.size(); ++i) {
      const float s = c.scales[i];
      expected.push_back(
          i == 0 ? TexturedEx(0, 0, s, s, picture, 1, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 1, 1)
                 : TexturedEx(0, 0, s, s, picture, 0.2f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1,
                              1, 1));
    }
    EXPECT_TRUE(SameQuads(Frame(blur, c.t), expected));
  }
}

TEST_F(ShowParts, BallsInvertTheFrameBetweenBeats) {
  auto* balls = AddPrepared<BallsEvent>(26);
  // A white quad with INVDESTCOLOR and ZERO writes 1 minus the frame's colour, which inverts it.
  const RecordedQuad inversion = Colored(0, 0, 1, 1, 1, 1, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO);
  struct {
    const char* step;
    int beats;
    bool activate;
    bool inverted;
  } steps[] = {
      {"fresh", 0, false, false},     {"one beat", 1, false, true},
      {"two beats", 1, false, false}, {"three beats", 1, false, true},
      {"activated", 0, true, false},
  };
  // The beats add up across steps without a reset, so the totals are one, two and three. Each beat
  // flips the inversion, and Activate clears it.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    for (int i = 0; i < s.beats; ++i) CallSync(app_, balls, &BallsEvent::OnToggleSync, 100);
    if (s.activate) balls->Activate();
    std::vector<RecordedQuad> expected;
    if (s.inverted) expected.push_back(inversion);
    EXPECT_TRUE(SameQuads(Frame(balls, 200), expected));
  }
}

TEST_F(ShowParts, SssFlashesAMaskedPictureOnEachSideForHalfASecond) {
  auto* sss = AddPrepared<SssEvent>(28);
  struct Side {
    SYNCPROC* callback;
    float x, halfWidth;
    TextureEntry *picture, *mask;
  };
  const Side right = {&SssEvent::OnRightSync, 0.5f, 0.5f, sss->rightPicture, sss->rightMask};
  const Side left = {&SssEvent::OnLeftSync, -0.6f, 0.4f, sss->leftPicture, sss->leftMask};
  struct {
    const Side* side;
    std::vector<uint32_t> beats;
    uint32_t t;
    std::optional<float> weight;
  } cases[] = {
      {&right, {}, 0, std::nullopt},  // no beat yet: nothing, even at the start
      {&left, {}, 250, std::nullopt},        {&right, {10000}, 10000, 1.0f},
      {&right, {10000}, 10250, 0.5f},        {&right, {10000}, 10500, std::nullopt},
      {&right, {10000, 10100}, 10200, 0.8f},  // the second beat starts the flash again
      {&left, {10000}, 10250, 0.5f},         {&left, {10000}, 9999, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.side == &right ? "right" : "left") << " at " << c.t);
    sss->Activate();
    for (uint32_t beat : c.beats) CallSync(app_, sss, c.side->callback, beat);
    std::vector<RecordedQuad> expected;
    if (c.weight) {
      const float b = *c.weight;
      const Side& s = *c.side;
      // The mask goes first with ZERO and INVSRCCOLOR, which darkens the frame under it by the
      // weight. Then the picture is added at the same weight.
      expected = {
          {QuadKind::TextureEx, s.x, 0, s.halfWidth, 1, s.mask, b, 0, 0, D3DBLEND_ZERO,
           D3DBLEND_INVSRCCOLOR, b, b, b, 1, 1},
          TexturedEx(s.x, 0, s.halfWidth, 1, s.picture, b, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1, 1,
                     1),
      };
    }
    EXPECT_TRUE(SameQuads(Frame(sss, c.t), expected));
  }
}

TEST_F(ShowParts, LastActionFadesToBlackAndGrowsItsLogoFromTheBeat) {
  auto* last = AddPrepared<LastActionEvent>(40);
  const RecordedQuad black = Colored(0, 0, 1, 1, 1, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  auto logo = [&](float alpha, float grown) {
    return TexturedEx(0, 0, 0.5f + grown, 0.4f + grown, last->logoTexture, alpha, D3DBLEND_SRCALPHA,
                      D3DBLEND_ONE, 1, 1, 1);
  };
  auto blackAt = [&](float alpha) {
    RecordedQuad q = black;
    q.alpha = alpha;
    return q;
  };
  // Black fades in as (t - beat) / 2000 up to 1, and the logo takes the same alpha. The logo grows
  // by (t - beat) / 32000, so at 1000 ms that is 0.03125 and at 3500 it is 0.109375. By 3500 ms
  // only the logo is drawn.
  struct {
    uint32_t beat, t;
    std::vector<RecordedQuad> expected;
  } cases[] = {
      {kNoBeat, 20000, {}},
      {5000, 5000, {blackAt(0), logo(0, 0)}},
      {5000, 6000, {blackAt(0.5f), logo(0.5f, 0.03125f)}},
      {5000, 7999, {blackAt(1), logo(1, 2999 / 32000.0f)}},
      {5000, 8500, {logo(1, 0.109375f)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "beat " << c.beat << ", t " << c.t);
    last->Activate();
    if (c.beat != kNoBeat) CallSync(app_, last, &LastActionEvent::OnFadeSync, c.beat);
    EXPECT_TRUE(SameQuads(Frame(last, c.t), c.expected));
  }
}

TEST_F(ShowParts, CreditsScrollUpAndBlurSidewaysForASecondAfterABeat) {
  auto* credits = AddPrepared<CreditsEvent>(44);
  // An opaque strip is copied with ONE and ZERO, and a weaker one is alpha-blended. The V clamp is
  // off, so the texture repeats vertically.
  auto strip = [&](TextureEntry* texture, float x, float y, float hw, float alpha) {
    return alpha == 1 ? TexturedEx(x, y, hw, 3, texture, 1, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 1, 0)
                      : TexturedEx(x, y, hw, 3, texture, alpha, D3DBLEND_SRCALPHA,
                                   D3DBLEND_INVSRCALPHA, 1, 1, 0);
  };
  // An opaque strip is followed by three quarter-strength copies: one shifted right and one left
  // by 0.2e, and one widened by 0.4e.
  auto blurred = [&](TextureEntry* texture, float y, float e) {
    return std::vector<RecordedQuad>{
        strip(texture, 0, y, 1, 1), strip(texture, 0.2f * e, y, 1, 0.25f),
        strip(texture, -0.2f * e, y, 1, 0.25f), strip(texture, 0, y, 1 + 0.4f * e, 0.25f)};
  };
  TextureEntry* const one = credits->creditsTexture1;
  TextureEntry* const two = credits->creditsTexture2;
  std::vector<RecordedQuad> blurredAt20s = blurred(two, 1, 0.2f);
  for (const RecordedQuad& q : blurred(one, -5, 0.2f)) blurredAt20s.push_back(q);
  struct {
    uint32_t beat, t;
    std::vector<RecordedQuad> expected;
  } cases[] = {
      {kNoBeat, 0, {strip(two, 0, -2, 1, 1), strip(one, 0, -8, 1, 1)}},
      {kNoBeat, 10000, {strip(two, 0, -0.5f, 1, 1), strip(one, 0, -6.5f, 1, 1)}},
      {20000, 20000, blurredAt20s},  // offsets 0.04, widened to 1.08
      {20000, 21000, {strip(two, 0, 1.15f, 1, 1), strip(one, 0, -4.85f, 1, 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "beat " << c.beat << ", t " << c.t);
    // The flash time is cleared directly before each case, so an earlier beat cannot reach this
    // frame.
    credits->flashSyncTime = CreditsEvent::kNoFlash;
    if (c.beat != kNoBeat) CallSync(app_, credits, &CreditsEvent::OnFlashSync, c.beat);
    EXPECT_TRUE(SameQuads(Frame(credits, c.t), c.expected));
  }
}

// Loudness of the second module over a tenth of a second from order 48, as heard.
double CreditsLoudness(HMUSIC music) {
  EXPECT_NE(BASS_MusicPlayEx(music, 48, BASS_MUSIC_RAMP, 1), 0);
  // Two values per frame, so 4410 frames fill 8820 samples. The result is the root mean square
  // over all of them.
  std::vector<int16_t> samples(2 * 4410);
  SoundRender(samples.data(), 4410);
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / samples.size());
}

TEST_F(ShowParts, CreditsFadeTheMusicOutFrom62To66SecondsOnce) {
  LoadShowMusic(app_);
  auto* credits = AddPrepared<CreditsEvent>(44);
  app_->music = app_->secondMusic;
  const double full = CreditsLoudness(app_->music);
  ASSERT_GT(full, 100.0);

  struct {
    uint32_t t;
    int32_t volume;
    double loudness;  // relative to full; negative: not measured
  } cases[] = {
      {30000, 100, -1}, {62000, 100, 1}, {62001, 99, -1},
      {64000, 50, 0.5}, {65999, 0, 0},  // truncated towards zero
      {70000, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    Frame(credits, c.t);
    EXPECT_EQ(creditsVolume, c.volume);
    if (c.loudness >= 0) {
      EXPECT_NEAR(CreditsLoudness(app_->music) / full, c.loudness, 0.02);
    }
  }
  // Once at 0, the fade calls nothing: a volume set from elsewhere stays.
  BASS_ChannelSetAttributes(app_->music, -1, 100, -101);
  Frame(credits, 71000);
  EXPECT_NEAR(CreditsLoudness(app_->music) / full, 1.0, 0.02);

  // FreeShowMusic pairs with the LoadShowMusic at the start of the test.
  FreeShowMusic();
}

}  // namespace
