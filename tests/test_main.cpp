// Entry of every test program: headless defaults for SDL and the folders of
// this build (tests that need the built content or the tools find them through
// ZORVENIA_BUILD_DIR and ZORVENIA_SOURCE_DIR), then GoogleTest. Values already
// in the environment win.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ZORVENIA_SOURCE_DIR", ZORVENIA_SOURCE_DIR, 0);
  setenv("ZORVENIA_BUILD_DIR", ZORVENIA_BUILD_DIR, 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
