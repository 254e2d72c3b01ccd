#include "engine/textures/texture_entry.h"

#include "engine/archive/memory.h"

void ReleaseTextureImage(TextureEntry* entry) {
  EngineFree(entry->image);
  entry->image = nullptr;
}
