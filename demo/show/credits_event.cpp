/*
 * The closing credits part switches playback to the second module and restarts it at this event's
 * start. Each frame it first lowers the music volume near the end. It then draws two scrolling
 * strips in a device scene of its own, blurred for a second after each beat sync, and finally the
 * scene over them. The beat time arrives from the sound callback through an atomic.
 */
#include "demo/show/credits_event.h"

#include "demo/runtime/demo_app.h"
#include "demo/show/part_support.h"
#include "engine/device/display.h"
#include "engine/device/settings.h"
#include "engine/engine_exports.h"
#include "engine/render/overlays.h"
#include "platform/gfx/d3d.h"

// Shared by every FadeMusic call in a run; once it reaches 0, the fade stops calling into the
// sound library.
int32_t creditsVolume = 100;

namespace {

// Kicks and stabs of the second module, in registration order.
constexpr uint32_t kFlashSyncs[] = {
    SyncAt(44, 32), SyncAt(45, 0), SyncAt(45, 32), SyncAt(46, 0),  SyncAt(46, 32), SyncAt(47, 0),
    SyncAt(47, 32), SyncAt(48, 0), SyncAt(48, 6),  SyncAt(48, 32), SyncAt(49, 0),  SyncAt(49, 6),
    SyncAt(49, 32), SyncAt(50, 0), SyncAt(50, 6),  SyncAt(50, 32), SyncAt(51, 0),  SyncAt(51, 6),
    SyncAt(51, 32), SyncAt(52, 0), SyncAt(54, 0),
};

}  // namespace

CreditsEvent::CreditsEvent(uint32_t order, uint32_t row, DemoApp* owner)
    : SceneEvent(order, row, owner, "scenes\\credits.lws") {
  flashSyncTime.store(kNoFlash, std::memory_order_relaxed);
  creditsVolume = 100;  // a new run's fade starts from full volume
  creditsTexture1 = LoadPartTexture(&scene, "credits1", "psychodelic.jpg");
  creditsTexture2 = LoadPartTexture(&scene, "credits2", "psychodelic2.jpg");
  // These go on secondMusic, so that module must already be loaded when the event is constructed.
  for (uint32_t position : kFlashSyncs) AddSecondMusicSync(position, &OnFlashSync);
}

void CreditsEvent::OnFlashSync(HSYNC, uint32_t, uint32_t, void* user) {
  auto* event = static_cast<CreditsEvent*>(user);
  event->flashSyncTime.store(SyncLocalTime(event), std::memory_order_relaxed);
}

void CreditsEvent::Activate() {
  // music is switched before the restart, so RestartMusicAtCurrentEvent and later FadeMusic calls
  // act on the second module.
  owner->music = owner->secondMusic;
  // Colour clearing stays off from here on; LastActionEvent is the one that sets it back to 0.
  RenderSettings.VDontClear = 1;
  flags |= Active;
  owner->RestartMusicAtCurrentEvent();
}

void CreditsEvent::FadeMusic(uint32_t elapsed) {
  if (elapsed <= 62000 || creditsVolume == 0) return;
  // Linear from 100 at 62 s to 0 at 66 s: elapsed 62001 gives 3999 x 0.025 = 99, and 64000 gives
  // 50.
  creditsVolume =
      elapsed >= 66000 ? 0 : static_cast<int32_t>(static_cast<float>(66000 - elapsed) * 0.025f);
  // Only the volume changes; the other two arguments are the library's leave-unchanged values.
  Engine.sound.BASS_ChannelSetAttributes(owner->music, -1, creditsVolume, -101);
}

void CreditsEvent::DrawStrip(TextureEntry* texture, float y, bool blurred, float spread) {
  // The opaque base copy (ONE/ZERO, alpha 1) replaces what is under it; the three copies below are
  // at a quarter alpha.
  Engine.display.DrawTextureQuadEx(0, y, 1, 3, texture, 1, 0, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 1,
                                   1, TRUE, FALSE);
  if (!blurred) return;
  const float offset = 0.2f * spread;
  Engine.display.DrawTextureQuadEx(offset, y, 1, 3, texture, 0.25f, 0, 0, D3DBLEND_SRCALPHA,
                                   D3DBLEND_INVSRCALPHA, 1, 1, 1, TRUE, FALSE);
  Engine.display.DrawTextureQuadEx(-offset, y, 1, 3, texture, 0.25f, 0, 0, D3DBLEND_SRCALPHA,
                                   D3DBLEND_INVSRCALPHA, 1, 1, 1, TRUE, FALSE);
  Engine.display.DrawTextureQuadEx(0, y, 1 + 0.4f * spread, 3, texture, 0.25f, 0, 0,
                                   D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 1, 1, TRUE, FALSE);
}

void CreditsEvent::Render(uint32_t elapsed) {
  FadeMusic(elapsed);

  Engine.display.BeginScene();
  Engine.display.ApplyStateBlock(InitialStates);
  // Strip 2 starts with its top at the top of the screen, strip 1 hangs below.
  const float s = static_cast<float>(elapsed) * 0.00015f;
  const uint32_t flashTime = flashSyncTime.load(std::memory_order_relaxed);
  // Unsigned: with no beat yet the kNoFlash test rules the blur out, whatever this wraps to.
  const uint32_t sinceBeat = elapsed - flashTime;
  const bool blurred = flashTime != kNoFlash && sinceBeat < 1000;
  // Only used while blurred, when DrawStrip reads it: 500 ms after a beat, spread is 0.1, so the
  // copies shift by 0.02 and widen by 0.04.
  const float spread = static_cast<float>(1000 - sinceBeat) * 0.0002f;  // 0.2 down to 0
  DrawStrip(creditsTexture2, s - 2, blurred, spread);
  DrawStrip(creditsTexture1, s - 8, blurred, spread);
  Engine.display.EndScene();

  SceneEvent::Render(elapsed);
}
