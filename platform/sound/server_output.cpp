// Device 0 on a PulseAudio server, through libpulse (pulse_link.h): the
// stream's fill, and the thread that follows what the server says is heard,
// fires the syncs and stands in with the clock while the stream is lost.
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sound/pulse_link.h"
#include "platform/sound/sound_state.h"

namespace sound {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The server's stream holds this much beyond a request and the period the
// server takes at once (pulse_link.h): enough not to run dry on a loaded
// machine, and the position counts it, so it costs no sync.
constexpr uint32_t kServerMarginMs = 80;
constexpr auto kServerPoll = std::chrono::milliseconds(2);
constexpr auto kServerRetry = std::chrono::seconds(1);
constexpr auto kConnectWait = std::chrono::milliseconds(2000);
constexpr auto kReconnectWait = std::chrono::milliseconds(250);

// The library's own word on standard error, under the program's name.
void Say(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

// libpulse's thread: the stream wants `frames` more. While the output is
// stopped it gets silence, still counted as mixed so that the stream's frames
// and the mixed ones stay in step.
void ServerFill(int16_t* out, uint32_t frames, uint64_t written) {
  SoundState& s = Sound();
  Guard guard(s.lock);
  if (written == 0) s.streamBase = s.mixedFrames;
  if (s.output != OutputKind::Server || !s.running) {
    std::memset(out, 0, frames * 2 * sizeof(int16_t));
    s.mixedFrames += frames;
    return;
  }
  for (uint32_t done = 0; done < frames;) {
    const uint32_t block = std::min(kBlockFrames, frames - done);
    MixBlock(out + 2 * done, block);
    done += block;
  }
}

// The Server output's thread: follows the server's report of what is heard,
// fires the syncs that are due, and when the stream is lost goes on on the
// clock (decoding as if heard), says so once and tries the server again every
// second until a stream opens on its default sink. The first underflow the
// server reports is said once.
void ServerLoop(std::unique_ptr<PulseLink> link) {
  SoundState& s = Sound();
  bool lost = false;
  bool saidShort = false;
  auto retryAt = std::chrono::steady_clock::now();
  while (s.clockRun.load()) {
    std::this_thread::sleep_for(kServerPoll);
    const PulseLink::Timing timing = link->Sample();
    const bool newlyLost = timing.lost && !lost;
    const std::string reason = newlyLost ? link->Reason() : std::string();
    const auto now = std::chrono::steady_clock::now();
    {
      Guard guard(s.lock);
      if (newlyLost) {
        // The clock takes over from the frame heard last.
        s.heardSample = HeardFrame();
        s.heardSampleTime = now;
        s.heardAdvancing = s.running;
        s.serverLost = lost = true;
      } else if (!lost && timing.known) {
        s.heardSample = s.streamBase + timing.heard;
        s.heardSampleTime = now;
        s.heardAdvancing = timing.heard < timing.written;
      }
      if (lost && s.running) {
        const uint64_t aim = AimedFrame() + kBlockFrames;
        while (s.mixedFrames < aim)
          MixBlock(nullptr,
                   static_cast<uint32_t>(std::min<uint64_t>(kBlockFrames, aim - s.mixedFrames)));
      }
      FireSyncsBefore(AimedFrame() + 1);
    }
    if (newlyLost) {
      // Gone for good: a server that kept it would play it next to the new one.
      link->Disconnect();
      Say("the sound output was lost (" + reason + "); the show goes on silent");
    }
    if (timing.ranShort && !saidShort) {
      saidShort = true;
      const char* user = std::getenv("PULSE_LATENCY_MSEC");
      Say(user && std::atoi(user) > 0
              ? "the sound server ran dry; PULSE_LATENCY_MSEC keeps its buffer at " +
                    std::string(user) + " ms"
              : "the sound server ran dry; its buffer grows to " + std::to_string(timing.bufferMs) +
                    " ms");
    }
    if (!lost || now < retryAt) continue;
    retryAt = now + kServerRetry;
    auto fresh = std::make_unique<PulseLink>(s.rate, &ServerFill);
    if (!fresh->Connect(kServerMarginMs, kReconnectWait)) continue;
    link = std::move(fresh);
    {
      Guard guard(s.lock);
      s.serverLost = lost = false;
    }
    Say("the sound output is back");
  }
}

}  // namespace

bool ServerWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return !driver || !*driver || std::strcmp(driver, "pulseaudio") == 0 ||
         std::strcmp(driver, "pulse") == 0;
}

bool OpenServerOutput(uint32_t rate) {
  SoundState& s = Sound();
  auto link = std::make_unique<PulseLink>(rate, &ServerFill);
  if (!link->Connect(kServerMarginMs, kConnectWait)) {
    Guard guard(s.lock);
    s.outputError = link->Reason();
    return false;
  }
  Guard guard(s.lock);
  s.output = OutputKind::Server;
  s.clockRun = true;
  s.clockThread = std::thread(ServerLoop, std::move(link));
  return true;
}

}  // namespace sound
