// The three outputs: SDL's default device (0), the clock thread of the
// no-output device (-2), and the offline mixer driven by SoundRender.
#include <SDL2/SDL.h>

#include <cstring>

#include "platform/sound/sound_state.h"

namespace {

constexpr auto kClockPeriod = std::chrono::milliseconds(5);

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
  // The block mixed last time starts to be heard now: its syncs are due.
  FireSyncsBefore(s.mixedFrames);
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  for (uint32_t done = 0; done < frames;) {
    const uint32_t block = std::min(kBlockFrames, frames - done);
    MixBlock(out + 2 * done, block);
    done += block;
  }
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
  }
  if (kind == OutputKind::Device) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = DeviceCallback;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!id) {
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

uint64_t SoundOutputFrame(void) {
  std::lock_guard<std::recursive_mutex> guard(Sound().lock);
  return HeardFrame();
}
