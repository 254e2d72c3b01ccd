/*
 * Locates Zorvenia.alf, mounts it once per process, loads and frees scenes around a test's scope,
 * and turns member paths into test names.
 */
#include "tests/content/show_archive.h"

#include <cstdlib>

#include "engine/archive/archive.h"
#include "engine/engine_init.h"
#include "engine/scene/scene_reader.h"

std::string ArchivePath() {
  const char* dir = std::getenv("ZORVENIA_BUILD_DIR");
  return std::string(dir ? dir : ".") + "/Zorvenia.alf";
}

bool ArchiveReady() {
  // The lambda runs once; a failed mount is remembered and never retried.
  static const bool ready = [] {
    InitEngineFiles();
    return ArchiveMount(ArchivePath().c_str()) == 1;
  }();
  return ready;
}

LoadedScene::LoadedScene(const char* member) {
  result = LoadScene(member, &scene);
}

LoadedScene::~LoadedScene() {
  // FreeScene is called only when surfaces is set.
  if (scene.surfaces != nullptr) FreeScene(&scene);
}

std::string SceneTestName(const ::testing::TestParamInfo<ShowScene>& info) {
  // Skips the 7 characters of "scenes\\" and drops ".lws", then prefixes n to a leading digit:
  // "500" becomes "n500".
  std::string name = info.param.member + 7;  // after "scenes\\"
  name = name.substr(0, name.size() - 4);
  return name[0] >= '0' && name[0] <= '9' ? "n" + name : name;
}
