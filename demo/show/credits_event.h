#pragma once
// The credits ("scenes\credits.lws", orders 44 to 55 of the second module):
// the timeline changes over to the second module, two tall credits strips
// scroll upwards behind the scene, blurred sideways for a second on 21 beats,
// and the music fades out between 62 and 66 s.
//
// Threads: OnFlashSync runs on the sound library's callback thread and only
// stores flashSyncTime; the rest runs on the frame thread.

#include <atomic>
#include <cstdint>

#include "demo/runtime/scene_event.h"
#include "platform/sound/sound.h"

struct TextureEntry;

// The music volume of the fade: 100 when a run's credits event is made (the
// start-up sequence), lowered by the fade, which then runs once in that run.
// Frame thread only.
extern int32_t creditsVolume;

class CreditsEvent : public SceneEvent {
 public:
  // Loads the scene and both strips, registers the 21 beat syncs on the
  // owner's second module (the owner's secondMusic must be loaded) and sets
  // creditsVolume to 100.
  CreditsEvent(uint32_t order, uint32_t row, DemoApp* owner);

  // The owner's music becomes its secondMusic, colour clearing off
  // (VDontClear = 1), Active, and the second module restarts at this event's
  // start, which also restarts the event's local clock.
  void Activate() override;
  // The music fade, the strips (in a device scene of their own), then the
  // scene over them.
  void Render(uint32_t elapsed) override;

  // Sync callback: flashSyncTime = the local time of the current frame.
  static void OnFlashSync(HSYNC sync, uint32_t channel, uint32_t data, void* user);

  static constexpr uint32_t kNoFlash = 0xFFFFFFFF;

  TextureEntry* creditsTexture1;        // "credits1", the lower strip
  TextureEntry* creditsTexture2;        // "credits2", the strip shown first
  std::atomic<uint32_t> flashSyncTime;  // local ms of the last beat; kNoFlash = none

 private:
  void FadeMusic(uint32_t elapsed);
  // One strip at centre height y: opaque and, when blurred, three
  // translucent copies pushed sideways and widened by `spread`.
  static void DrawStrip(TextureEntry* texture, float y, bool blurred, float spread);
};
