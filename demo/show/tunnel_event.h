#pragma once
// The tunnel part ("scenes\tunnel.lws", orders 1 to 7 of the first module):
// two scrolling text banners, the logo from 23 s on that pulses to its zoomed
// variant on twelve beats, and a noise layer that turns into a full noise
// screen at the end. Everything 2D is drawn after the scene, in Render.
//
// Threads: OnBeatSync runs on the sound library's callback thread and only
// stores beatTime; the rest runs on the frame thread.

#include <atomic>
#include <cstdint>

#include "demo/runtime/scene_event.h"
#include "platform/sound/sound.h"

struct TextureEntry;

class TunnelEvent : public SceneEvent {
 public:
  // Loads the scene and the four pictures and registers the twelve beat
  // syncs on the owner's first module (the owner's music must be loaded).
  TunnelEvent(uint32_t order, uint32_t row, DemoApp* owner);

  // beatTime = 0, colour clearing off (VDontClear = 1), Active.
  void Activate() override;
  // The scene, the banners, the logo after 23 s and the noise.
  void Render(uint32_t elapsed) override;

  // Sync callback: beatTime = the local time of the current frame.
  static void OnBeatSync(HSYNC sync, uint32_t channel, uint32_t data, void* user);

  // One full-screen layer of the noise picture at a fresh random offset:
  // blended over the frame, or added to it when `additive`.
  static void ShowNoise(TextureEntry* texture, float alpha, bool additive);

  TextureEntry* bannerTexture;     // "i_cant_find"
  TextureEntry* noiseTexture;      // "noizz"
  TextureEntry* logoTexture;       // "zor_logo"
  TextureEntry* logoZoomTexture;   // "zor_zoom"
  std::atomic<uint32_t> beatTime;  // local ms of the last beat; 0 = none yet
};
