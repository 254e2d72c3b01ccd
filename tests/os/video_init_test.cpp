// The video subsystem where no window system answers: SDL would fall back to
// its offscreen driver by itself; OsVideoInit refuses that unless
// SDL_VIDEODRIVER asked for it. Each case runs in a child process, so the
// environment and SDL's state of the other tests stay as they are.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
  EXPECT_EXIT(InitVideoWithout(GetParam().display, nullptr), testing::ExitedWithCode(3), "no display");
}

TEST_P(VideoInitWithoutDisplay, OffscreenStillWorksWhenAskedFor) {
  EXPECT_EXIT(InitVideoWithout(GetParam().display, "offscreen"), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoInitWithoutDisplay,
                         testing::Values(NoDisplayCase{"DisplayUnset", nullptr},
                                         // An X display number no server listens on.
                                         NoDisplayCase{"ServerNotAnswering", ":4093"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
