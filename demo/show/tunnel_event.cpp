/*
 * Plays the tunnel part: the scene, then 2D layers drawn over it in Render. The constructor loads
 * four pictures and registers twelve stab positions, all on one callback. That callback runs on
 * the sound thread and only records beatTime. Render reads beatTime each frame to cross-fade the
 * logo into its zoomed variant, and layers noise whose strength depends on elapsed time.
 */
#include "demo/show/tunnel_event.h"

#include <cmath>

#include "demo/show/noise_random.h"
#include "demo/show/part_support.h"
#include "engine/device/settings.h"
#include "engine/engine_exports.h"
#include "engine/render/overlays.h"
#include "platform/gfx/d3d.h"

namespace {

// The offbeat stabs of orders 6 and 5, in registration order.
constexpr uint32_t kBeatSyncs[] = {
    SyncAt(6, 4), SyncAt(6, 12), SyncAt(6, 68), SyncAt(6, 76), SyncAt(6, 100), SyncAt(6, 108),
    SyncAt(5, 4), SyncAt(5, 12), SyncAt(5, 68), SyncAt(5, 76), SyncAt(5, 100), SyncAt(5, 108),
};

}  // namespace

TunnelEvent::TunnelEvent(uint32_t order, uint32_t row, DemoApp* owner)
    : SceneEvent(order, row, owner, "scenes\\tunnel.lws") {
  bannerTexture = LoadPartTexture(&scene, "i_cant_find", "i_cant_find.jpg");
  noiseTexture = LoadPartTexture(&scene, "noizz", "noizz.jpg");
  logoTexture = LoadPartTexture(&scene, "zor_logo", "zor_logo.jpg");
  logoZoomTexture = LoadPartTexture(&scene, "zor_zoom", "zor_zoom.jpg");
  // 0 means no beat yet. With beatTime 0, sinceBeat equals elapsed, which is past 23000 whenever
  // the logo is drawn, so no zoom shows.
  beatTime.store(0, std::memory_order_relaxed);
  for (uint32_t position : kBeatSyncs) AddSync(position, &OnBeatSync);
}

void TunnelEvent::OnBeatSync(HSYNC, uint32_t, uint32_t, void* user) {
  auto* event = static_cast<TunnelEvent*>(user);
  event->beatTime.store(SyncLocalTime(event), std::memory_order_relaxed);
}

void TunnelEvent::Activate() {
  beatTime.store(0, std::memory_order_relaxed);
  RenderSettings.VDontClear = 1;
  flags |= Active;
}

void TunnelEvent::ShowNoise(TextureEntry* texture, float alpha, bool additive) {
  // Each call draws a new offset scaled by 1/32767, so the noise jumps every frame.
  const float v = static_cast<float>(NoiseRandom()) / 32767.0f;
  const float u = static_cast<float>(NoiseRandom()) / 32767.0f;
  Engine.display.DrawTextureQuad(0, 0, 1, 1, texture, alpha, u, v, D3DBLEND_SRCALPHA,
                                 additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
}

void TunnelEvent::Render(uint32_t elapsed) {
  SceneEvent::Render(elapsed);
  const float t = static_cast<float>(elapsed);
  const float k = t * scene.framesPerSecond * 0.00001f;  // the scene frame / 100

  // Two banners sliding in from the right, pulsing against each other.
  Engine.display.DrawTextureQuad(11.0f - 0.0005f * t, 0.75f, 10.0f, 0.2f, bannerTexture,
                                 0.5f + std::fabs(0.5f * std::sin(k)), 0, 0, D3DBLEND_SRCALPHA,
                                 D3DBLEND_ONE);
  // The second banner moves twice as fast and pulses half a cycle out of phase. Both reach x 0 at
  // 22000 ms (11/0.0005 and 22/0.001).
  Engine.display.DrawTextureQuad(22.0f - 0.001f * t, 0.7f, 20.0f, 0.4f, bannerTexture,
                                 0.1f + std::fabs(0.5f * std::sin(k + 3.1415927f)), 0, 0,
                                 D3DBLEND_SRCALPHA, D3DBLEND_ONE);

  // The logo; a beat shows the zoomed variant and fades back within a second.
  if (elapsed > 23000) {
    // Unsigned: a beat stored after this frame's elapsed wraps sinceBeat high and gives no zoom.
    const uint32_t sinceBeat = elapsed - beatTime.load(std::memory_order_relaxed);
    // The two alphas sum to 1, so logo and zoom cross-fade. Example: 300 ms after a beat, beat is
    // 0.7, logo 0.3 and zoom 0.7.
    const float beat = sinceBeat < 1000 ? 1.0f - 0.001f * static_cast<float>(sinceBeat) : 0.0f;
    float logoAlpha = 1.0f - beat;
    float zoomAlpha = beat;
    if (elapsed <= 24000) {  // the first second rises from nothing
      // 0.0015707964 is π/2000, so rise goes from sin 0 to sin(π/2) = 1 over the second. At 23500
      // ms it is about 0.71.
      const float rise = std::sin(static_cast<float>(elapsed - 23000) * 0.0015707964f);
      logoAlpha *= rise;
      zoomAlpha *= rise;
    }
    Engine.display.DrawTextureQuad(0, -0.3f, 1, 1, logoTexture, logoAlpha, 0, 0, D3DBLEND_SRCALPHA,
                                   D3DBLEND_ONE);
    Engine.display.DrawTextureQuad(0, -0.3f, 1, 1, logoZoomTexture, zoomAlpha, 0, 0,
                                   D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  }

  // Noise: a faint additive layer, a dip before 38 s, then a full noise screen.
  if (elapsed > 38000) {
    // 0.000628318 is 2π/10000: the blended noise reaches alpha 1 at 40.5 s, 2500 ms in.
    ShowNoise(noiseTexture, std::sin(static_cast<float>(elapsed - 38000) * 0.000628318f), false);
  } else if (elapsed >= 37000) {
    // 0.00157 is about π/2000, so the additive layer fades from 0.25 to nearly 0 over the second
    // before 38 s.
    ShowNoise(noiseTexture, 0.25f * std::cos(static_cast<float>(elapsed - 37000) * 0.00157f), true);
  } else {
    ShowNoise(noiseTexture, 0.25f, true);
  }
}
