#pragma once
// TimelineEvent: one event of the show's timeline, keyed to a music
// position. The timeline is a singly linked list owned by the DemoBase:
// each event owns the next one and destroys it exactly once.
//
// Positions (timeline format): unsigned 32-bit, order in the high 16 bits,
// row x 10 in the low 16 bits (the modules' position scaler is 10), compared
// as unsigned integers. Sync positions (script format) carry the plain row in
// the low half; AddSync swaps the halves for the sound library, which keeps
// the order in the low half.
//
// Life of an event: constructed (scene and pictures loaded), appended with
// DemoBase::AddEvent, prepared once (Prepare, by PrepareEvents), then while
// current: Activate once while Active is clear, RunFrame every frame,
// Deactivate when another event takes over (see DemoBase::AdvanceFrame).
//
// Threads: everything here runs on the application's thread, except the
// sync callbacks registered with AddSync/AddSecondMusicSync, which the sound
// library may run on its own thread. A callback only stores one 32-bit word
// (std::atomic, relaxed), typically owner->frameTime - startTime.

#include <atomic>
#include <cstdint>

#include "platform/sound/sound.h"

class DemoApp;

// The halves of a 32-bit position swapped: timeline format <-> the sound
// library's (order low, row high).
constexpr uint32_t SwapPositionHalves(uint32_t position) {
  return (position << 16) | (position >> 16);
}

// An event's start as a timeline position: order x 65536 + row x 10.
constexpr uint32_t TimelinePosition(uint32_t order, uint32_t row) {
  return order * 65536u + row * 10u;
}

class TimelineEvent {
 public:
  // Bits of `flags`.
  static constexpr uint32_t Active = 1u << 0;   // Activate has run (and succeeded)
  static constexpr uint32_t Started = 1u << 1;  // startTime is valid for the current stay

  static constexpr uint32_t kNoStart = 0xFFFFFFFFu;  // `start` when unset

  // flags 0, start unset, no next, no owner.
  TimelineEvent();

  // Destroys `next` (and through it the rest of the list), then flags = 0 and
  // start unset.
  virtual ~TimelineEvent();

  TimelineEvent(const TimelineEvent&) = delete;
  TimelineEvent& operator=(const TimelineEvent&) = delete;

  // Called once when the event becomes current while Active is clear. Must
  // set Active, or the show ends with "Event initialization error!". The base
  // does nothing.
  virtual void Activate();

  // Called on the previous current event, when it has Active, as another
  // event becomes current. The base does nothing.
  virtual void Deactivate();

  // The three steps of one frame, each with the milliseconds since the event
  // became current (RunFrame calls them in this order).
  virtual void Update(uint32_t elapsed) = 0;
  virtual void Render(uint32_t elapsed) = 0;
  virtual void Present(uint32_t elapsed) = 0;

  // One-time device preparation after loading (DemoBase::PrepareEvents),
  // before playback.
  virtual void Prepare() = 0;

  // Update, Render, Present with the same elapsed time.
  void RunFrame(uint32_t elapsed);

  // start = order x 65536 + row x 10.
  void SetStart(uint32_t order, uint32_t row);

  // A position sync on the owner's `music` (AddSync) or `secondMusic`
  // (AddSecondMusicSync): `position` is order (high 16) | plain row (low 16),
  // e.g. 0x1A0008 for order 26, row 8; the callback runs with this event as
  // its user value when the row starts playing. Needs `owner` and its module
  // loaded. The result is not used.
  void AddSync(uint32_t position, SYNCPROC* callback);
  void AddSecondMusicSync(uint32_t position, SYNCPROC* callback);

  uint32_t flags;  // Active | Started
  uint32_t start;  // timeline position; kNoStart when unset
  std::atomic<uint32_t>
      startTime;        // timeGetTime when the event last became current without Started
  TimelineEvent* next;  // the following event; owned
  DemoApp* owner;       // set by AddEvent (scene events: at construction)
};
