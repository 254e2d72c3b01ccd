/*
 * Keeps loaders in a fixed table in registration order. Lookup is a linear, case-insensitive scan,
 * so when an extension is registered twice the first registration wins.
 */
#include "engine/archive/image_loaders.h"

#include <strings.h>

#include <cstring>

#include "engine/core/report.h"

ImageLoaderTable ImageLoaders;

int RegisterImageLoader(ImageLoader loader, const char* extension) {
  if (ImageLoaders.count >= kImageLoaderCapacity)
    return EngineError(nullptr, nullptr, StructuresOverflow);
  ImageLoaderSlot* slot = &ImageLoaders.slots[ImageLoaders.count++];
  slot->loader = loader;
  strncpy(slot->extension, extension, kImageExtensionSize - 1);
  // strncpy leaves no terminator when the text fills all 15 characters, so the last byte is set by
  // hand.
  slot->extension[kImageExtensionSize - 1] = '\0';
  return 0;
}

ImageLoader FindImageLoader(const char* extension) {
  for (int i = 0; i < ImageLoaders.count; ++i) {
    if (strcasecmp(ImageLoaders.slots[i].extension, extension) == 0)
      return ImageLoaders.slots[i].loader;
  }
  return nullptr;
}
