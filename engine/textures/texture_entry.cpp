/*
 * Frees an entry's decoded image and clears its pointer.
 */
#include "engine/textures/texture_entry.h"

#include "engine/core/memory.h"

namespace vantor {

void ReleaseTextureImage(TextureEntry* entry) {
  EngineFree(entry->image);
  entry->image = nullptr;
}

}  // namespace vantor
