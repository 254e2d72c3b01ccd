/*
 * Three timeline events: a blank one that only marks itself active, one whose activation ends the
 * show through its owner, and a hidden world that turns colour clearing on.
 */
#include "demo/show/simple_events.h"

#include "demo/runtime/demo_app.h"
#include "engine/device/settings.h"

BlankEvent::BlankEvent(uint32_t order, uint32_t row, DemoApp* owner) : SceneEvent() {
  this->owner = owner;
  SetStart(order, row);
}

void BlankEvent::Activate() {
  flags |= Active;
}

void BlankEvent::Deactivate() {}

ExitEvent::ExitEvent(uint32_t order, uint32_t row, DemoApp* owner) : SceneEvent() {
  this->owner = owner;
  SetStart(order, row);
}

void ExitEvent::Activate() {
  owner->ExitDemo(nullptr);
}

void ExitEvent::Deactivate() {}

void HiddenWorldEvent::Activate() {
  RenderSettings.VDontClear = 0;
  flags |= Active;
}
