#pragma once
// Internal: the library's one process-wide record, its lock, and the mixer
// that the outputs (sound server, SDL device, clock thread, offline) drive.
#include <SDL2/SDL_audio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/music_channel.h"

namespace sound {

// Frames mixed per block: the SDL buffer size, and the step at which the clock
// and offline outputs fire syncs.
constexpr uint32_t kBlockFrames = 512;

// Device 0 is Server when a PulseAudio server answers, else Device (SDL).
enum class OutputKind { None, Server, Device, Clock, Offline };

struct SoundState {
  // Recursive: sync callbacks run with the lock held and may call the library.
  std::recursive_mutex lock;

  OutputKind output = OutputKind::None;
  bool offlineChosen = false;  // SoundUseOffline: the next BASS_Init opens Offline
  uint32_t rate = 44100;
  bool running = false;   // BASS_Start / BASS_Stop
  uint32_t volume = 100;  // BASS_SetVolume

  std::vector<std::unique_ptr<MusicChannel>> channels;
  uint32_t nextHandle = 1;  // music and sync handles share it: never 0, never reused

  uint64_t mixedFrames = 0;        // output frames mixed since BASS_Init
  std::vector<FiredSync> pending;  // found while mixing, not yet fired
  std::vector<FiredSync> due;      // FireSyncsBefore's batch, its memory kept
  bool firing = false;             // a sync callback is running...
  uint64_t firingFrame = 0;        // ...for the row starting at this frame
  bool rendering = false;          // inside SoundRender

  // Device output: when the last SDL callback ran and what it had mixed before.
  bool deviceCalled = false;
  uint32_t deviceBlockFrames = kBlockFrames;  // what SDL asked for last time
  std::chrono::steady_clock::time_point deviceCallTime{};
  SDL_AudioDeviceID device = 0;

  // Server output: the stream's first frame is mixed frame streamBase; the
  // heard frame last reported (or, with the output lost, counted on from the
  // clock) is heardSample at heardSampleTime, moving on from there while
  // heardAdvancing. See HeardFrame.
  uint64_t streamBase = 0;
  bool serverLost = false;
  uint64_t heardSample = 0;
  std::chrono::steady_clock::time_point heardSampleTime{};
  bool heardAdvancing = false;

  uint64_t heardFloor = 0;       // the heard frame never goes back
  uint64_t lookAheadFrames = 0;  // SoundSetLookAhead, for the Server and Device outputs
  std::string outputError;       // why device 0 did not open

  // The clock output's thread; with the Server output, the thread that follows
  // the server's timing, fires the syncs and reconnects a lost stream.
  std::thread clockThread;
  std::atomic<bool> clockRun{false};

  std::vector<float> channelBuffer = std::vector<float>(2 * kBlockFrames);
  std::vector<float> mixBuffer = std::vector<float>(2 * kBlockFrames);
};

SoundState& Sound();

// The channel with this handle, or null. Lock held.
MusicChannel* FindChannel(uint32_t handle);

// Mixes `frames` (at most kBlockFrames) of every playing module into `out`
// (interleaved stereo 16-bit; may be null), queueing the syncs found. Lock held.
void MixBlock(int16_t* out, uint32_t frames);

// Fires, in frame order, every queued sync whose frame is below `limit`. Lock held.
void FireSyncsBefore(uint64_t limit);

// Drops the queued syncs of one channel (it stopped or jumped). Lock held.
void DropSyncs(HMUSIC channel);

// The output frame being heard now. Lock held.
uint64_t HeardFrame();

// The frame the caller aims at: the heard frame plus the look-ahead on the
// Server and Device outputs (never past what is mixed). Lock held.
uint64_t AimedFrame();

// Device 0 goes to a PulseAudio server unless SDL_AUDIODRIVER names another driver.
bool ServerWanted();
// Opens device 0 on the server; false, with outputError set, when none answers.
// Without the lock.
bool OpenServerOutput(uint32_t rate);

// Output: opens device 0, the clock (-2) or the offline mixer, and closes it.
// Both are called without the lock: SDL and the clock thread wait for a running
// callback, which takes the lock.
bool OpenOutput(int device);
void CloseOutput();

}  // namespace sound
