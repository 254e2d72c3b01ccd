#pragma once
// The show's archive as the build packs it (ZORVENIA_BUILD_DIR/Zorvenia.alf):
// the scenes the show loads, and loading them for a test.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/scene/scene.h"
#include "tests/support/report_recorder.h"

// The scenes the show loads, with the length of their part in seconds.
struct ShowScene {
  const char* member;
  float seconds;
  bool drawnWithoutClearing;  // the colour buffer keeps the last frame
};
inline constexpr ShowScene kScenes[] = {
    {"scenes\\common.lws", 0, false},        {"scenes\\tunnel.lws", 42, true},
    {"scenes\\landscape.lws", 48, true},     {"scenes\\picture.lws", 18, true},
    {"scenes\\CubeWorld.lws", 24, true},     {"scenes\\500.lws", 18, true},
    {"scenes\\balls.lws", 12, true},         {"scenes\\Sss.lws", 60, false},
    {"scenes\\hidden_world.lws", 12, false}, {"scenes\\last_action.lws", 24, false},
    {"scenes\\credits.lws", 67, false},
};

inline void PrintTo(const ShowScene& scene, std::ostream* out) {
  *out << scene.member;
}

// A test name from the scene's file name ("scenes\\500.lws" -> "n500").
std::string SceneTestName(const ::testing::TestParamInfo<ShowScene>& info);

std::string ArchivePath();

// Mounts the archive and starts the engine's loaders, once per process.
bool ArchiveReady();

// A scene loaded from the archive, given back at the end of the scope.
struct LoadedScene {
  Scene scene{};
  int result;
  ReportRecorder reports;
  explicit LoadedScene(const char* member);
  ~LoadedScene();
  LoadedScene(const LoadedScene&) = delete;
  LoadedScene& operator=(const LoadedScene&) = delete;
};

class ShowArchive : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ArchiveReady()) << "cannot mount " << ArchivePath(); }
};
