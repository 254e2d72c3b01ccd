// The scene reader: the input is a container (fuzz_support.h) whose first
// file is the scene "scenes\fuzz.lws"; the objects and images it names are
// the further files. A scene that loads is then brought to a few moments of
// scene time as a frame does, without a display.

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/render/scene_graph.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEngineSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCheck(MountFiles(SplitFiles(data, size, "scenes\\fuzz.lws")) == 1, "the container mounts");
  const uint32_t before = EngineBytesInUse;
  Scene scene;
  if (LoadScene("scenes\\fuzz.lws", &scene) == 0) {
    FuzzCheck((scene.flags & kSceneLoaded) != 0, "a scene that loads is marked loaded");
    for (const float time : {0.0f, 17.5f, 1000.0f}) {
      EvaluateScene(&scene, time);
      for (int i = 0; i < scene.objectCount; ++i) IsObjectVisible(&scene, &scene.objects[i]);
    }
  }
  FreeScene(&scene);
  FuzzCheck(EngineBytesInUse == before, "FreeScene gives back every byte of the scene");
  ArchiveUnmount();
  return 0;
}
