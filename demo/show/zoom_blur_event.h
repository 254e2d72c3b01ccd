#pragma once
// The "500" part ("scenes\500.lws", orders 23 to 25): the scene plainly for
// 14.5 s, then drawn into the owner's 512 x 512 render texture and shown full
// screen as a radial zoom blur that pulses every 1.5 s.
//
// Threads: the frame thread only.

#include <cstdint>

#include "demo/runtime/scene_event.h"

class ZoomBlurEvent : public SceneEvent {
 public:
  // Loads the scene. The owner's renderTexture must exist before the first
  // frame after 14.5 s.
  ZoomBlurEvent(uint32_t order, uint32_t row, DemoApp* owner);

  // Before 14500 ms the scene alone; afterwards the scene into the render
  // texture, then (in a device scene of its own on the back buffer, left open
  // for Present) one opaque magnified copy and four translucent ones.
  void Render(uint32_t elapsed) override;
};
