// The object reader: the input is a container (fuzz_support.h) whose first
// file is the object "objects\fuzz.lwo"; the images its surfaces name are
// the further files. The object is loaded into a scene prepared as LoadScene
// prepares it, twice over (the second load meets the first one's surfaces
// and images in the tables).

#include <cstring>

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/scene/object_reader.h"
#include "engine/scene/scene.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kObjects = 2;

// Empty tables and blank objects, as LoadScene has them ready for LoadObjectFile.
void PrepareScene(Scene* scene) {
  memset(scene, 0, sizeof *scene);
  scene->surfaces = static_cast<Surface*>(EngineAlloc(kSceneSurfaceCapacity * sizeof(Surface)));
  scene->textures =
      static_cast<TextureEntry*>(EngineAlloc(kSceneTextureCapacity * sizeof(TextureEntry)));
  scene->objects = static_cast<SceneObject*>(EngineAlloc(kObjects * sizeof(SceneObject)));
  scene->objectCount = kObjects;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEngineSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCheck(MountFiles(SplitFiles(data, size, "objects\\fuzz.lwo")) == 1, "the container mounts");
  const uint32_t before = EngineBytesInUse;
  Scene scene;
  PrepareScene(&scene);
  for (int i = 0; i < kObjects; ++i) {
    if (LoadObjectFile("objects\\fuzz.lwo", i, &scene) != 0) break;
    const SceneObject& object = scene.objects[i];
    for (int g = 0; g < object.groupCount; ++g) {
      const SurfaceGroup& group = object.groups[g];
      for (int k = 0; k < group.triangleCount * 3; ++k)
        FuzzCheck(group.indices[k] < group.vertexCount, "every index names a vertex of its group");
    }
  }
  FreeScene(&scene);
  FuzzCheck(EngineBytesInUse == before, "FreeScene gives back every byte of the objects");
  ArchiveUnmount();
  return 0;
}
