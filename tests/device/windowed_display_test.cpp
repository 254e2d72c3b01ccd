// The Windowed setting: InitDisplay leaves the window framed, resizable, of
// the mode's size and titled, instead of covering the desktop. The offscreen
// video driver has no frames, so the frame is checked only on a real window
// system (CTest runs these cases once more under Xvfb).

#include <SDL.h>

#include "engine/core/version.h"
#include "platform/os/window_sdl.h"
#include "tests/support/display_fixture.h"

namespace {

class WindowedDisplayTest : public DisplayTest {
 protected:
  void BringUpWith(uint32_t windowed) {
    SetDisplayModeSettings(640, 480, 32);
    RenderSettings.Windowed = windowed;
    window_ = OsCreateWindow("", 0, 0, 320, 240, OS_WINDOW_HIDDEN | OS_WINDOW_BORDERLESS);
    ASSERT_NE(window_, nullptr) << OsLastError();
    MainWindow = window_;
    if (DriverCount == 0) vantor::EnumerateDrivers();
    RenderSettings.SelectedDriver = 0;
    EnumerateDevices(DriverTable[0].guidRef, false);
    ASSERT_TRUE(SelectPreferredEntries());
    InitDisplay();
    ASSERT_TRUE(DisplayActive);
  }
};

// With no window manager to ask (headless here), full screen is a
// borderless window covering the desktop.
TEST_F(WindowedDisplayTest, FullScreenCoversTheDesktopByDefault) {
  BringUpWith(0);
  int width = 0, height = 0, desktopWidth = 0, desktopHeight = 0;
  ASSERT_TRUE(OsGetWindowSize(window_, &width, &height));
  ASSERT_TRUE(OsGetDesktopSize(&desktopWidth, &desktopHeight));
  EXPECT_EQ(width, desktopWidth);
  EXPECT_EQ(height, desktopHeight);
  EXPECT_TRUE(SDL_GetWindowFlags(OsSdlWindow(window_)) & SDL_WINDOW_BORDERLESS);
}

TEST_F(WindowedDisplayTest, WindowedOpensAResizableTitledWindowOfTheModesSize) {
  BringUpWith(1);
  SDL_Window* sdl = OsSdlWindow(window_);
  int width = 0, height = 0;
  ASSERT_TRUE(OsGetWindowSize(window_, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  const Uint32 flags = SDL_GetWindowFlags(sdl);
  EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
  EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!OsIsHeadless()) {
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  }
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), VantorVersionText);

  // The frame still renders at the mode's size and reaches the screen.
  EngineDevice->BeginScene();
  EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0u, 1.0f, 0);
  EngineDevice->EndScene();
  ReadBack();
  EXPECT_EQ(readWidth_, 640u);
  EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), 0x20, 0x40, 0xC0));
  PresentFrame();
}

}  // namespace
