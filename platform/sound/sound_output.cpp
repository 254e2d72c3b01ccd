// The outputs: device 0 is a PulseAudio server's stream when one answers,
// else SDL's default device; the clock thread of the no-output device (-2);
// the offline mixer driven by SoundRender.
#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sound/pulse_link.h"
#include "platform/sound/sound_state.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr auto kClockPeriod = std::chrono::milliseconds(5);

// The server's stream holds this much: enough not to run dry on a loaded
// machine, and the position counts it, so it costs no sync.
constexpr uint32_t kServerBufferMs = 40;
constexpr auto kServerPoll = std::chrono::milliseconds(2);
constexpr auto kServerRetry = std::chrono::seconds(1);
constexpr auto kConnectWait = std::chrono::milliseconds(2000);
constexpr auto kReconnectWait = std::chrono::milliseconds(250);
constexpr uint32_t kMaxLookAheadUs = 250000;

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
// second until a stream opens on its default sink.
void ServerLoop(std::unique_ptr<PulseLink> link) {
  SoundState& s = Sound();
  bool lost = false;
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
        s.serverLatencyUs = timing.latencyUs;
      }
      if (lost && s.running) {
        const uint64_t aim = AimedFrame() + kBlockFrames;
        while (s.mixedFrames < aim) MixBlock(nullptr, static_cast<uint32_t>(std::min<uint64_t>(kBlockFrames, aim - s.mixedFrames)));
      }
      FireSyncsBefore(AimedFrame() + 1);
    }
    if (newlyLost) Say("the sound output was lost (" + reason + "); the show goes on silent");
    if (!lost || now < retryAt) continue;
    retryAt = now + kServerRetry;
    auto fresh = std::make_unique<PulseLink>(s.rate, &ServerFill);
    if (!fresh->Connect(kServerBufferMs, kReconnectWait)) continue;
    link = std::move(fresh);
    {
      Guard guard(s.lock);
      s.serverLost = lost = false;
    }
    Say("the sound output is back");
  }
}

// Device 0 goes to the server directly unless SDL is told to use another driver.
bool ServerWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return !driver || !*driver || std::strcmp(driver, "pulseaudio") == 0 || std::strcmp(driver, "pulse") == 0;
}

// ALSA writes its own errors to standard error (no card, no configuration);
// the library reports a missing output itself, once.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// SDL's audio thread. A callback that starts while the output is stopped or
// being closed plays silence.
void DeviceCallback(void*, Uint8* stream, int bytes) {
  SoundState& s = Sound();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  const uint32_t frames = static_cast<uint32_t>(bytes) / (2 * sizeof(int16_t));
  if (s.output != OutputKind::Device || !s.running || frames == 0) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    return;
  }
  // The block mixed last time starts to be heard now: its syncs are due, and
  // those within the look-ahead after it.
  const uint64_t due = s.mixedFrames + s.lookAheadFrames;
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  for (uint32_t done = 0; done < frames;) {
    const uint32_t block = std::min(kBlockFrames, frames - done);
    MixBlock(out + 2 * done, block);
    done += block;
  }
  FireSyncsBefore(due);
  s.deviceCalled = true;
  s.deviceBlockFrames = frames;
  s.deviceCallTime = std::chrono::steady_clock::now();
}

// Device -2: decodes what the wall clock says has been played, a few
// milliseconds at a time; nothing is buffered, so syncs are due at once.
void ClockLoop() {
  SoundState& s = Sound();
  auto last = std::chrono::steady_clock::now();
  double owed = 0;
  while (s.clockRun.load()) {
    std::this_thread::sleep_for(kClockPeriod);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    const auto now = std::chrono::steady_clock::now();
    if (s.running) owed += std::chrono::duration<double>(now - last).count() * s.rate;
    last = now;
    while (owed >= 1.0) {
      const uint32_t block = std::min<uint32_t>(kBlockFrames, static_cast<uint32_t>(owed));
      MixBlock(nullptr, block);
      owed -= block;
      FireSyncsBefore(s.mixedFrames);
    }
  }
}

}  // namespace

namespace {

// Adds SDL's reason to the one the server gave, if any; answers false.
bool NoteDeviceError() {
  SoundState& s = Sound();
  Guard guard(s.lock);
  if (!s.outputError.empty()) s.outputError += "; ";
  s.outputError += SDL_GetError();
  return false;
}

}  // namespace

bool OpenOutput(int device) {
  SoundState& s = Sound();
  OutputKind kind;
  uint32_t rate;
  {
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    kind = s.offlineChosen ? OutputKind::Offline
           : device == BASS_DEVICE_DEFAULT ? OutputKind::Device
           : device == BASS_DEVICE_NOSOUND ? OutputKind::Clock
                                           : OutputKind::None;
    rate = s.rate;
    if (kind == OutputKind::Device) s.outputError.clear();
  }
  if (kind == OutputKind::Device && ServerWanted()) {
    auto link = std::make_unique<PulseLink>(rate, &ServerFill);
    if (link->Connect(kServerBufferMs, kConnectWait)) {
      Guard guard(s.lock);
      s.output = OutputKind::Server;
      s.clockRun = true;
      s.clockThread = std::thread(ServerLoop, std::move(link));
      return true;
    }
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.outputError = link->Reason();
  }
  if (kind == OutputKind::Device) {
    snd_lib_error_set_handler(&QuietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoteDeviceError();
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = DeviceCallback;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!id) {
      NoteDeviceError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    {
      std::lock_guard<std::recursive_mutex> guard(s.lock);
      s.device = id;
      s.output = kind;
    }
    SDL_PauseAudioDevice(id, 0);
    return true;
  }
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (kind == OutputKind::Clock) {
    s.clockRun = true;
    s.clockThread = std::thread(ClockLoop);
  }
  s.output = kind;
  return kind != OutputKind::None;
}

void CloseOutput() {
  SoundState& s = Sound();
  SDL_AudioDeviceID id;
  std::thread clock;
  {
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.output = OutputKind::None;
    id = s.device;
    s.device = 0;
    s.clockRun = false;
    clock = std::move(s.clockThread);
  }
  if (id) {
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (clock.joinable()) clock.join();
}

void SoundUseOffline(int on) {
  std::lock_guard<std::recursive_mutex> guard(Sound().lock);
  Sound().offlineChosen = on != 0;
}

uint32_t SoundRender(int16_t* out, uint32_t frames) {
  SoundState& s = Sound();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (s.output != OutputKind::Offline || s.rendering) return 0;
  s.rendering = true;
  for (uint32_t done = 0; done < frames;) {
    const uint32_t block = std::min(kBlockFrames, frames - done);
    MixBlock(out ? out + 2 * done : nullptr, block);
    done += block;
    FireSyncsBefore(s.mixedFrames);
  }
  s.rendering = false;
  return frames;
}

void SoundSetLookAhead(uint32_t microseconds) {
  SoundState& s = Sound();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  const uint64_t us = std::min<uint32_t>(microseconds, kMaxLookAheadUs);
  s.lookAheadFrames = us * s.rate / 1000000;
}

const char* SoundOutputError(void) {
  std::lock_guard<std::recursive_mutex> guard(Sound().lock);
  return Sound().outputError.c_str();
}

uint64_t SoundMixedFrames(void) {
  std::lock_guard<std::recursive_mutex> guard(Sound().lock);
  return Sound().mixedFrames;
}

uint64_t SoundOutputFrame(void) {
  std::lock_guard<std::recursive_mutex> guard(Sound().lock);
  return HeardFrame();
}
