/*
 * Keeps a ring of the last nine plausible frame intervals and answers their median as the next
 * frame's expected time.
 */
#include "demo/runtime/frame_look_ahead.h"

#include <algorithm>

uint32_t FrameLookAhead::FrameStarts(Clock::time_point now) {
  if (started_) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - last_).count();
    if (us >= 0 && us <= kMaxIntervalUs) intervals_[count_++ % kKept] = static_cast<uint32_t>(us);
  }
  started_ = true;
  last_ = now;
  const size_t kept = std::min(count_, kKept);
  if (kept == 0) return 0;
  std::array<uint32_t, kKept> sorted = intervals_;
  // Until the ring wraps, only slots 0 to kept-1 hold data; for 16, 40 and 17 ms the middle
  // element after the partial sort is 17.
  std::nth_element(sorted.begin(), sorted.begin() + kept / 2, sorted.begin() + kept);
  return sorted[kept / 2];
}
