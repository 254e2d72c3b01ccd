#pragma once
// SoundStepper: moves the offline sound library (SoundUseOffline,
// SoundRender) in step with the captured frames.
//
// The mixer is kept one sample ahead of the track. When frame k is drawn the
// mixer has made samples 0 .. S(k) inclusive, where S(k) is the frame's own
// sample (FrameStep::Samples): the position the demo reads is the one being
// heard at S(k), and every sync whose row starts at or before S(k) has fired.
// So a row that starts exactly at a frame's time shows in that frame, and one
// that starts a sample later shows in the next frame: no frame early, none
// late. The track handed to the sink is samples 0 .. S(k)-1 at that point, so
// after K frames the audio is exactly as long as the video (S(K) samples).
//
// Threads: the caller's; SoundRender fires the syncs on it, inside Advance.
#include <cstdint>
#include <functional>
#include <vector>

class SoundStepper {
 public:
  // Mixes `frames` stereo frames into `out` (2 x frames values), as
  // SoundRender does; answers the frames made (0 when the mixer is not
  // offline, which ends the stepping with a failure).
  using Mixer = std::function<uint32_t(int16_t* out, uint32_t frames)>;
  // Receives the track's next `frames` stereo frames, in order.
  using TrackSink = std::function<void(const int16_t* samples, uint32_t frames)>;

  SoundStepper(Mixer mixer, TrackSink sink);

  // Before the frame whose track sample is `sample` is drawn: mixes through
  // `sample` and passes every sample before it to the sink. A `sample` at or
  // behind the track's end changes nothing. False when the mixer failed.
  bool AdvanceTo(uint64_t sample);

  uint64_t trackFrames() const { return track_; }  // handed to the sink so far
  uint64_t mixedFrames() const { return mixed_; }  // asked of the mixer so far

 private:
  Mixer mixer_;
  TrackSink sink_;
  uint64_t track_ = 0;
  uint64_t mixed_ = 0;
  std::vector<int16_t> held_;  // mixed but not yet in the track: frames track_ .. mixed_-1
};
