#pragma once
// A texture table (find-or-add by name) and image loading.
//
// Every picture the engine draws with is a TextureEntry. A table is an
// array of entries and its count, held by its owner (a Scene holds one;
// RegisterTexture in scene.h adds to it). LoadTextureImage finds an image
// file (in the archive, else along TextureSearchPath) and has the loader
// registered for its extension (image_loaders.h) decode it into an entry.
//
// Failures are reported through the engine's error path (EngineError) with
// the debug text left as the caller set it, so a report names the object or
// scene being loaded.
//
// Threads: the engine's one thread only.

#include <cstdint>

#include "engine/archive/image_loaders.h"
#include "engine/textures/texture_entry.h"

constexpr int kTextureTableCapacity = 128;

namespace vantor {

// The entry named `name` (compared case-insensitively) among the first
// *count of `table` (kTextureTableCapacity entries), added all zero apart
// from its name, with *count raised, when it is not there yet. Reports and
// answers none for a name of 256 characters or more (InvalidStructure) and
// for a 129th distinct name (StructuresOverflow).
TextureEntry* FindOrAddTexture(TextureEntry* table, int32_t* count, const char* name);

}  // namespace vantor

// Finds the image file and has the entry filled by the loader for its
// extension. The name is tried unchanged first, then its bare file name
// along TextureSearchPath. Not found: FileNotFound with "Can't find image:
// '%s'!" (or "Texture is used, but image map is not specified!" for the
// name "(none)"); no loader for the extension: FeatureNotSupported with
// "Can't recognize image '%s'!\n". Answers 0 once the loader has run, else
// the error handler's result (never 0 after a failure).
int LoadTextureImage(const char* imageName, TextureEntry* entry);
