#pragma once
// The serpents part ("scenes\Sss.lws", orders 28 to 37): on 17 beats one of
// two portraits flashes into the right or the left of the screen, cut out by
// its mask, and fades within half a second.
//
// Threads: OnRightSync and OnLeftSync run on the sound library's callback
// thread and only store their flash time; the rest runs on the frame thread.

#include <atomic>
#include <cstdint>

#include "demo/runtime/scene_event.h"
#include "platform/sound/sound.h"

struct TextureEntry;

class SssEvent : public SceneEvent {
 public:
  // Loads the scene and the four pictures and registers the 17 flash syncs
  // on the owner's first module.
  SssEvent(uint32_t order, uint32_t row, DemoApp* owner);

  // Colour clearing on (VDontClear = 0), the scene's far clipping distance
  // 500, both flash times none, Active.
  void Activate() override;
  // The scene, then each side's flash for 500 ms after its beat.
  void Render(uint32_t elapsed) override;

  // Sync callbacks: the side's flash time = the local time of the current frame.
  static void OnRightSync(HSYNC sync, uint32_t channel, uint32_t data, void* user);
  static void OnLeftSync(HSYNC sync, uint32_t channel, uint32_t data, void* user);

  static constexpr uint32_t kNoFlash = 0xFFFFFFFF;

  TextureEntry* rightPicture;            // "paniena"
  TextureEntry* rightMask;               // "paniena_mask"
  TextureEntry* leftPicture;             // "paniena2"
  TextureEntry* leftMask;                // "paniena2_mask"
  std::atomic<uint32_t> rightFlashTime;  // local ms of the last right beat; kNoFlash = none
  std::atomic<uint32_t> leftFlashTime;   // the same for the left

 private:
  // One side: the frame darkened through the mask, then the picture added,
  // both weighted by how recent the beat is.
  void DrawFlash(uint32_t elapsed, uint32_t flashTime, float x, float halfWidth,
                 TextureEntry* picture, TextureEntry* mask);
};
