/*
 * Renders the "500" scene. Past 14.5 s it redirects the scene into the owner's render texture,
 * then composites that texture back onto the screen as a pulsing zoom blur.
 */
#include "demo/show/zoom_blur_event.h"

#include <cmath>

#include "demo/runtime/demo_app.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/engine_exports.h"
#include "engine/render/overlays.h"
#include "platform/gfx/d3d.h"

ZoomBlurEvent::ZoomBlurEvent(uint32_t order, uint32_t row, DemoApp* owner)
    : SceneEvent(order, row, owner, "scenes\\500.lws") {}

void ZoomBlurEvent::Render(uint32_t elapsed) {
  if (elapsed < 14500) {
    SceneEvent::Render(elapsed);
    return;
  }
  // 0.0020943952 is 2π/3000, so |sin| repeats every 1500 ms. k is 0 at 14.5 s and 1 at 15.25 s.
  const float k = std::fabs(std::sin(static_cast<float>(elapsed - 14500) * 0.0020943952f));
  TextureEntry* picture = &owner->renderTexture;

  Engine.display.SelectRenderTarget(picture);
  SceneEvent::Render(elapsed);
  // The back buffer needs its own BeginScene and initial states before the overlays can be drawn
  // onto it.
  Engine.display.SelectRenderTarget(nullptr);
  Engine.display.BeginScene();
  Engine.display.ApplyStateBlock(InitialStates);

  // The picture magnified and opaque (it covers the screen, no clearing
  // needed), then translucent copies shrinking back to the screen's size.
  Engine.display.DrawTextureQuadEx(0, 0, 1 + k, 1 + k, picture, 1, 0, 0, D3DBLEND_ONE,
                                   D3DBLEND_ZERO, 1, 1, 1, TRUE, TRUE);
  // Scale 0 draws the last copy at screen size, which keeps the centre sharp.
  for (float scale : {0.75f, 0.5f, 0.25f, 0.0f}) {
    const float z = 1 + scale * k;
    Engine.display.DrawTextureQuadEx(0, 0, z, z, picture, 0.2f, 0, 0, D3DBLEND_SRCALPHA,
                                     D3DBLEND_INVSRCALPHA, 1, 1, 1, TRUE, TRUE);
  }
}
