#pragma once
// The small events of the show script: the scene-less blank and exit events
// and the hidden world, a scene event that switches colour clearing on.
//
// Threads: the frame thread only.

#include <cstdint>

#include "demo/runtime/scene_event.h"

// No scene: a frame is the back buffer as the previous drawing left it. The
// opening event and the end marker of the timeline.
class BlankEvent : public SceneEvent {
 public:
  BlankEvent(uint32_t order, uint32_t row, DemoApp* owner);
  void Activate() override;    // Active
  void Deactivate() override;  // nothing: the flags stay
};

// No scene; becoming current ends the show (ExitDemo with no message, exit
// status 1). Its Activate never returns.
class ExitEvent : public SceneEvent {
 public:
  ExitEvent(uint32_t order, uint32_t row, DemoApp* owner);
  void Activate() override;
  void Deactivate() override;  // nothing
};

// A scene event whose Activate sets VDontClear to 0 (colour clearing on).
class HiddenWorldEvent : public SceneEvent {
 public:
  using SceneEvent::SceneEvent;
  void Activate() override;
};
