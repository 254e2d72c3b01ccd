/*
 * The last scene part overlays a fade to black and a growing logo, timed from one position sync on
 * the first module. The callback stores the beat's local time atomically. Render draws nothing
 * extra until that time is non-zero.
 */
#include "demo/show/last_action_event.h"

#include "demo/show/part_support.h"
#include "engine/device/settings.h"
#include "engine/engine_exports.h"
#include "engine/render/overlays.h"
#include "platform/gfx/d3d.h"

LastActionEvent::LastActionEvent(uint32_t order, uint32_t row, DemoApp* owner)
    : SceneEvent(order, row, owner, "scenes\\last_action.lws") {
  logoTexture = LoadPartTexture(&scene, "mirelo2a", "mirelo2a.jpg");
  fadeSyncTime.store(0, std::memory_order_relaxed);
  AddSync(SyncAt(41, 96), &OnFadeSync);
}

void LastActionEvent::OnFadeSync(HSYNC, uint32_t, uint32_t, void* user) {
  auto* event = static_cast<LastActionEvent*>(user);
  event->fadeSyncTime.store(SyncLocalTime(event), std::memory_order_relaxed);
}

void LastActionEvent::Activate() {
  fadeSyncTime.store(0, std::memory_order_relaxed);
  // Colour clearing on for this part; CreditsEvent later turns it off again.
  RenderSettings.VDontClear = 0;
  flags |= Active;
}

void LastActionEvent::Render(uint32_t elapsed) {
  SceneEvent::Render(elapsed);
  const uint32_t fadeTime = fadeSyncTime.load(std::memory_order_relaxed);
  // 0 means the beat has not come during this stay.
  if (fadeTime == 0) return;
  const uint32_t sinceBeat = elapsed - fadeTime;
  const float d = static_cast<float>(sinceBeat);
  // Ramps 0 to 1 over two seconds: 1000 ms after the beat, a = 0.5.
  const float a = sinceBeat < 2000 ? 0.0005f * d : 1.0f;
  // Black over two seconds, held until the third; then the scene shows again.
  if (sinceBeat < 3000)
    Engine.display.DrawColorQuad(0, 0, 1, 1, a, 0, 0, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  // Grows 0.03125 per second: at 3000 ms, m is about 0.094, giving a logo of about 0.59 by 0.49.
  // The logo stays at full alpha after the black lifts.
  const float m = d * 0.00003125f;
  Engine.display.DrawTextureQuadEx(0, 0, 0.5f + m, 0.4f + m, logoTexture, a, 0, 0,
                                   D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1, 1, 1, TRUE, TRUE);
}
