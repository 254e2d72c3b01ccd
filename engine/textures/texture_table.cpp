/*
 * Finds or adds texture entries by name and loads image files into them. FindOrAddTexture searches
 * the table linearly, then appends within a fixed capacity. LoadTextureImage resolves a path, then
 * hands it to the loader chosen by extension.
 */
#include "engine/textures/texture_table.h"

#include <strings.h>

#include <cstring>

#include "engine/archive/archive.h"
#include "engine/archive/file_names.h"
#include "engine/archive/image_loaders.h"
#include "engine/archive/search_paths.h"
#include "engine/core/report.h"

namespace {

// A failure that the handler let return must still read as a failure.
int Failed(int handlerResult, int32_t code) {
  // For example, a handler answering 0 for FileNotFound yields FileNotFound.
  return handlerResult != 0 ? handlerResult : code;
}

}  // namespace

namespace vantor {

TextureEntry* FindOrAddTexture(TextureEntry* table, int32_t* count, const char* name) {
  // The name must fit the entry's name field together with its terminator.
  if (strlen(name) >= kTextureNameSize) {
    EngineError(nullptr, nullptr, InvalidStructure);
    return nullptr;
  }
  for (int i = 0; i < *count; ++i) {
    // The first case-insensitive match wins, so "Wood.jpg" and "wood.jpg" share one entry.
    if (strcasecmp(table[i].name, name) == 0) return &table[i];
  }
  if (*count >= kTextureTableCapacity) {
    EngineError(nullptr, nullptr, StructuresOverflow);
    return nullptr;
  }
  // The new entry is the slot just past the old count. Only its name is written here.
  TextureEntry* entry = &table[(*count)++];
  strcpy(entry->name, name);
  return entry;
}

}  // namespace vantor

int LoadTextureImage(const char* imageName, TextureEntry* entry) {
  char path[kTextureNameSize] = "";
  // The name is used as given only if it fits the path buffer and the archive reports it as
  // present.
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

  // The extension is taken from the name as given, not from the path that was found.
  if (ImageLoader loader = FindImageLoader(vantor::FileExtension(imageName))) {
    loader(path, entry);
    return 0;
  }
  SetReportDetailsText("Can't recognize image '%s'!\n", imageName);
  return Failed(EngineError(nullptr, nullptr, FeatureNotSupported), FeatureNotSupported);
}
