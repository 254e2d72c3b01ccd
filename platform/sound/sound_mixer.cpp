// The mixer shared by every output: decodes each playing module block by
// block, sums them with their gains, queues the syncs it finds and fires them
// once their frames are heard.
#include <algorithm>
#include <cmath>

#include "platform/sound/sound_state.h"

namespace sound {

SoundState& Sound() {
  // Never destroyed: an audio thread may still run while the process exits.
  static SoundState* state = new SoundState;
  return *state;
}

MusicChannel* FindChannel(uint32_t handle) {
  if (!handle) return nullptr;
  for (const auto& channel : Sound().channels)
    if (channel->handle() == handle) return channel.get();
  return nullptr;
}

void MixBlock(int16_t* out, uint32_t frames) {
  SoundState& s = Sound();
  float* mix = s.mixBuffer.data();
  float* decoded = s.channelBuffer.data();
  std::fill(mix, mix + 2 * frames, 0.0f);
  for (const auto& channel : s.channels) {
    if (!channel->playing()) continue;
    const uint32_t got = channel->decode(decoded, frames, s.mixedFrames, s.pending);
    const float gain = channel->gain();
    for (uint32_t i = 0; i < 2 * got; ++i) mix[i] += decoded[i] * gain;
  }
  if (out) {
    const float master = s.volume / 100.0f * 32767.0f;
    // Rounds half away from zero; written without lrint so that it vectorises.
    for (uint32_t i = 0; i < 2 * frames; ++i) {
      const float v = std::clamp(mix[i] * master, -32768.0f, 32767.0f);
      out[i] = static_cast<int16_t>(v + (v < 0 ? -0.5f : 0.5f));
    }
  }
  s.mixedFrames += frames;
}

void FireSyncsBefore(uint64_t limit) {
  SoundState& s = Sound();
  // A callback that calls the library does not fire the queue again.
  if (s.pending.empty() || s.firing) return;
  // Each channel queued its syncs in row order; sorting by frame, stably,
  // keeps that order and interleaves the channels by where their rows start.
  // By insertion: the queue holds a few syncs, and it allocates nothing.
  auto& pending = s.pending;
  for (size_t i = 1; i < pending.size(); ++i)
    for (size_t j = i; j > 0 && pending[j].frame < pending[j - 1].frame; --j)
      std::swap(pending[j], pending[j - 1]);
  const auto split = std::find_if(pending.begin(), pending.end(),
                                  [limit](const FiredSync& f) { return f.frame >= limit; });
  // The batch is taken out first: a callback may clear the queue or stop a
  // channel. Its vector keeps its memory from one call to the next.
  s.due.assign(pending.begin(), split);
  pending.erase(pending.begin(), split);
  for (const FiredSync& f : s.due) {
    if (!FindChannel(f.channel)) continue;  // freed by an earlier callback
    s.firing = true;
    s.firingFrame = f.frame;
    f.proc(f.sync, f.channel, f.data, f.user);
  }
  s.firing = false;
}

void DropSyncs(HMUSIC channel) {
  auto& pending = Sound().pending;
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [channel](const FiredSync& f) { return f.channel == channel; }),
                pending.end());
}

namespace {

// Device (SDL): when the callback ran, the block it had mixed the time before
// started to play; the one it just mixed waits behind it in the output buffer.
uint64_t DeviceHeardFrame(const SoundState& s, double since) {
  const uint64_t block = s.deviceBlockFrames;
  if (!s.deviceCalled || s.mixedFrames < 2 * block) return 0;
  const uint64_t playing = s.mixedFrames - 2 * block;
  return playing + std::min<uint64_t>(static_cast<uint64_t>(since * s.rate), block - 1);
}

// Server: the frame the server last reported heard, moved on by the time since
// its report (a few milliseconds at most while the stream lives; without
// limit once it is lost and the clock stands in for it).
uint64_t ServerHeardFrame(const SoundState& s, double since) {
  constexpr double kMaxExtrapolation = 0.010;
  if (!s.heardAdvancing) return s.heardSample;
  const double ahead = s.serverLost ? since : std::min(since, kMaxExtrapolation);
  const uint64_t frame = s.heardSample + static_cast<uint64_t>(ahead * s.rate);
  return s.serverLost ? frame : std::min(frame, s.mixedFrames ? s.mixedFrames - 1 : 0);
}

}  // namespace

uint64_t HeardFrame() {
  SoundState& s = Sound();
  if (s.firing) return s.firingFrame;
  const auto now = std::chrono::steady_clock::now();
  uint64_t frame;
  switch (s.output) {
    case OutputKind::Device:
      frame = DeviceHeardFrame(s, std::chrono::duration<double>(now - s.deviceCallTime).count());
      break;
    case OutputKind::Server:
      frame = ServerHeardFrame(s, std::chrono::duration<double>(now - s.heardSampleTime).count());
      break;
    default:  // the last frame produced is the one being heard when nothing is buffered
      return s.mixedFrames ? s.mixedFrames - 1 : 0;
  }
  s.heardFloor = std::max(s.heardFloor, frame);
  return s.heardFloor;
}

uint64_t AimedFrame() {
  SoundState& s = Sound();
  const uint64_t heard = HeardFrame();
  if (s.firing || (s.output != OutputKind::Server && s.output != OutputKind::Device)) return heard;
  const uint64_t last = s.mixedFrames ? s.mixedFrames - 1 : 0;
  return std::max(heard, std::min(heard + s.lookAheadFrames, last));
}

}  // namespace sound
