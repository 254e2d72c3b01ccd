/*
 * Plays the serpents part: the scene, then two mask-cut portraits flashed on the right and left at
 * song positions. The constructor registers each table entry through AddSync. The sync callbacks
 * run on the sound thread and only store a per-side timestamp. Render, on the frame thread, reads
 * both timestamps every frame to weight a fading overlay per side.
 */
#include "demo/show/sss_event.h"

#include "demo/show/part_support.h"
#include "engine/device/settings.h"
#include "engine/engine_exports.h"
#include "engine/render/overlays.h"
#include "platform/gfx/d3d.h"

namespace {

// One sync: a position built by SyncAt and the callback that picks which side flashes.
struct FlashSync {
  uint32_t position;
  SYNCPROC* callback;
};

// The kicks with stabs panned to a side, in registration order.
constexpr FlashSync kFlashSyncs[] = {
    {SyncAt(31, 0), &SssEvent::OnRightSync},   {SyncAt(31, 12), &SssEvent::OnRightSync},
    {SyncAt(31, 32), &SssEvent::OnLeftSync},   {SyncAt(31, 44), &SssEvent::OnLeftSync},
    {SyncAt(31, 64), &SssEvent::OnRightSync},  {SyncAt(31, 76), &SssEvent::OnLeftSync},
    {SyncAt(31, 96), &SssEvent::OnRightSync},  {SyncAt(31, 98), &SssEvent::OnRightSync},
    {SyncAt(31, 108), &SssEvent::OnLeftSync},  {SyncAt(31, 110), &SssEvent::OnLeftSync},
    {SyncAt(31, 124), &SssEvent::OnRightSync}, {SyncAt(32, 0), &SssEvent::OnLeftSync},
    {SyncAt(32, 12), &SssEvent::OnRightSync},  {SyncAt(32, 32), &SssEvent::OnLeftSync},
    {SyncAt(32, 44), &SssEvent::OnRightSync},  {SyncAt(32, 64), &SssEvent::OnRightSync},
    {SyncAt(32, 76), &SssEvent::OnLeftSync},
};

}  // namespace

SssEvent::SssEvent(uint32_t order, uint32_t row, DemoApp* owner)
    : SceneEvent(order, row, owner, "scenes\\Sss.lws") {
  rightPicture = LoadPartTexture(&scene, "paniena", "paniena.jpg");
  rightMask = LoadPartTexture(&scene, "paniena_mask", "paniena_mask.jpg");
  leftPicture = LoadPartTexture(&scene, "paniena2", "paniena2.jpg");
  leftMask = LoadPartTexture(&scene, "paniena2_mask", "paniena2_mask.jpg");
  // No flash until the first beat; Activate resets both again, so a replay starts without a stale
  // flash.
  rightFlashTime.store(kNoFlash, std::memory_order_relaxed);
  leftFlashTime.store(kNoFlash, std::memory_order_relaxed);
  // The callbacks cast `user` back to SssEvent, so each sync must carry this event as its user
  // data.
  for (const FlashSync& sync : kFlashSyncs) AddSync(sync.position, sync.callback);
}

void SssEvent::OnRightSync(HSYNC, uint32_t, uint32_t, void* user) {
  auto* event = static_cast<SssEvent*>(user);
  // Only this value is shared with the frame thread; nothing else is written from the callback.
  event->rightFlashTime.store(SyncLocalTime(event), std::memory_order_relaxed);
}

void SssEvent::OnLeftSync(HSYNC, uint32_t, uint32_t, void* user) {
  auto* event = static_cast<SssEvent*>(user);
  event->leftFlashTime.store(SyncLocalTime(event), std::memory_order_relaxed);
}

void SssEvent::Activate() {
  RenderSettings.VDontClear = 0;
  scene.camera.far = 500.0f;
  rightFlashTime.store(kNoFlash, std::memory_order_relaxed);
  leftFlashTime.store(kNoFlash, std::memory_order_relaxed);
  flags |= Active;
}

void SssEvent::DrawFlash(uint32_t elapsed, uint32_t flashTime, float x, float halfWidth,
                         TextureEntry* picture, TextureEntry* mask) {
  // Unsigned difference: a flash time later than `elapsed` wraps to a huge value and is skipped by
  // the 500 test. Example: elapsed 10250 and flashTime 10000 give sinceBeat 250.
  const uint32_t sinceBeat = elapsed - flashTime;
  if (flashTime == kNoFlash || sinceBeat >= 500) return;
  // b falls linearly from 1 at the beat to 0 at 500 ms: sinceBeat 250 gives 250 × 0.002 = 0.5.
  const float b = static_cast<float>(500 - sinceBeat) * 0.002f;
  // The first pass (source ZERO, destination INVSRCCOLOR) scales the frame by one minus the mask
  // colour tinted by b, darkening where the mask is bright. The second pass adds the picture
  // weighted by b.
  Engine.display.DrawTextureQuadEx(x, 0, halfWidth, 1, mask, b, 0, 0, D3DBLEND_ZERO,
                                   D3DBLEND_INVSRCCOLOR, b, b, b, TRUE, TRUE);
  Engine.display.DrawTextureQuadEx(x, 0, halfWidth, 1, picture, b, 0, 0, D3DBLEND_SRCALPHA,
                                   D3DBLEND_ONE, 1, 1, 1, TRUE, TRUE);
}

void SssEvent::Render(uint32_t elapsed) {
  SceneEvent::Render(elapsed);
  // Both flashes are drawn after the scene so they overlay it; when both are live, right is drawn
  // first.
  DrawFlash(elapsed, rightFlashTime.load(std::memory_order_relaxed), 0.5f, 0.5f, rightPicture,
            rightMask);
  DrawFlash(elapsed, leftFlashTime.load(std::memory_order_relaxed), -0.6f, 0.4f, leftPicture,
            leftMask);
}
