#pragma once
// A scene's texture table (find-or-add by name) and image loading.
//
// Every picture the engine draws with is a TextureEntry. RegisterTexture
// finds or adds an entry in a scene's table; LoadTextureImage finds an image
// file (in the archive, else along TextureSearchPath) and has the loader
// registered for its extension decode it into an entry. The one loader is
// LoadJpegImage (jpeg_loader.h), registered by InitEngine.
//
// Failures are reported through the engine's error path (EngineError) with
// the debug text left as the caller set it, so a report names the object or
// scene being loaded.
//
// Threads: the engine's one thread only.

#include <cstdint>

#include "engine/textures/texture_entry.h"

struct Scene;

constexpr int kImageLoaderCapacity = 16;
constexpr int kImageExtensionSize = 16;  // 15 characters, leading dot included, and the terminator

// Decodes the file at `path` into the entry's image, width, height and bits
// per texel. Answers 0, or the error handler's result after a report.
using ImageLoader = int (*)(const char* path, TextureEntry* entry);

struct ImageLoaderSlot {
  ImageLoader loader;
  char extension[kImageExtensionSize];  // ".jpg"; compared case-insensitively
};

// One per process, filled by InitEngine and kept for the life of the process.
struct ImageLoaderTable {
  int32_t count;
  ImageLoaderSlot slots[kImageLoaderCapacity];
};
extern ImageLoaderTable ImageLoaders;

// The entry named `name` (compared case-insensitively) in the scene's texture
// table, added all zero apart from its name when it is not there yet. Needs
// the table allocated (LoadScene does that). Reports and answers none for a
// name of 256 characters or more (InvalidStructure) and for a 129th distinct
// name (StructuresOverflow).
TextureEntry* RegisterTexture(Scene* scene, const char* name);

// Adds a loader for files ending in `extension` (at most 15 characters kept).
// Answers 0, or the error handler's result for a 17th loader (StructuresOverflow).
int RegisterImageLoader(ImageLoader loader, const char* extension);

// Finds the image file and has the entry filled by the loader for its
// extension. The name is tried unchanged first, then its bare file name
// along TextureSearchPath. Not found: FileNotFound with "Can't find image:
// '%s'!" (or "Texture is used, but image map is not specified!" for the
// name "(none)"); no loader for the extension: FeatureNotSupported with
// "Can't recognize image '%s'!\n". Answers 0 once the loader has run, else
// the error handler's result (never 0 after a failure).
int LoadTextureImage(const char* imageName, TextureEntry* entry);
