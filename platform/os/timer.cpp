// timeGetTime on a replaceable clock; the default is the monotonic clock.

#include "platform/os/timer.h"

#include <atomic>
#include <chrono>

namespace {

// Starts on the monotonic clock and never holds null, because OsSetClock puts the monotonic clock
// in place of a null argument.
std::atomic<OsClock> Clock{&OsMonotonicMilliseconds};

}  // namespace

DWORD OsMonotonicMilliseconds() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // Truncated to 32 bits, so the count wraps every 2^32 ms.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

DWORD timeGetTime() {
  return Clock.load(std::memory_order_acquire)();
}

MMRESULT timeBeginPeriod(UINT periodMs) {
  // Only the argument is checked; nothing is changed.
  return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}
MMRESULT timeEndPeriod(UINT periodMs) {
  return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

OsClock OsSetClock(OsClock clock) {
  return Clock.exchange(clock ? clock : &OsMonotonicMilliseconds, std::memory_order_acq_rel);
}
