// Device 0 in the browser: Web Audio stands in for the sound server. Blocks
// mixed on the page's thread are scheduled back to back on an AudioContext
// (web_audio.js); what is heard is read from the context's own report of
// what leaves the speaker (getOutputTimestamp, else its current time less
// baseLatency and outputLatency), so the position counts the audio path's
// whole latency and the buffer queued. No threads: the page pumps the output
// on a timer and at every frame the show yields (WebAudioPump). While the
// context is not running (before the key that starts the show, or when the
// browser refuses audio) the music goes on on the clock, silent, as the
// desktop's server output does when its stream is lost.
#include <emscripten.h>

#include <cstdio>

#include "platform/sound/sound_state.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sound.h"

extern "C" {
// web_audio.js
int zv_audio_open(int rate);
double zv_audio_heard_seconds();   // stream seconds heard now; < 0 while not running
double zv_audio_queued_seconds();  // stream seconds scheduled so far
double zv_audio_ahead_seconds();   // of those, the seconds not yet rendered
void zv_audio_restart();           // the next block starts a new stream
void zv_audio_queue(const int16_t* frames, int count);
}

namespace sound {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Scheduled ahead of what the context renders: enough to ride out a slow
// frame of a software renderer; the position counts it, so it costs no sync
// (the page's test, web/test/page_test.js, counts on this length).
constexpr double kQueueSeconds = 0.25;
// The context refused for this long after the music started: said once.
constexpr double kRefusedSeconds = 1.0;

struct WebOutput {
  bool open = false;
  bool live = false;  // the context runs and the stream follows it
  bool said = false;
  std::chrono::steady_clock::time_point musicSince{};
  std::vector<int16_t> block = std::vector<int16_t>(2 * kBlockFrames);
};
WebOutput web;

bool AnyPlaying(const SoundState& s) {
  for (const auto& channel : s.channels)
    if (channel->playing()) return true;
  return false;
}

// One block to the context, or silence while stopped (still counted, so the
// stream's frames and the mixed ones stay in step).
void QueueBlock(SoundState& s) {
  if (s.running) {
    MixBlock(web.block.data(), kBlockFrames);
  } else {
    std::fill(web.block.begin(), web.block.end(), 0);
    s.mixedFrames += kBlockFrames;
  }
  zv_audio_queue(web.block.data(), kBlockFrames);
}

void Pump() {
  SoundState& s = Sound();
  Guard guard(s.lock);
  if (s.output != OutputKind::Server || !web.open) return;
  const auto now = std::chrono::steady_clock::now();
  const double heard = zv_audio_heard_seconds();
  if (heard >= 0 && !web.live) {
    // The context runs (again): a new stream from the frames mixed so far.
    zv_audio_restart();
    s.streamBase = s.mixedFrames;
    web.live = true;
    s.serverLost = false;
  } else if (heard < 0 && web.live) {
    s.heardSample = HeardFrame();
    web.live = false;
  }
  if (web.live) {
    const double clamped = std::max(0.0, std::min(heard, zv_audio_queued_seconds()));
    s.heardSample = s.streamBase + static_cast<uint64_t>(clamped * s.rate);
    s.heardSampleTime = now;
    s.heardAdvancing = s.running;
    while (zv_audio_ahead_seconds() < kQueueSeconds) QueueBlock(s);
  } else {
    // On the clock, as if heard, from the frame heard last.
    if (!s.serverLost) {
      s.serverLost = true;
      s.heardSampleTime = now;
    }
    s.heardAdvancing = s.running;
    const uint64_t aim = AimedFrame() + kBlockFrames;
    while (s.mixedFrames < aim)
      MixBlock(nullptr,
               static_cast<uint32_t>(std::min<uint64_t>(kBlockFrames, aim - s.mixedFrames)));
    const bool music = s.running && AnyPlaying(s);
    if (!music) web.musicSince = now;
    if (music && !web.said &&
        std::chrono::duration<double>(now - web.musicSince).count() > kRefusedSeconds) {
      web.said = true;
      WebPageNotice(
          "zorvenia: no audio output (the browser did not start audio); the show plays silent");
    }
  }
  FireSyncsBefore(AimedFrame() + 1);
}

}  // namespace

// In the browser the sound server is Web Audio, whatever SDL_AUDIODRIVER says.
bool ServerWanted() {
  return true;
}

bool OpenServerOutput(uint32_t rate) {
  if (!zv_audio_open(static_cast<int>(rate))) {
    Guard guard(Sound().lock);
    Sound().outputError = "Web Audio is not available";
    return false;
  }
  SoundState& s = Sound();
  Guard guard(s.lock);
  web = WebOutput{};
  web.open = true;
  web.musicSince = std::chrono::steady_clock::now();
  s.output = OutputKind::Server;
  s.streamBase = s.mixedFrames;
  s.serverLost = true;  // until the context runs
  s.heardSample = 0;
  s.heardSampleTime = web.musicSince;
  return true;
}

}  // namespace sound

// The page's timer and the frame loop's yields call this.
extern "C" EMSCRIPTEN_KEEPALIVE void WebAudioPump() {
  sound::Pump();
}

double WebSoundHeardSeconds() {
  sound::SoundState& s = sound::Sound();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  return static_cast<double>(sound::HeardFrame()) / s.rate;
}

double WebSoundAimedSeconds() {
  sound::SoundState& s = sound::Sound();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  return static_cast<double>(sound::AimedFrame()) / s.rate;
}
