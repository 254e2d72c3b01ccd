// The scene's surface and texture tables, colour values and the release of a scene.

#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/report.h"
#include "engine/scene/group_cells.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_textures.h"
#include "engine/textures/texture_table.h"

// The scene holds a texture table of the table's own capacity.
static_assert(kSceneTextureCapacity == kTextureTableCapacity);

Surface* FindSurface(Scene* scene, const char* name) {
  const size_t length = std::strlen(name);
  if (length >= kSceneNameSize) {
    EngineError(nullptr, nullptr, InvalidStructure);
    return nullptr;
  }
  for (int i = 0; i < scene->surfaceCount; ++i) {
    if (std::strcmp(scene->surfaces[i].name, name) == 0) return &scene->surfaces[i];
  }
  if (scene->surfaceCount >= kSceneSurfaceCapacity) {
    EngineError(nullptr, nullptr, StructuresOverflow);
    return nullptr;
  }
  Surface* surface = &scene->surfaces[scene->surfaceCount++];
  std::memcpy(surface->name, name, length + 1);
  return surface;
}

TextureEntry* RegisterTexture(Scene* scene, const char* name) {
  return vantor::FindOrAddTexture(scene->textures, &scene->textureCount, name);
}

void ColorToValue(uint32_t color, float intensity, float out[4]) {
  const float kByteScale = 0.003921569f;  // 1/255 in single precision
  for (int k = 0; k < 4; ++k) {
    out[k] = static_cast<float>((color >> (8 * k)) & 0xFFu) * kByteScale * intensity;
  }
}

namespace {

// A Motion's keys are the scene's whether or not the flag announcing the
// envelope survived reading (a later "FogType" line rewrites the fog flags
// word), so they are released unconditionally: a track never read has none.
void FreeMotionKeys(Motion* motion) {
  EngineFree(motion->keys);
  motion->keys = nullptr;
}

}  // namespace

void FreeObject(SceneObject* object) {
  if (object->groups != nullptr) {
    for (int i = 0; i < object->groupCount; ++i) {
      SurfaceGroup* group = &object->groups[i];
      if (group->workingVertices != group->baseVertices) EngineFree(group->workingVertices);
      FreeGroupCells(group);
      EngineFree(group->baseVertices);
      EngineFree(group->indices);
      group->workingVertices = nullptr;
      group->baseVertices = nullptr;
      group->indices = nullptr;
    }
  }
  EngineFree(object->groups);
  object->groups = nullptr;
  FreeMotionKeys(&object->node.motion);
  FreeMotionKeys(&object->dissolveEnvelope);
  FreeMotionKeys(&object->morphEnvelope);
}

void FreeScene(Scene* scene) {
  if (scene->textures != nullptr) {
    for (int i = 0; i < scene->textureCount; ++i) vantor::ReleaseTextureImage(&scene->textures[i]);
  }
  EngineFree(scene->textures);
  scene->textures = nullptr;
  EngineFree(scene->surfaces);
  scene->surfaces = nullptr;

  if (scene->objects != nullptr) {
    for (int i = 0; i < scene->objectCount; ++i) FreeObject(&scene->objects[i]);
  }
  EngineFree(scene->objects);
  scene->objects = nullptr;
  EngineFree(scene->drawOrder);
  scene->drawOrder = nullptr;

  FreeMotionKeys(&scene->ambientEnvelope);

  if (scene->lights != nullptr) {
    for (int i = 0; i < scene->lightCount; ++i) {
      SceneLight* light = &scene->lights[i];
      FreeMotionKeys(&light->intensityEnvelope);
      FreeMotionKeys(&light->rangeEnvelope);
      FreeMotionKeys(&light->node.motion);
    }
  }
  EngineFree(scene->lights);
  scene->lights = nullptr;

  FreeMotionKeys(&scene->camera.zoomEnvelope);
  FreeMotionKeys(&scene->camera.node.motion);
  FreeMotionKeys(&scene->fogStartEnvelope);
  FreeMotionKeys(&scene->fogEndEnvelope);

  scene->flags = 0;
}
