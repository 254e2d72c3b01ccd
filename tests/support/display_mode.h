#pragma once
// RenderSettings for a display that a test or benchmark brings up headless:
// the defaults with a width x height x bpp mode, and the z-buffer and texture
// format that go with the depth (16 bpp: 16-bit z and 5-6-5 texels; else
// 24-bit z and 8-8-8). Replaces all of RenderSettings: call it first, then
// change what the caller needs, then SelectPreferredEntries and InitDisplay.
#include <cstdint>

#include "engine/device/settings.h"

inline void SetDisplayModeSettings(uint32_t width, uint32_t height, uint32_t bpp) {
  RenderSettings = kDefaultRenderSettings;
  RenderSettings.ModeWidth = width;
  RenderSettings.ModeHeight = height;
  RenderSettings.ModeBpp = bpp;
  RenderSettings.ZFormat = bpp == 16 ? 16 : 24;
  RenderSettings.TxtrR = RenderSettings.TxtrB = bpp == 16 ? 5 : 8;
  RenderSettings.TxtrG = bpp == 16 ? 6 : 8;
}
