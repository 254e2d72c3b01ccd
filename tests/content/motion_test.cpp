// How much each part's picture moves: the scene rendered at two frame times
// 1/30 s apart, once a second through its part, each frame brought down to
// 160 x 120. The measure is the mean difference of a pixel's channel between
// the two frames (0..255); its median over the part must reach kMotionFloor,
// 1.0. A part that barely moves (a view into flat fog: 0.67) stays below it;
// the quietest part that is meant to be quiet (the painting) measures 1.4,
// every part that flies, orbits or turns 3 to 19.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/render/renderer.h"
#include "tests/content/show_archive.h"
#include "tests/support/display_fixture.h"

namespace {

constexpr float kMotionFloor = 1.0f;
constexpr int kSmallWidth = 160, kSmallHeight = 120;

class PartMotion : public DisplayTest, public ::testing::WithParamInterface<ShowScene> {
 protected:
  // The scene at `frame`, as 160 x 120 RGB averaged from the 320 x 240 back buffer.
  std::vector<float> Small(Scene* scene, float frame) {
    RenderScene(scene, frame);
    EngineDevice->EndScene();
    ReadBack();
    std::vector<float> out(kSmallWidth * kSmallHeight * 3, 0.0f);
    const uint32_t sx = readWidth_ / kSmallWidth, sy = readHeight_ / kSmallHeight;
    for (uint32_t y = 0; y < kSmallHeight * sy; ++y)
      for (uint32_t x = 0; x < kSmallWidth * sx; ++x) {
        const Rgba p = Pixel(x, y);
        float* o = &out[((y / sy) * kSmallWidth + x / sx) * 3];
        o[0] += p.r, o[1] += p.g, o[2] += p.b;
      }
    for (float& v : out) v /= float(sx * sy);
    return out;
  }
};

TEST_P(PartMotion, MedianFrameToFrameChangeReachesTheFloor) {
  ASSERT_TRUE(ArchiveReady());
  ASSERT_NO_FATAL_FAILURE(BringUp(320, 240));
  RenderSettings.VDontClear = 0;
  LoadedScene loaded(GetParam().member);
  ASSERT_EQ(loaded.result, 0) << loaded.reports.details;
  Scene& s = loaded.scene;
  UploadTextures(&s);
  ReleaseImages(&s);
  SetupMaterials(&s);
  std::vector<float> changes;
  for (float at = 0.5f; at < GetParam().seconds; at += 1.0f) {
    const std::vector<float> a = Small(&s, at * s.framesPerSecond);
    const std::vector<float> b = Small(&s, (at + 1.0f / 30) * s.framesPerSecond);
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    changes.push_back(float(sum / double(a.size())));
  }
  ASSERT_FALSE(changes.empty());
  std::nth_element(changes.begin(), changes.begin() + changes.size() / 2, changes.end());
  const float median = changes[changes.size() / 2];
  std::printf("[ motion   ] %s: median frame-to-frame change %.2f\n", GetParam().member, median);
  EXPECT_GE(median, kMotionFloor) << GetParam().member << " barely moves";
}

// The credits (the last scene) are left out: their part moves by the strips
// it scrolls behind the scene, a few shapes rising at the screen's edges.
INSTANTIATE_TEST_SUITE_P(Show, PartMotion, ::testing::ValuesIn(kScenes + 1, std::end(kScenes) - 1),
                         SceneTestName);

}  // namespace
