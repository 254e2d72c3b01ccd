/*
 * Helpers for the parts: a sync's local time from the owner's frame clock, and registering then
 * loading a scene picture.
 */
#include "demo/show/part_support.h"

#include "demo/runtime/demo_app.h"
#include "engine/engine_exports.h"

uint32_t SyncLocalTime(const TimelineEvent* event) {
  return event->owner->frameTime.load(std::memory_order_relaxed) -
         event->startTime.load(std::memory_order_relaxed);
}

TextureEntry* LoadPartTexture(Scene* scene, const char* name, const char* imageFile) {
  TextureEntry* entry = Engine.scenes.RegisterTexture(scene, name);
  // Nothing is loaded for an unregistered name; callers get null.
  if (entry != nullptr) Engine.scenes.LoadTextureImage(imageFile, entry);
  return entry;
}
