// DemoApp's loading screen and the overlays drawn over every frame of the show.
#include <cmath>

#include "demo/runtime/demo_app.h"
#include "demo/runtime/run_hooks.h"
#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/engine_exports.h"
#include "engine/render/overlays.h"
#include "platform/os/cursor.h"

void DemoApp::OnMusicSync(HSYNC, uint32_t, uint32_t data, void*) {
  const uint32_t now = frameTime.load(std::memory_order_relaxed);
  switch (data) {
    case kSyncFadeOut:
      fadeOutStart.store(now, std::memory_order_relaxed);
      fadeOutActive.store(1, std::memory_order_relaxed);
      break;
    case kSyncFlash:
      flashStart.store(now, std::memory_order_relaxed);
      break;
    case kSyncStopFades:
      fadeOutActive.store(0, std::memory_order_relaxed);
      whiteOutActive.store(0, std::memory_order_relaxed);
      break;
    case kSyncFadeIn:
      fadeInStart.store(now, std::memory_order_relaxed);
      break;
    case kSyncWhiteOut:
      whiteOutStart.store(now, std::memory_order_relaxed);
      whiteOutActive.store(1, std::memory_order_relaxed);
      break;
    default:
      break;
  }
}

void DemoApp::OnStart() {
  flashStart.store(0, std::memory_order_relaxed);
  fadeOutStart.store(0, std::memory_order_relaxed);
  fadeInStart.store(0, std::memory_order_relaxed);
  fadeOutActive.store(0, std::memory_order_relaxed);
}

namespace {

// One full-screen colour quad.
void FullScreen(float alpha, float grey, uint32_t srcBlend, uint32_t destBlend) {
  Engine.display.DrawColorQuad(0.0f, 0.0f, 1.0f, 1.0f, alpha, grey, grey, grey, srcBlend,
                               destBlend);
}

}  // namespace

void DemoApp::DrawGlobalOverlay() {
  // Each word once per frame: a sync may store a new value at any moment.
  const uint32_t now = frameTime.load(std::memory_order_relaxed);
  const uint32_t flash = now - flashStart.load(std::memory_order_relaxed);
  const bool fadingOut = fadeOutActive.load(std::memory_order_relaxed) != 0;
  const uint32_t fadeOut = now - fadeOutStart.load(std::memory_order_relaxed);
  const bool whitingOut = whiteOutActive.load(std::memory_order_relaxed) != 0;
  const uint32_t whiteOut = now - whiteOutStart.load(std::memory_order_relaxed);
  const uint32_t fadeIn = now - fadeInStart.load(std::memory_order_relaxed);

  // 1. White flash: solid for 100 ms, then a cosine fall that reaches 0 at 300 ms.
  if (flash < 100) {
    FullScreen(1.0f, 1.0f, D3DBLEND_ONE, D3DBLEND_ZERO);
  } else if (flash < 500) {
    FullScreen(std::cos(static_cast<float>(flash - 100) * 0.007853982f), 1.0f, D3DBLEND_SRCALPHA,
               D3DBLEND_INVSRCALPHA);
  }
  // 2. Fade to black over 2 s (pi/4000 per ms), black until code 3.
  if (fadingOut) {
    const float alpha =
        fadeOut <= 2000 ? std::sin(static_cast<float>(fadeOut) * 0.0007853982f) : 1.0f;
    FullScreen(alpha, 0.0f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  }
  // 3. Fade to white over 0.96 s (pi/1920 per ms), white until code 3.
  if (whitingOut) {
    const float alpha =
        whiteOut <= 960 ? std::sin(static_cast<float>(whiteOut) * 0.0016362462f) : 1.0f;
    FullScreen(alpha, 1.0f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  }
  // 4. Fade in from black over 2.5 s.
  if (fadeIn < 2500) {
    FullScreen(1.0f - static_cast<float>(fadeIn) * 0.0004f, 0.0f, D3DBLEND_SRCALPHA,
               D3DBLEND_INVSRCALPHA);
  }
}

void DemoApp::DrawLoadingScreen(float alpha) {
  TextureEntry* picture = LoadingPicture();
  if (!picture) return;  // reported; a handler that lets the demo go on gets no frame
  Engine.display.BeginScene();
  Engine.display.SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFFFFFFFF);
  Engine.display.SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE);
  Engine.display.DrawTextureQuad(0.0f, 0.0f, 1.0f, 1.0f, picture, alpha, 0.0f, 0.0f,
                                 D3DBLEND_SRCALPHA, D3DBLEND_ZERO);
  Engine.display.PresentFrame();
  NotifyFramePresented(this);
  Engine.windows.SetCursor(nullptr);
}

TextureEntry* DemoApp::LoadingPicture() {
  // The content must give the common scene a surface "Loading" with a colour texture.
  Surface* surface =
      (commonScene.flags & kSceneLoaded) ? FindSurface(&commonScene, kLoadingSurface) : nullptr;
  TextureEntry* picture = surface ? surface->colorTexture.image : nullptr;
  if (!picture) {
    SetReportDebugText("No loading picture: surface '%s' of '%s' has no colour texture",
                       kLoadingSurface, kCommonScenePath);
    EngineError(nullptr, nullptr, IncorrectFile);
  }
  return picture;
}
