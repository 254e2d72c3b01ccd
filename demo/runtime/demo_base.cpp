/*
 * Runs the show's clock. Events appended through AddEvent form a singly linked list, which
 * AdvanceFrame expects to be sorted by start. Each frame, AdvanceFrame reads the module position
 * and makes current the event whose start is at or below it and whose successor starts above it,
 * then runs one frame of that event. StartPlayback and StopPlayback bracket the 1 ms timer period
 * and set playStart, which gates both AdvanceFrame and RestartMusicAtCurrentEvent. Each loaded
 * module registers SyncForwarder, so its sync-effect commands reach the virtual OnMusicSync.
 */
#include "demo/runtime/demo_base.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "demo/runtime/demo_app.h"
#include "demo/runtime/run_hooks.h"
#include "demo/runtime/timeline_event.h"
#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/core/report_presenter.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/engine_exports.h"
#include "platform/os/message_box.h"
#include "platform/os/timer.h"

namespace {

constexpr uint32_t kPositionScaler = 10;
// The same period goes to timeBeginPeriod and timeEndPeriod, which must match.
constexpr uint32_t kTimerPeriodMs = 1;
constexpr uint32_t kPageSize = 4096;
constexpr DWORD kExitBoxType = MB_OK | MB_ICONWARNING;  // 0x30, the exclamation icon

}  // namespace

DemoBase::DemoBase()
    : firstEvent(nullptr),
      currentEvent(nullptr),
      lastEvent(nullptr),
      playStart(0),
      memoryBlock(nullptr),
      window(nullptr),
      music(0),
      frameTime(0),
      row(0.0f) {}

DemoBase::~DemoBase() {
  if (music) Engine.sound.BASS_MusicFree(music);
  delete firstEvent;
  firstEvent = currentEvent = lastEvent = nullptr;
}

void DemoBase::OnMusicSync(HSYNC, uint32_t, uint32_t, void*) {}
void DemoBase::OnStart() {}
void DemoBase::DrawGlobalOverlay() {}

void DemoBase::AddEvent(TimelineEvent* event) {
  if (lastEvent)
    lastEvent->next = event;
  else
    firstEvent = event;
  lastEvent = event;
  event->owner = static_cast<DemoApp*>(this);
}

void DemoBase::PrepareEvents() {
  for (TimelineEvent* event = firstEvent; event; event = event->next) event->Prepare();
  if (!DisplayActive) return;
  // The `event->next` test stops the loop before the tail, so the end marker is never rendered.
  for (TimelineEvent* event = firstEvent; event && event->next; event = event->next) {
    event->Render(0);
    Engine.display.SelectRenderTarget(nullptr);  // ends the scene the frame began
    Engine.display.ApplyStateBlock(InitialStates);
  }
}

void DemoBase::AdvanceFrame() {
  if (!music || !playStart) return;
  if (!currentEvent) {
    if (!firstEvent) return;
    currentEvent = firstEvent;
  }
  const uint32_t position = SwapPositionHalves(Engine.sound.BASS_ChannelGetPosition(music));

  // The music may have gone backwards (a restart): search again from the first event.
  TimelineEvent* event = currentEvent;
  if (event->start > position) event = firstEvent;
  // An event is current only while a later event bounds it: the last one marks the end.
  for (;;) {
    TimelineEvent* following = event->next;
    if (!following) return;
    if (following->start > position) break;
    event = following;
  }

  // Started is never cleared, so an event revisited after a backwards jump keeps its first
  // startTime unless RestartMusicAtCurrentEvent restamps it.
  if (!(event->flags & TimelineEvent::Started)) {
    event->startTime.store(timeGetTime(), std::memory_order_relaxed);
    event->flags |= TimelineEvent::Started;
  }
  // The previous event is deactivated before the new one activates, and only if it is still
  // active.
  if (event != currentEvent && (currentEvent->flags & TimelineEvent::Active))
    currentEvent->Deactivate();
  currentEvent = event;
  if (!(event->flags & TimelineEvent::Active)) event->Activate();

  // One clock reading serves both frameTime and the elapsed time, so the overlays and the event
  // agree.
  const uint32_t now = timeGetTime();
  frameTime.store(now, std::memory_order_relaxed);
  // Asked again: Activate may have switched `music` (the credits' handover).
  row = static_cast<float>(Engine.sound.BASS_ChannelGetPosition(music) >> 16) * 0.1f;

  if (!(event->flags & TimelineEvent::Active)) ExitDemo("Event initialization error!");
  // Unsigned subtraction keeps the elapsed milliseconds right across a wrap of timeGetTime.
  event->RunFrame(now - event->startTime.load(std::memory_order_relaxed));
  NotifyFramePresented(static_cast<DemoApp*>(this));
}

