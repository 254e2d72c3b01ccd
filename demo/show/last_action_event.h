#pragma once
// The last part ("scenes\last_action.lws", orders 40 to 43): from the big hit
// at order 41, row 96 the screen fades to black for two seconds, stays black
// for one more, and a group logo fades in with the black and keeps growing.
//
// Threads: OnFadeSync runs on the sound library's callback thread and only
// stores fadeSyncTime; the rest runs on the frame thread.

#include <atomic>
#include <cstdint>

#include "demo/runtime/scene_event.h"
#include "platform/sound/sound.h"

struct TextureEntry;

class LastActionEvent : public SceneEvent {
 public:
  // Loads the scene and the logo picture and registers the fade sync on the
  // owner's first module.
  LastActionEvent(uint32_t order, uint32_t row, DemoApp* owner);

  // fadeSyncTime = 0, colour clearing on (VDontClear = 0), Active.
  void Activate() override;
  // The scene; once the beat has come, the black and the growing logo.
  void Render(uint32_t elapsed) override;

  // Sync callback: fadeSyncTime = the local time of the current frame.
  static void OnFadeSync(HSYNC sync, uint32_t channel, uint32_t data, void* user);

  TextureEntry* logoTexture;           // "mirelo2a"
  std::atomic<uint32_t> fadeSyncTime;  // local ms of the beat; 0 = none yet
};
