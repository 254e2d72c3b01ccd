/*
 * Builds a small test texture and draws named overlay patterns over a rendered frame.
 * PrepareOverlayPatterns must run once after the display is up; it fills TestPicture and uploads
 * it, and the clamp pattern then draws that texture on every frame. IsOverlayPattern checks a name
 * against kPatterns, and inside DrawOverlayPattern the name "all" matches every pattern.
 */
#include "tools/vantor-scene/overlay_patterns.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/device/display.h"
#include "engine/materials/upload.h"
#include "engine/render/overlays.h"
#include "engine/scene/scene.h"

namespace {

constexpr const char* kPatterns[] = {"flash", "invert", "bar", "clamp", "all"};

// A 64 x 64 picture: four coloured quadrants with a white frame, so
// wrapping and clamping at its edges are easy to tell apart.
TextureEntry TestPicture{};

// True when the name is this pattern or "all", so "all" draws flash, bar, clamp and invert, in
// that order.
bool Is(const char* name, const char* pattern) {
  return std::strcmp(name, pattern) == 0 || std::strcmp(name, "all") == 0;
}

}  // namespace

bool IsOverlayPattern(const char* name) {
  for (const char* pattern : kPatterns)
    if (std::strcmp(name, pattern) == 0) return true;
  return false;
}

void PrepareOverlayPatterns() {
  constexpr uint16_t kSize = 64;
  std::strcpy(TestPicture.name, "overlay test picture");
  TestPicture.width = TestPicture.height = kSize;
  TestPicture.bitsPerTexel = 32;
  TestPicture.image = static_cast<uint32_t*>(EngineAlloc(kSize * kSize * 4));
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const bool frame = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
      // The right half adds 1 and the lower half adds 2, so texel (40, 10) takes kColors[1] and
      // texel (10, 40) takes kColors[2].
      const uint32_t quadrant = (x < kSize / 2 ? 0 : 1) + (y < kSize / 2 ? 0 : 2);
      static constexpr uint32_t kColors[4] = {0xE03030, 0x30E030, 0x3030E0, 0xE0E030};
      TestPicture.image[y * kSize + x] = frame ? 0xFFFFFF : kColors[quadrant];
    }
  }
  // The one-entry table points at TestPicture itself, so the upload fills the very entry that the
  // draw calls pass later.
  static Scene holder;  // UploadTextures works on a scene's texture table
  holder.textureCount = 1;
  holder.textures = &TestPicture;
  UploadTextures(&holder);
  ReleaseImages(&holder);
}

void DrawOverlayPattern(const char* name) {
  // Resets the device states that scene rendering left behind before any quad is drawn.
  EngineDevice->ApplyStateBlock(InitialStates);
  if (Is(name, "flash")) DrawColorQuad(0, 0, 1, 1, 0.35f, 1, 1, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  if (Is(name, "bar"))
    DrawColorQuad(0, 0.9f, 1, 0.05f, 0.7f, 0, 0, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  if (Is(name, "clamp")) {
    // Left: wrapped with an offset of a quarter; right: the same, clamped in u.
    DrawTextureQuadEx(-0.5f, -0.4f, 0.3f, 0.3f, &TestPicture, 1, 0.25f, 0, D3DBLEND_ONE,
                      D3DBLEND_ZERO, 1, 1, 1, 0, 0);
    DrawTextureQuadEx(0.5f, -0.4f, 0.3f, 0.3f, &TestPicture, 1, 0.25f, 0, D3DBLEND_ONE,
                      D3DBLEND_ZERO, 1, 1, 1, 1, 0);
    DrawTextureQuad(0, 0.4f, 0.2f, 0.2f, &TestPicture, 0.5f, 0, 0, D3DBLEND_SRCALPHA,
                    D3DBLEND_INVSRCALPHA);
  }
  // Drawn last, so under "all" it inverts everything before it: the white source is weighted by
  // one minus the destination colour, and none of the destination is kept.
  if (Is(name, "invert"))
    DrawColorQuad(0, 0, 1, 1, 1, 1, 1, 1, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO);
}