void DemoBase::RestartMusicAtCurrentEvent() {
  if (!currentEvent || !playStart) return;
  Engine.sound.BASS_ChannelStop(music);
  // The stored start goes back through the same SwapPositionHalves to form the position argument.
  Engine.sound.BASS_MusicPlayEx(music, SwapPositionHalves(currentEvent->start), BASS_MUSIC_RAMP, 1);
  currentEvent->startTime.store(timeGetTime(), std::memory_order_relaxed);
}

void DemoBase::SyncForwarder(HSYNC sync, uint32_t channel, uint32_t data, void* user) {
  // `user` is the object that LoadModule registered, so the virtual call reaches the DemoApp
  // override.
  static_cast<DemoBase*>(user)->OnMusicSync(sync, channel, data, user);
}

void DemoBase::StartPlayback() {
  // With no events, playback never starts and AdvanceFrame stays idle, since playStart stays 0.
  if (playStart || !firstEvent) return;
  Engine.windows.timeBeginPeriod(kTimerPeriodMs);
  if (music) {
    Engine.sound.BASS_Start();
    Engine.sound.BASS_SetVolume(100);
    Engine.sound.BASS_MusicSetAmplify(music, 65);
    Engine.sound.BASS_MusicPlay(music);
  }
  const uint32_t now = timeGetTime();
  playStart = now ? now : 1;  // 0 means stopped
  OnStart();
}

void DemoBase::StopPlayback() {
  if (!playStart) return;
  if (music) {
    Engine.sound.BASS_ChannelStop(music);
    Engine.sound.BASS_Stop();
  }
  Engine.windows.timeEndPeriod(kTimerPeriodMs);
  playStart = 0;
}

void DemoBase::ExitDemo(const char* message) {
  // The observer hears of the exit first, while playback, display and window are still as the
  // failure left them.
  NotifyExit(static_cast<DemoApp*>(this), message);
  StopPlayback();
  // The box must be seen on the desktop, not behind a full-screen display.
  if (DisplayActive) Engine.display.RestoreDisplay();
  // A null message skips the box, but the window is still destroyed and the process still ends.
  if (message) Engine.windows.MessageBoxA(window, message, "Demo Exit Message", kExitBoxType);
  Engine.windows.DestroyWindow(window);
  EndProcess(1);
  std::exit(1);  // a replacement of EndProcess that returns still ends here
}

// The repeated allocate-and-free of the same size comes before the kept block, which TouchMemory
// later writes into and frees.
void DemoBase::ReserveMemory(uint32_t size, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    memoryBlock = static_cast<uint8_t*>(Engine.memory.EngineAlloc(size));
    Engine.memory.EngineFree(memoryBlock);
  }
  memoryBlock = static_cast<uint8_t*>(Engine.memory.EngineAlloc(size));
}

void DemoBase::TouchMemory() {
  if (!memoryBlock) return;
  // EngineAlloc's blocks come from malloc; the usable size may exceed the request.
  const size_t usable = malloc_usable_size(memoryBlock);
  // A 32 MiB block takes 8192 writes, or more when malloc's usable size is larger.
  for (size_t offset = 0; offset < usable; offset += kPageSize) memoryBlock[offset] = 0;
  Engine.memory.EngineFree(memoryBlock);
  memoryBlock = nullptr;
}

void DemoBase::LoadMusic(const char* name) {
  LoadModule(name, &music);
}

HMUSIC DemoBase::LoadModule(const char* name, HMUSIC* slot) {
  ArchiveFile* file = Engine.archive.ArchiveOpen(name, "rb");
  // ExitDemo never returns, so `file` is non-null past this point.
  if (!file) ExitDemo("Can't load music!");
  // The member's own length: the sound library cannot bound an image of length 0.
  const uint32_t size = file->size > 0 ? static_cast<uint32_t>(file->size) : 0;
  void* image = Engine.memory.EngineAlloc(size);
  const size_t read = image ? std::fread(image, 1, size, file->stream) : 0;
  Engine.archive.ArchiveClose(file);
  // A short read leaves the handle at 0, which ExitDemo then reports as "Can't upload module!".
  const HMUSIC handle =
      read == size ? Engine.sound.BASS_MusicLoad(1, image, 0, size, BASS_MUSIC_RAMP) : 0;
  *slot = handle;
  Engine.memory.EngineFree(image);  // the sound library keeps its own copy
  Engine.sound.BASS_ChannelSetSync(handle, BASS_SYNC_MUSICFX, 1, &SyncForwarder, this);
  if (!handle) ExitDemo("Can't upload module!");
  Engine.sound.BASS_MusicSetPositionScaler(handle, kPositionScaler);
  return handle;
}
