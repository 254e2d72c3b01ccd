#pragma once
// Test helper: the engine's display brought up headless (SDL offscreen +
// llvmpipe) at a given mode, as the application does after its setup
// dialog, and the back buffer read back as RGBA.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/os/window.h"
#include "tests/support/display_mode.h"

struct Rgba {
  int r, g, b, a;
};

class DisplayTest : public ::testing::Test {
 protected:
  // Up at width x height x bpp with a 5-6-5 (16 bpp) or 8-8-8 texture format.
  void BringUp(uint32_t width = 320, uint32_t height = 240, uint32_t bpp = 32,
               uint32_t backBuffers = 2) {
    SetDisplayModeSettings(width, height, bpp);
    RenderSettings.BackbuffersCnt = backBuffers;
    window_ = OsCreateTestWindow(static_cast<int>(width), static_cast<int>(height));
    ASSERT_NE(window_, nullptr) << OsLastError();
    MainWindow = window_;
    if (DriverCount == 0) vantor::EnumerateDrivers();
    RenderSettings.SelectedDriver = 0;
    EnumerateDevices(DriverTable[0].guidRef, false);
    ASSERT_TRUE(SelectPreferredEntries());
    InitDisplay();
    ASSERT_TRUE(DisplayActive);
  }

  void TearDown() override {
    RestoreDisplay();
    if (window_) DestroyWindow(window_);
    MainWindow = window_ = nullptr;
    RenderSettings = kDefaultRenderSettings;
  }

  // The back buffer (or another colour surface) as RGBA bytes, top row first.
  void ReadBack(IDirectDrawSurface7* surface = nullptr) {
    surface = surface ? surface : BackBuffer;
    DWORD width = 0, height = 0;
    ASSERT_EQ(GfxReadSurfaceRGBA(surface, &width, &height, nullptr, 0), DD_OK);
    pixels_.resize(std::size_t{width} * height * 4);
    ASSERT_EQ(GfxReadSurfaceRGBA(surface, &width, &height, pixels_.data(), pixels_.size()), DD_OK);
    readWidth_ = width;
    readHeight_ = height;
  }

  // Pixel at (x, y) of the last ReadBack, y counted from the top.
  Rgba Pixel(uint32_t x, uint32_t y) const {
    const uint8_t* p = &pixels_[(std::size_t{y} * readWidth_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixel at fractions of the width and height from the top-left corner.
  Rgba PixelAt(float fx, float fy) const {
    return Pixel(static_cast<uint32_t>(fx * readWidth_), static_cast<uint32_t>(fy * readHeight_));
  }

  HWND window_ = nullptr;
  std::vector<uint8_t> pixels_;
  uint32_t readWidth_ = 0, readHeight_ = 0;
};

// Colour comparison with a tolerance of a few units for rounding.
inline ::testing::AssertionResult NearColor(const Rgba& got, int r, int g, int b,
                                            int tolerance = 3) {
  auto close = [tolerance](int a, int e) { return a - e <= tolerance && e - a <= tolerance; };
  if (close(got.r, r) && close(got.g, g) && close(got.b, b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << r << ", " << g << ", " << b << "), got ("
                                       << got.r << ", " << got.g << ", " << got.b << ")";
}
