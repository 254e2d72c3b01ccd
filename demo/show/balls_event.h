#pragma once
// The balls part ("scenes\balls.lws", orders 26 and 27): the whole frame's
// colours inverted, switched on and off by 22 beats of the stab riff.
//
// Threads: OnToggleSync runs on the sound library's callback thread; after
// Activate only it writes `inverted`. The rest runs on the frame thread.

#include <atomic>
#include <cstdint>

#include "demo/runtime/scene_event.h"
#include "platform/sound/sound.h"

class BallsEvent : public SceneEvent {
 public:
  // Loads the scene and registers the 22 toggle syncs on the owner's first module.
  BallsEvent(uint32_t order, uint32_t row, DemoApp* owner);

  // inverted = 0, Active.
  void Activate() override;
  // The scene, then, while inverted, white minus every pixel.
  void Render(uint32_t elapsed) override;

  // Sync callback: flips `inverted` between 0 and 1.
  static void OnToggleSync(HSYNC sync, uint32_t channel, uint32_t data, void* user);

  std::atomic<uint32_t> inverted;  // 0 or 1
};
