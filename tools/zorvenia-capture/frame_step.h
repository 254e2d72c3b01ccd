#pragma once
// The fixed frame clock of a capture: where frame k stands in time and in the
// audio track, computed from k alone so that nothing drifts over a long run
// (a running sum of 1000 / fps would gain or lose a millisecond every few
// frames at 60 fps).
#include <cstdint>

// The sound library's mixing rate for the show (BASS_Init with 44100).
constexpr uint32_t kCaptureSampleRate = 44100;

struct FrameStep {
  uint32_t fps;  // 1 .. kMaxCaptureFps
  uint32_t sampleRate = kCaptureSampleRate;

  // Milliseconds from frame 0 to frame k, rounded down: frame k is drawn with
  // the clock at this distance from frame 0's.
  constexpr uint64_t Millis(uint64_t k) const { return k * 1000 / fps; }

  // The track sample at frame k's time k / fps, rounded down: the audio of
  // frames 0 .. k-1 is exactly samples 0 .. Samples(k)-1.
  constexpr uint64_t Samples(uint64_t k) const { return k * sampleRate / fps; }

  // Frames in `seconds` of show time, rounded up (for estimates).
  constexpr uint64_t FramesIn(double seconds) const {
    const double frames = seconds * fps;
    const uint64_t whole = static_cast<uint64_t>(frames);
    return frames > static_cast<double>(whole) ? whole + 1 : whole;
  }
};

// Above this the millisecond clock would stand still between frames.
constexpr uint32_t kMaxCaptureFps = 1000;
