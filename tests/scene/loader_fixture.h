#pragma once
// Common ground of the loader tests: the engine's search paths and image
// loader (once per process), a scratch directory of loose files, recorded
// reports, and a scene that is given back after each test.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/engine_init.h"
#include "engine/scene/object_reader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "tests/support/loose_files.h"
#include "tests/support/report_recorder.h"

inline void InitEngineOnce() {
  static const bool done = (InitEngineFiles(), true);
  (void)done;
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { InitEngineOnce(); }
  void TearDown() override {
    if (scene_.surfaces != nullptr) FreeScene(&scene_);
  }

  // Empty tables and `objects` blank objects, as LoadScene has them ready
  // when it calls LoadObjectFile.
  void PrepareScene(int objects) {
    std::memset(&scene_, 0, sizeof scene_);
    scene_.surfaces = static_cast<Surface*>(EngineAlloc(kSceneSurfaceCapacity * sizeof(Surface)));
    scene_.textures =
        static_cast<TextureEntry*>(EngineAlloc(kSceneTextureCapacity * sizeof(TextureEntry)));
    scene_.objects = static_cast<SceneObject*>(EngineAlloc(objects * sizeof(SceneObject)));
    scene_.objectCount = objects;
  }

  int LoadObject(const std::string& name, const std::vector<uint8_t>& bytes, int index = 0) {
    if (scene_.surfaces == nullptr) PrepareScene(index + 1);
    files_.Write(name, bytes);
    return LoadObjectFile(name.c_str(), index, &scene_);
  }

  int LoadSceneText(const std::string& name, const std::string& text) {
    files_.Write(name, text);
    return LoadScene(name.c_str(), &scene_);
  }

  const SceneObject& Object(int index) const { return scene_.objects[index]; }

  LooseFiles files_;
  ReportRecorder reports_;
  Scene scene_{};
};
