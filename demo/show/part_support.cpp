#include "demo/show/part_support.h"

#include "demo/runtime/demo_app.h"
#include "engine/scene/scene_textures.h"
#include "engine/textures/texture_table.h"

uint32_t SyncLocalTime(const TimelineEvent* event) {
  return event->owner->frameTime.load(std::memory_order_relaxed) -
         event->startTime.load(std::memory_order_relaxed);
}

TextureEntry* LoadPartTexture(Scene* scene, const char* name, const char* imageFile) {
  TextureEntry* entry = RegisterTexture(scene, name);
  if (entry != nullptr) LoadTextureImage(imageFile, entry);
  return entry;
}
