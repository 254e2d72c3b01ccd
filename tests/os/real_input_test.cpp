// Input from a real window system, typed as a person would (xdotool), through
// the message loop to the application's procedure. Skipped on the offscreen
// driver; CTest runs it under Xvfb.

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/os/accelerators.h"
#include "tests/os/os_fixture.h"

namespace {

class RealInputTest : public OsWindowTest {
 protected:
  void SetUp() override {
    if (OsIsHeadless() || std::system("command -v xdotool >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "needs an X server and xdotool";
    OsWindowTest::SetUp();
    OsSetWindowFullscreen(window, true);
    OsShowWindow(window, true);
    Pump(20);
  }

  // Runs the application's loop for a while: accelerators first, then
  // translation and dispatch, as the demo does.
  void Pump(int rounds) {
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kMainAcceleratorTable));
    for (int i = 0; i < rounds && !quit; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          quit = true;
          break;
        }
        if (!TranslateAcceleratorA(window, table, &msg)) {
          TranslateMessage(&msg);
          DispatchMessageA(&msg);
        }
      }
      SDL_Delay(10);
    }
  }

  bool Saw(UINT message, WPARAM wParam) const {
    for (const Received& r : received)
      if (r.message == message && r.wParam == wParam) return true;
    return false;
  }

  bool quit = false;
};

TEST_F(RealInputTest, EscapeTypedOnTheKeyboardSendsTheEscapeCommand) {
  ASSERT_EQ(std::system("xdotool key Escape"), 0);
  for (int i = 0; i < 100 && !Saw(WM_COMMAND, MAKEWPARAM(kEscapeCommand, 1)); ++i) Pump(1);
  EXPECT_TRUE(Saw(WM_COMMAND, MAKEWPARAM(kEscapeCommand, 1)));
  EXPECT_FALSE(Saw(WM_KEYDOWN, VK_ESCAPE)) << "a translated key is not dispatched";
}

TEST_F(RealInputTest, MovingTheMouseReachesTheProcedure) {
  ASSERT_EQ(std::system("xdotool mousemove 200 150"), 0);
  for (int i = 0; i < 100; ++i) {
    Pump(1);
    for (const Received& r : received)
      if (r.message == WM_MOUSEMOVE && LOWORD(r.lParam) == 200 && HIWORD(r.lParam) == 150) return;
  }
  ADD_FAILURE() << "no WM_MOUSEMOVE at (200, 150)";
}

}  // namespace
