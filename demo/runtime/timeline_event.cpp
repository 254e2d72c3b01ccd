/*
 * Base behaviour shared by every timeline event: the destructor tears down the owned rest of the
 * list, RunFrame runs the three frame steps in order, and the sync helpers register position
 * callbacks on one of the owner's modules with the event itself as user value.
 */
#include "demo/runtime/timeline_event.h"

#include "demo/runtime/demo_app.h"
#include "engine/engine_exports.h"

TimelineEvent::TimelineEvent()
    : flags(0), start(kNoStart), startTime(0), next(nullptr), owner(nullptr) {}

TimelineEvent::~TimelineEvent() {
  TimelineEvent* following = next;
  next = nullptr;
  // Deleting the successor recurses through the rest of the list, one destructor level per
  // remaining event; next is cleared first so this object never keeps the freed pointer.
  delete following;
  flags = 0;
  start = kNoStart;
}

void TimelineEvent::Activate() {}
void TimelineEvent::Deactivate() {}

void TimelineEvent::RunFrame(uint32_t elapsed) {
  Update(elapsed);
  Render(elapsed);
  Present(elapsed);
}

void TimelineEvent::SetStart(uint32_t order, uint32_t row) {
  start = TimelinePosition(order, row);
}

void TimelineEvent::AddSync(uint32_t position, SYNCPROC* callback) {
  Engine.sound.BASS_ChannelSetSync(owner->music, BASS_SYNC_MUSICPOS, SwapPositionHalves(position),
                                   callback, this);
}

void TimelineEvent::AddSecondMusicSync(uint32_t position, SYNCPROC* callback) {
  Engine.sound.BASS_ChannelSetSync(owner->secondMusic, BASS_SYNC_MUSICPOS,
                                   SwapPositionHalves(position), callback, this);
}
