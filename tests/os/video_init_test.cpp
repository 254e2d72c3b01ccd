// The video subsystem where no window system answers: SDL would fall back to
// its offscreen driver by itself; OsVideoInit refuses that unless
// SDL_VIDEODRIVER asked for it. Each case runs in a child process, so the
// environment and SDL's state of the other tests stay as they are.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/os/window.h"

namespace {

struct NoDisplayCase {
  const char* name;
  const char* display;  // DISPLAY, null: unset
};

class VideoInitWithoutDisplay : public testing::TestWithParam<NoDisplayCase> {};

// Exits 0 when video came up, 3 with the reason on standard error when not.
[[noreturn]] void InitVideoWithout(const char* display, const char* videoDriver) {
  unsetenv("WAYLAND_DISPLAY");
  if (display)
    setenv("DISPLAY", display, 1);
  else
    unsetenv("DISPLAY");
  if (videoDriver)
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  const bool up = OsVideoInit();
  if (!up) std::fprintf(stderr, "%s\n", OsLastError());
  std::fflush(stderr);
  std::_Exit(up ? 0 : 3);
}

TEST_P(VideoInitWithoutDisplay, FailsWithNoDisplayAsTheReason) {
  EXPECT_EXIT(InitVideoWithout(GetParam().display, nullptr), testing::ExitedWithCode(3),
              "no display");
}

TEST_P(VideoInitWithoutDisplay, OffscreenStillWorksWhenAskedFor) {
  EXPECT_EXIT(InitVideoWithout(GetParam().display, "offscreen"), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoInitWithoutDisplay,
                         testing::Values(NoDisplayCase{"DisplayUnset", nullptr},
                                         // An X display number no server listens on.
                                         NoDisplayCase{"ServerNotAnswering", ":4093"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An X server that starts a moment after the program asked for video (one
// still coming up, or too busy to take the connection at once) is used, not
// given up for no display. Exits 0 when video came up on x11.
[[noreturn]] void InitVideoBeforeTheServerAnswers() {
  int number = 4100;
  while (number < 4200 && (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")))
    ++number;
  const std::string display = ":" + std::to_string(number);
  const pid_t server = fork();
  if (server == 0) {
    usleep(300 * 1000);
    std::freopen("/dev/null", "w", stderr);
    execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  setenv("DISPLAY", display.c_str(), 1);
  const bool up = OsVideoInit();
  const char* driver = up ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!up) std::fprintf(stderr, "%s\n", OsLastError());
  std::fflush(stderr);
  const bool onX11 = driver && std::strcmp(driver, "x11") == 0;
  if (up) OsVideoQuit();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  std::_Exit(onX11 ? 0 : 3);
}

TEST(VideoInitWithALateDisplay, TheDisplayIsUsedOnceItAnswers) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  EXPECT_EXIT(InitVideoBeforeTheServerAnswers(), testing::ExitedWithCode(0), "");
}

}  // namespace
