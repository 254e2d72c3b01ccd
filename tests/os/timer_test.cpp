// timeGetTime on a replaced clock, the resolution calls, the default clock.

#include "platform/os/timer.h"

#include <gtest/gtest.h>

#include "platform/os/message_loop.h"

namespace {

// Time that ScriptedClock returns. The first test sets it just below the 32-bit wrap so that the
// wrap can be stepped over.
DWORD scripted = 0;
DWORD ScriptedClock() {
  return scripted;
}
// A fixed value in a function of its own, so OsSetClock's return can be compared against this
// function's address.
DWORD OtherClock() {
  return 42;
}

TEST(TimerTest, AReplacedClockDrivesTimeGetTimeAndMessageTimes) {
  scripted = 0xFFFFFFF0u;
  const OsClock original = OsSetClock(ScriptedClock);
  EXPECT_EQ(original, &OsMonotonicMilliseconds);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  const DWORD start = timeGetTime();
  scripted += 0x20;  // wraps past zero
  // 0xFFFFFFF0 + 0x20 = 0x100000010, which a DWORD keeps as 0x10.
  EXPECT_EQ(timeGetTime(), 0x10u);
  EXPECT_EQ(timeGetTime() - start, 0x20u) << "unsigned differences survive the wrap";

  PostMessageA(nullptr, WM_USER, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.time, 0x10u);

  // Each OsSetClock call returns the clock it replaced, so these lines follow the chain scripted,
  // then other, then monotonic.
  EXPECT_EQ(OsSetClock(OtherClock), &ScriptedClock);
  EXPECT_EQ(timeGetTime(), 42u);
  EXPECT_EQ(OsSetClock(nullptr), &OtherClock) << "null restores the monotonic clock";
  EXPECT_EQ(OsSetClock(nullptr), &OsMonotonicMilliseconds);
}

TEST(TimerTest, TheMonotonicClockNeverStepsBack) {
  DWORD previous = timeGetTime();
  for (int i = 0; i < 1000; ++i) {
    const DWORD now = timeGetTime();
    // A step back by one would give now - previous = 0xFFFFFFFF. Any step back lands at or above
    // 0x80000000, while a forward step across the wrap stays small.
    EXPECT_LT(now - previous, 0x80000000u);
    previous = now;
  }
}

TEST(TimerTest, ResolutionRequestsAcceptAnyPeriodButZero) {
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(0), TIMERR_NOCANDO);
}

}  // namespace
