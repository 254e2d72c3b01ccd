#pragma once
// DemoBase: what any show on this framework needs: the timeline of events,
// the music module that clocks it, playback start and stop, the memory
// warm-up, loading a module, and the one exit routine.
//
// Threads: the application's thread, except SyncForwarder and the overlay
// clocks it reaches (DemoApp::OnMusicSync), which the sound library may run
// on its own thread. `frameTime` is read there, so it is atomic; every other
// field belongs to the application's thread.

#include <atomic>
#include <cstdint>

#include "platform/os/window.h"
#include "platform/sound/sound.h"

class TimelineEvent;

class DemoBase {
 public:
  // The list pointers, playStart, memoryBlock, window and music are zero.
  DemoBase();

  // Frees `music` (BASS_MusicFree) when it is set, then destroys the first
  // event, which destroys the rest of the list.
  virtual ~DemoBase();

  DemoBase(const DemoBase&) = delete;
  DemoBase& operator=(const DemoBase&) = delete;

  // Virtual operations, in slot order; the base does nothing in each.
  // A sync-effect command of a module played (data = the command's value).
  // May run on the sound library's thread.
  virtual void OnMusicSync(HSYNC sync, uint32_t channel, uint32_t data, void* user);
  // Playback has started (StartPlayback).
  virtual void OnStart();
  // Draws the overlays that cover every frame; called by each scene event's Present.
  virtual void DrawGlobalOverlay();

  // ---- Timeline

  // Appends at the tail and sets the event's owner (this object, which is a
  // DemoApp). Takes ownership.
  void AddEvent(TimelineEvent* event);

  // Prepare on every event, in list order. Then, with the display up, each
  // event but the end marker draws its first frame once (Render at 0 ms)
  // into the back buffer, which is never presented: whatever a first frame
  // does only once (shader programs for its states, the driver's own
  // variants of them, first use of textures and render targets) is done
  // before the music starts, so a part's first frame costs what its others
  // do. The device is left as before: the back buffer selected, the initial
  // states applied, no scene begun.
  void PrepareEvents();

  // The per-frame step of the main loop: finds the event whose span holds the
  // music position (from the current one, or from the first when the music
  // went backwards), deactivates the previous event and activates the new
  // one as needed, sets frameTime and row, and runs one frame of it. Draws
  // nothing before playback, without music, or once the position reaches the
  // start of the last event (the end marker). An event that does not set
  // Active in Activate ends the demo: "Event initialization error!".
  void AdvanceFrame();

  // Restarts `music` at the current event's start (BASS_ChannelStop, then
  // BASS_MusicPlayEx at that order and row, flags 1, reset 1) and restamps
  // the event's startTime. Nothing without a current event or before playback.
  void RestartMusicAtCurrentEvent();

  // The static sync-effect callback of both modules: `user` is the DemoApp,
  // whose OnMusicSync gets the same four arguments.
  static void SyncForwarder(HSYNC sync, uint32_t channel, uint32_t data, void* user);

  // ---- Playback

  // Nothing when playing already or when the list is empty. Otherwise: timer
  // period 1 ms; with music: BASS_Start, BASS_SetVolume 100,
  // BASS_MusicSetAmplify 65, BASS_MusicPlay; playStart = timeGetTime (1 for a
  // reading of 0); OnStart.
  void StartPlayback();

  // Nothing when stopped. Otherwise: with music BASS_ChannelStop and
  // BASS_Stop; timer period back; playStart = 0.
  void StopPlayback();

  // The one way out of the demo; never returns. In order: the exit observer
  // (runtime.h) sees the message; StopPlayback; RestoreDisplay when the
  // display is up; with a message, a box captioned "Demo Exit Message"
  // (MB_OK, exclamation icon) owned by `window`; DestroyWindow of `window`;
  // the process ends with status 1 through the engine's EndProcess.
  [[noreturn]] void ExitDemo(const char* message);

  // ---- Loading

  // `count` times: EngineAlloc `size` bytes into memoryBlock and EngineFree
  // it; then allocates once more and keeps the block in memoryBlock.
  void ReserveMemory(uint32_t size, uint32_t count);

  // Writes a zero byte into every 4096-byte page of memoryBlock, then frees
  // it (memoryBlock = null). Nothing without a block.
  void TouchMemory();

  // Loads the archive member `name` as the module in `music`: registers
  // SyncForwarder for its sync-effect commands (type 3, parameter 1, user
  // value this object) and sets the position scaler to 10. Ends the demo with
  // "Can't load music!" when the member is missing and "Can't upload
  // module!" when the sound library refuses it.
  void LoadMusic(const char* name);

  // ---- Fields, in declaration order

  TimelineEvent* firstEvent;    // the list; owned
  TimelineEvent* currentEvent;  // event of the last frame
  TimelineEvent* lastEvent;     // tail of the list
  uint32_t playStart;           // timeGetTime at StartPlayback; 0 = stopped
  uint8_t* memoryBlock;         // ReserveMemory / TouchMemory
  HWND window;                  // the main window
  HMUSIC music;                 // the module that drives the timeline
  std::atomic<uint32_t>
      frameTime;  // timeGetTime of the current frame: the clock of overlays and syncs
  float row;      // row of the current position, with tenths

 protected:
  // The module `name` from the archive into *slot, with its sync-effect syncs
  // and scaler, as LoadMusic describes; answers the handle.
  HMUSIC LoadModule(const char* name, HMUSIC* slot);
};
