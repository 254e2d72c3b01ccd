#include "engine/textures/texture_table.h"

#include <strings.h>

#include <cstring>

#include "engine/archive/archive.h"
#include "engine/core/report.h"
#include "engine/device/engine_init.h"
#include "engine/scene/file_names.h"
#include "engine/scene/scene.h"

ImageLoaderTable ImageLoaders;

namespace {

// A failure that the handler let return must still read as a failure.
int Failed(int handlerResult, int32_t code) { return handlerResult != 0 ? handlerResult : code; }

}  // namespace

TextureEntry* RegisterTexture(Scene* scene, const char* name) {
  if (strlen(name) >= kTextureNameSize) {
    EngineError(nullptr, nullptr, InvalidStructure);
    return nullptr;
  }
  for (int i = 0; i < scene->textureCount; ++i) {
    if (strcasecmp(scene->textures[i].name, name) == 0) return &scene->textures[i];
  }
  if (scene->textureCount >= kSceneTextureCapacity) {
    EngineError(nullptr, nullptr, StructuresOverflow);
    return nullptr;
  }
  TextureEntry* entry = &scene->textures[scene->textureCount++];
  strcpy(entry->name, name);
  return entry;
}

int RegisterImageLoader(ImageLoader loader, const char* extension) {
  if (ImageLoaders.count >= kImageLoaderCapacity) return EngineError(nullptr, nullptr, StructuresOverflow);
  ImageLoaderSlot* slot = &ImageLoaders.slots[ImageLoaders.count++];
  slot->loader = loader;
  strncpy(slot->extension, extension, kImageExtensionSize - 1);
  slot->extension[kImageExtensionSize - 1] = '\0';
  return 0;
}

int LoadTextureImage(const char* imageName, TextureEntry* entry) {
  char path[kTextureNameSize] = "";
  if (strlen(imageName) < sizeof path && ArchiveExists(imageName)) {
    strcpy(path, imageName);
  } else if (!FindInSearchPath(TextureSearchPath, vantor::BareFileName(imageName), path)) {
    if (strcmp(imageName, "(none)") == 0) {
      SetReportDetailsText("Texture is used, but image map is not specified!");
    } else {
      SetReportDetailsText("Can't find image: '%s'!", imageName);
    }
    return Failed(EngineError(nullptr, nullptr, FileNotFound), FileNotFound);
  }

  const char* extension = vantor::FileExtension(imageName);
  for (int i = 0; i < ImageLoaders.count; ++i) {
    if (strcasecmp(ImageLoaders.slots[i].extension, extension) == 0) {
      ImageLoaders.slots[i].loader(path, entry);
      return 0;
    }
  }
  SetReportDetailsText("Can't recognize image '%s'!\n", imageName);
  return Failed(EngineError(nullptr, nullptr, FeatureNotSupported), FeatureNotSupported);
}
