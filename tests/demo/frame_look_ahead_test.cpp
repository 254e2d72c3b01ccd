// The run loop's look-ahead: the median of the last intervals between frame
// starts, with pauses left out.
#include "demo/runtime/frame_look_ahead.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// Each case runs its intervals through one fresh FrameLookAhead and checks only the answer at the
// last start. The expected answers are medians: {20, 20, 240, 20, 20} sorts to 20, 20, 20, 20,
// 240, whose middle is 20 ms, so one slow frame does not move it.
struct LookAheadCase {
  const char* name;
  std::vector<int> intervalsMs;  // between consecutive frame starts
  // The answer is in microseconds and the intervals are in milliseconds, so 20 ms is 20000.
  uint32_t expectedUs;           // answered at the last start
};

class FrameLookAheadTest : public ::testing::TestWithParam<LookAheadCase> {};

TEST_P(FrameLookAheadTest, AnswersTheMedianOfTheRecentFrames) {
  FrameLookAhead lookAhead;
  auto now = FrameLookAhead::Clock::time_point{} + 1h;
  uint32_t answer = lookAhead.FrameStarts(now);
  EXPECT_EQ(answer, 0u) << "nothing is known at the first frame";
  for (int ms : GetParam().intervalsMs) {
    now += std::chrono::milliseconds(ms);
    answer = lookAhead.FrameStarts(now);
  }
  EXPECT_EQ(answer, GetParam().expectedUs);
}

// APauseIsNoFrame expects 30000 after 30, 30 and 2000, so the 2000 ms gap stays out of the median.
// FramesGettingSlower's 10 to 50 answers the middle value, 30 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLookAheadTest,
    ::testing::Values(LookAheadCase{"OneFrame", {20}, 20000},
                      LookAheadCase{"SteadyFrames", {20, 20, 20, 20}, 20000},
                      LookAheadCase{"OneSlowFrameDoesNotCount", {20, 20, 240, 20, 20}, 20000},
                      LookAheadCase{"APauseIsNoFrame", {30, 30, 2000}, 30000},
                      LookAheadCase{"OnlyTheLastNineCount",
                                    {100, 100, 100, 100, 100, 10, 10, 10, 10, 10, 10, 10, 10, 10},
                                    10000},
                      LookAheadCase{"FramesGettingSlower", {10, 20, 30, 40, 50}, 30000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
