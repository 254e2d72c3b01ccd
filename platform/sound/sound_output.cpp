// The outputs: device 0 is a PulseAudio server's stream when one answers,
// else SDL's default device; the clock thread of the no-output device (-2);
// the offline mixer driven by SoundRender.
#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include <cstring>

#include "platform/sound/sound_state.h"

namespace sound {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr auto kClockPeriod = std::chrono::milliseconds(5);
constexpr uint32_t kMaxLookAheadUs = 250000;

// ALSA writes its own errors to standard error (no card, no configuration);
// the library reports a missing output itself, once.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Adds SDL's reason to the one the server gave, if any; answers false.
bool NoteDeviceError() {
  SoundState& s = Sound();
  Guard guard(s.lock);
  if (!s.outputError.empty()) s.outputError += "; ";
  s.outputError += SDL_GetError();
  return false;
}

// SDL's audio thread. A callback that starts while the output is stopped or
// being closed plays silence.
void DeviceCallback(void*, Uint8* stream, int bytes) {
  SoundState& s = Sound();
  Guard guard(s.lock);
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
    Guard guard(s.lock);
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

bool OpenOutput(int device) {
  SoundState& s = Sound();
  OutputKind kind;
  uint32_t rate;
  {
    Guard guard(s.lock);
    kind = s.offlineChosen                 ? OutputKind::Offline
           : device == BASS_DEVICE_DEFAULT ? OutputKind::Device
           : device == BASS_DEVICE_NOSOUND ? OutputKind::Clock
                                           : OutputKind::None;
    rate = s.rate;
    if (kind == OutputKind::Device) s.outputError.clear();
  }
  if (kind == OutputKind::Device && ServerWanted() && OpenServerOutput(rate)) return true;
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
      Guard guard(s.lock);
      s.device = id;
      s.output = kind;
    }
    SDL_PauseAudioDevice(id, 0);
    return true;
  }
  Guard guard(s.lock);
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
    Guard guard(s.lock);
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

}  // namespace sound

using namespace sound;

void SoundUseOffline(int on) {
  Guard guard(Sound().lock);
  Sound().offlineChosen = on != 0;
}

uint32_t SoundRender(int16_t* out, uint32_t frames) {
  SoundState& s = Sound();
  Guard guard(s.lock);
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
  Guard guard(s.lock);
  const uint64_t us = std::min<uint32_t>(microseconds, kMaxLookAheadUs);
  s.lookAheadFrames = us * s.rate / 1000000;
}

const char* SoundOutputError(void) {
  Guard guard(Sound().lock);
  return Sound().outputError.c_str();
}

uint64_t SoundMixedFrames(void) {
  Guard guard(Sound().lock);
  return Sound().mixedFrames;
}

uint64_t SoundOutputFrame(void) {
  Guard guard(Sound().lock);
  return HeardFrame();
}
