#pragma once
// The landscape part ("scenes\landscape.lws", orders 8 to 15): a scrolling
// column on the right, a dark band with a title swaying with the music's rows
// at the top, a group logo flying along the bottom once after its beat, and a
// burst of noise in the first one and a half seconds.
//
// Threads: OnLogoSync runs on the sound library's callback thread and only
// stores logoSyncTime; the rest runs on the frame thread.

#include <atomic>
#include <cstdint>

#include "demo/runtime/scene_event.h"
#include "platform/sound/sound.h"

struct TextureEntry;

class LandscapeEvent : public SceneEvent {
 public:
  // Loads the scene with its clipping distances set to 25 and 45000, the
  // seven pictures, and registers the logo sync (order 9, row 72) on the
  // owner's first module.
  LandscapeEvent(uint32_t order, uint32_t row, DemoApp* owner);

  // logoSyncTime = 0, Active.
  void Activate() override;
  // The scene, the column, the band, the title, the logo and the noise burst.
  void Render(uint32_t elapsed) override;

  // Sync callback: logoSyncTime = the local time of the current frame.
  static void OnLogoSync(HSYNC sync, uint32_t channel, uint32_t data, void* user);

  TextureEntry* gradientTexture;       // "vert_grad"
  TextureEntry* noiseTexture;          // "noizz"
  TextureEntry* groupLogoTexture;      // "mirelo1"
  TextureEntry* stripTexture;          // "digital_world"
  TextureEntry* titleTexture;          // "digital_world_txt"
  TextureEntry* titleGlowTexture;      // "digital_world_glow"
  TextureEntry* sourceTexture;         // "source"
  std::atomic<uint32_t> logoSyncTime;  // local ms of the logo beat; 0 = none yet
};
