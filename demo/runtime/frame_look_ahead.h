#pragma once
// How long a frame takes from the start of its drawing until it is on the
// screen, expected from the last frames. The show draws flat out, one frame
// right after another, so a frame's interval to the next one is its drawing and
// its present; the median of the last few intervals is what the next frame will
// take, and a single slow frame (a part's first) does not throw it off.
// The run loop feeds it on the main thread and hands its answer to the sound
// layer (SoundSetLookAhead), so that the music position read for a frame is the
// one heard when that frame is seen.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

class FrameLookAhead {
 public:
  using Clock = std::chrono::steady_clock;

  // A frame starts at `now`: answers the time, in microseconds, the frame is
  // expected to take until it is seen (0 until two frames have started).
  uint32_t FrameStarts(Clock::time_point now);

 private:
  static constexpr size_t kKept = 9;
  // Longer gaps are pauses (a dialog, a hidden window), not frames.
  static constexpr uint32_t kMaxIntervalUs = 500000;
  std::array<uint32_t, kKept> intervals_{};
  size_t count_ = 0;
  Clock::time_point last_{};
  bool started_ = false;
};
