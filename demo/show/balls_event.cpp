/*
 * A scene part whose frame is optionally colour-inverted, the switch flipped by position syncs on
 * the first module. The sync callback is the only writer of `inverted` after Activate. Render
 * reads it once per frame after drawing the scene.
 */
#include "demo/show/balls_event.h"

#include "demo/show/part_support.h"
#include "engine/engine_exports.h"
#include "engine/render/overlays.h"
#include "platform/gfx/d3d.h"

namespace {

// The stab riff, in registration order.
constexpr uint32_t kToggleSyncs[] = {
    SyncAt(26, 8),   SyncAt(26, 12),  SyncAt(26, 32), SyncAt(26, 40), SyncAt(26, 44),
    SyncAt(26, 64),  SyncAt(26, 72),  SyncAt(26, 76), SyncAt(26, 96), SyncAt(26, 104),
    SyncAt(26, 108), SyncAt(26, 124), SyncAt(27, 0),  SyncAt(27, 8),  SyncAt(27, 12),
    SyncAt(27, 32),  SyncAt(27, 40),  SyncAt(27, 44), SyncAt(27, 64), SyncAt(27, 72),
    SyncAt(27, 76),  SyncAt(27, 84),
};

}  // namespace

BallsEvent::BallsEvent(uint32_t order, uint32_t row, DemoApp* owner)
    : SceneEvent(order, row, owner, "scenes\\balls.lws") {
  // Initialised here as well as in Activate, so the value is defined before the event first
  // becomes current.
  inverted.store(0, std::memory_order_relaxed);
  for (uint32_t position : kToggleSyncs) AddSync(position, &OnToggleSync);
}

void BallsEvent::OnToggleSync(HSYNC, uint32_t, uint32_t, void* user) {
  auto* event = static_cast<BallsEvent*>(user);
  // One writer (the callback thread), so a load and a store make the flip.
  const uint32_t was = event->inverted.load(std::memory_order_relaxed);
  // With 22 toggles, an even count, the flag ends at 0 once every sync has fired, so the part
  // leaves the riff uninverted.
  event->inverted.store(was == 0 ? 1 : 0, std::memory_order_relaxed);
}

void BallsEvent::Activate() {
  // Each stay starts uninverted, whatever parity a previous stay left behind.
  inverted.store(0, std::memory_order_relaxed);
  flags |= Active;
}

void BallsEvent::Render(uint32_t elapsed) {
  SceneEvent::Render(elapsed);
  // Blend INVDESTCOLOR/ZERO gives source times (1 - destination), and the old pixel is dropped;
  // with an all-ones quad colour every pixel becomes 1 minus itself.
  if (inverted.load(std::memory_order_relaxed) != 0)
    Engine.display.DrawColorQuad(0, 0, 1, 1, 1, 1, 1, 1, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO);
}
