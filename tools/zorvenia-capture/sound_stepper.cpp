/*
 * Keeps the offline mixer ahead of the track and hands the sink each stretch of track once it is
 * complete.
 */
#include "tools/zorvenia-capture/sound_stepper.h"

#include <algorithm>
#include <limits>

SoundStepper::SoundStepper(Mixer mixer, TrackSink sink)
    : mixer_(std::move(mixer)), sink_(std::move(sink)) {}

bool SoundStepper::AdvanceTo(uint64_t sample) {
  if (sample < track_) return true;
  // The sample itself is mixed too: a row starting there fires now.
  while (mixed_ <= sample) {
    // Chunks stay below half of uint32's range, so each count fits the mixer's argument; held_
    // takes two values per stereo frame.
    const uint64_t want =
        std::min<uint64_t>(sample + 1 - mixed_, std::numeric_limits<uint32_t>::max() / 2);
    const size_t at = held_.size();
    held_.resize(at + 2 * want);
    const uint32_t made = mixer_(held_.data() + at, static_cast<uint32_t>(want));
    // A short mix drops the whole chunk, so held_ again matches mixed_.
    if (made != want) {
      held_.resize(at);
      return false;
    }
    mixed_ += want;
  }
  // For example, with track_ 0 and sample 735, frames 0 to 735 are mixed and 735 of them are
  // passed on, while frame 735 stays held.
  const uint64_t ready = sample - track_;
  if (ready) sink_(held_.data(), static_cast<uint32_t>(ready));
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(2 * ready));
  track_ = sample;
  return true;
}
