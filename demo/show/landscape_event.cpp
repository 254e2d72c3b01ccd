/*
 * The landscape part draws its scene and then overlays that depend on time and on the music. Its
 * overlays are a scrolling right-hand column, a title swaying with the owner's current row, and a
 * logo that flies for three seconds after one beat sync. It ends with a noise burst at the start.
 * The sync callback stores the beat's local time in an atomic, and Render reads it once per frame.
 * Activate clears that time, so the logo waits for the beat again on each stay.
 */
#include "demo/show/landscape_event.h"

#include <cmath>

#include "demo/runtime/demo_app.h"
#include "demo/show/part_support.h"
#include "demo/show/tunnel_event.h"
#include "engine/engine_exports.h"
#include "engine/render/overlays.h"
#include "platform/gfx/d3d.h"

LandscapeEvent::LandscapeEvent(uint32_t order, uint32_t row, DemoApp* owner)
    : SceneEvent(order, row, owner, "scenes\\landscape.lws") {
  // Set after construction, before playback.
  scene.camera.near = 25.0f;
  scene.camera.far = 45000.0f;
  gradientTexture = LoadPartTexture(&scene, "vert_grad", "vert_grad.jpg");
  noiseTexture = LoadPartTexture(&scene, "noizz", "noizz.jpg");
  groupLogoTexture = LoadPartTexture(&scene, "mirelo1", "mirelo1.jpg");
  stripTexture = LoadPartTexture(&scene, "digital_world", "digital_world.jpg");
  titleTexture = LoadPartTexture(&scene, "digital_world_txt", "digital_world_txt.jpg");
  titleGlowTexture = LoadPartTexture(&scene, "digital_world_glow", "digital_world_glow.jpg");
  sourceTexture = LoadPartTexture(&scene, "source", "source.jpg");
  // 0 marks that no beat has come yet; Render tests for it.
  logoSyncTime.store(0, std::memory_order_relaxed);
  AddSync(SyncAt(9, 72), &OnLogoSync);
}

void LandscapeEvent::OnLogoSync(HSYNC, uint32_t, uint32_t, void* user) {
  auto* event = static_cast<LandscapeEvent*>(user);
  event->logoSyncTime.store(SyncLocalTime(event), std::memory_order_relaxed);
}

void LandscapeEvent::Activate() {
  logoSyncTime.store(0, std::memory_order_relaxed);
  flags |= Active;
}

void LandscapeEvent::Render(uint32_t elapsed) {
  SceneEvent::Render(elapsed);
  const float t = static_cast<float>(elapsed);

  // Right-hand column: darkened by the gradient, then two scrolling layers added.
  Engine.display.DrawTextureQuad(0.85f, 0, 0.166f, 1, gradientTexture, 1, 0, 0, D3DBLEND_ZERO,
                                 D3DBLEND_INVSRCCOLOR);
  // Additive layer whose texture offset moves 0.3 repeats per second.
  Engine.display.DrawTextureQuad(0.85f, 0, 0.166f, 1, stripTexture, 1, 0, 0.0003f * t, D3DBLEND_ONE,
                                 D3DBLEND_ONE);
  Engine.display.DrawTextureQuadEx(0.85f, 0, 0.166f, 10, sourceTexture, 1, 0, 0.00002f * t,
                                   D3DBLEND_ONE, D3DBLEND_ONE, 1, 1, 1, TRUE, FALSE);

  // Top band and the title swinging once per 32 rows, glowing at the ends.
  Engine.display.DrawColorQuad(0, 0.9f, 1, 0.05f, 0.25f, 0, 0, 0, D3DBLEND_SRCALPHA,
                               D3DBLEND_INVSRCALPHA);
  // 0.19635 is about pi/16, so one full swing takes 32 rows. At row 8, p = 1: the title sits 0.5
  // to the side, fully glowing. At row 0 it is centred with no glow. Cubing keeps the title near
  // the centre for longer.
  const float swing = std::sin(owner->row * 0.19635f);
  const float p = swing * swing * swing;
  const float glow = std::fabs(p);
  Engine.display.DrawTextureQuad(0.5f * p, 0.89f, 0.666f, 0.085f, titleTexture, 1.0f - glow, 0, 0,
                                 D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  Engine.display.DrawTextureQuad(0.5f * p, 0.89f, 0.666f, 0.085f, titleGlowTexture, glow, 0, 0,
                                 D3DBLEND_SRCALPHA, D3DBLEND_ONE);

  // The group logo travels along the bottom for three seconds after its beat.
  const uint32_t logoTime = logoSyncTime.load(std::memory_order_relaxed);
  const uint32_t sinceLogo = elapsed - logoTime;
  // Unsigned difference, so a beat time later than elapsed wraps large and fails the 3000 ms test.
  if (logoTime != 0 && sinceLogo < 3000) {
    const float d = static_cast<float>(sinceLogo);
    // pi/6000 per ms: o falls from 0.2 at the beat to 0 at 3000 ms, shrinking the logo to nothing.
    // Its alpha, 5 x o, starts at 1.
    const float o = 0.2f * std::cos(d * 0.0005235988f);
    // 16 pi/3000 per ms gives eight wobbles in three seconds. The pi/2 phase starts w at 0.5 x o,
    // so the logo begins at 0.1 by 0.3.
    const float w = 0.5f * o * std::sin(d * 0.016755162f + 1.5707964f);
    Engine.display.DrawTextureQuad(0.0004f * d - 0.8f, -0.8f, o - w, o + w, groupLogoTexture,
                                   5.0f * o, 0, 0, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  }

  // A burst of noise fading out over the first 1.5 s.
  if (elapsed < 1500) TunnelEvent::ShowNoise(noiseTexture, std::cos(t * 0.0010471976f), false);
}
