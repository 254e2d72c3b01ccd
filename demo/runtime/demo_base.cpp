#include "demo/runtime/demo_base.h"

#include <cstdlib>

#include "demo/runtime/demo_app.h"
#include "demo/runtime/timeline_event.h"

// Temporary: bodies follow in the next commit.
DemoBase::DemoBase()
    : firstEvent(nullptr), currentEvent(nullptr), lastEvent(nullptr), playStart(0),
      memoryBlock(nullptr), window(nullptr), music(0), frameTime(0), row(0) {}
DemoBase::~DemoBase() { delete firstEvent; }
void DemoBase::OnMusicSync(HSYNC, uint32_t, uint32_t, void*) {}
void DemoBase::OnStart() {}
void DemoBase::DrawGlobalOverlay() {}
void DemoBase::AddEvent(TimelineEvent* event) {
  if (lastEvent) lastEvent->next = event; else firstEvent = event;
  lastEvent = event;
  event->owner = static_cast<DemoApp*>(this);
}
void DemoBase::PrepareEvents() {}
void DemoBase::AdvanceFrame() {}
void DemoBase::RestartMusicAtCurrentEvent() {}
void DemoBase::SyncForwarder(HSYNC, uint32_t, uint32_t, void*) {}
void DemoBase::StartPlayback() {}
void DemoBase::StopPlayback() {}
void DemoBase::ExitDemo(const char*) { std::exit(1); }
void DemoBase::ReserveMemory(uint32_t, uint32_t) {}
void DemoBase::TouchMemory() {}
void DemoBase::LoadMusic(const char*) {}
HMUSIC DemoBase::LoadModule(const char*) { return 0; }
