// The fixed frame clock: every step is the rate divided by the frame rate,
// rounded one way or the other, and the sums never drift from k / fps.
#include "tools/zorvenia-capture/frame_step.h"

#include <gtest/gtest.h>

namespace {

class FrameStepTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FrameStepTest, EachStepIsTheRateOverFpsRoundedEitherWay) {
  const FrameStep step{GetParam()};
  const uint32_t fps = step.fps;
  for (uint64_t k = 0; k < 5000; ++k) {
    const uint64_t ms = step.Millis(k + 1) - step.Millis(k);
    const uint64_t samples = step.Samples(k + 1) - step.Samples(k);
    ASSERT_TRUE(ms == 1000 / fps || ms == (1000 + fps - 1) / fps)
        << "frame " << k << ": " << ms << " ms";
    ASSERT_TRUE(samples == kCaptureSampleRate / fps ||
                samples == (kCaptureSampleRate + fps - 1) / fps)
        << "frame " << k << ": " << samples << " samples";
  }
}

TEST_P(FrameStepTest, WholeSecondsLandExactlyEvenAfterHours) {
  const FrameStep step{GetParam()};
  for (uint64_t seconds : {1ull, 7ull, 3600ull, 10 * 3600ull}) {
    const uint64_t k = seconds * step.fps;
    EXPECT_EQ(step.Millis(k), seconds * 1000);
    EXPECT_EQ(step.Samples(k), seconds * kCaptureSampleRate);
    // One frame earlier is strictly before the second.
    EXPECT_LT(step.Samples(k - 1), seconds * kCaptureSampleRate);
  }
}

TEST_P(FrameStepTest, FrameKIsAtOrAfterEverySampleUpToItsOwn) {
  // Frame k shows time k / fps: its sample is the last one not after that time.
  const FrameStep step{GetParam()};
  for (uint64_t k = 1; k < 3000; k += 7) {
    const uint64_t s = step.Samples(k);
    EXPECT_LE(s * step.fps, k * kCaptureSampleRate);
    EXPECT_GT((s + 1) * step.fps, k * kCaptureSampleRate);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameStepTest,
                         ::testing::Values(1u, 7u, 10u, 24u, 25u, 30u, 60u, 1000u));

TEST(FrameStep, FramesInRoundsUp) {
  const FrameStep step{30};
  EXPECT_EQ(step.FramesIn(0), 0u);
  EXPECT_EQ(step.FramesIn(2.0), 60u);
  EXPECT_EQ(step.FramesIn(2.01), 61u);
}

}  // namespace
