// Entry of every test program: headless defaults for SDL and Mesa, the folders of
// this build (tests that need the built content or the tools find them through
// ZORVENIA_BUILD_DIR and ZORVENIA_SOURCE_DIR), then GoogleTest. Values already
// in the environment win, except the settings folder: every test program gets
// a fresh XDG_CONFIG_HOME of its own, so no test reads or writes the user's
// stored settings and programs run side by side do not share one file.
// Whatever the tests start ends with them (tests/support/process_keeper.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/process_keeper.h"

int main(int argc, char** argv) {
  keeper::KeepDescendants(argc, argv);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);  // Mesa's ES contexts strict 3.0, as devices give
  setenv("ZORVENIA_SOURCE_DIR", ZORVENIA_SOURCE_DIR, 0);
  setenv("ZORVENIA_BUILD_DIR", ZORVENIA_BUILD_DIR, 0);

  std::string configHome =
      (std::filesystem::temp_directory_path() / "zorvenia-test-config-XXXXXX").string();
  const bool ownConfig = mkdtemp(configHome.data()) != nullptr;
  if (ownConfig) setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);

  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (ownConfig) {
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
  }
  return result;
}
