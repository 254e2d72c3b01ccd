#pragma once
// The image-loader registry: which loader decodes a picture file, by the
// file's extension. The registry only keeps the loaders; LoadTextureImage
// (engine/textures/texture_table.h) finds the file and runs the loader. The
// one loader is LoadJpegImage, registered by InitEngineFiles for ".jpg".
//
// Threads: the engine's one thread only.

#include <cstdint>

struct TextureEntry;

constexpr int kImageLoaderCapacity = 16;
constexpr int kImageExtensionSize = 16;  // 15 characters, leading dot included, and the terminator

// Decodes the file at `path` into the entry's image, width, height and bits
// per texel. Answers 0, or the error handler's result after a report.
using ImageLoader = int (*)(const char* path, TextureEntry* entry);

struct ImageLoaderSlot {
  ImageLoader loader;
  char extension[kImageExtensionSize];  // ".jpg"; compared case-insensitively
};

// One per process, filled by InitEngineFiles and kept for the life of the process.
struct ImageLoaderTable {
  int32_t count;
  ImageLoaderSlot slots[kImageLoaderCapacity];
};
extern ImageLoaderTable ImageLoaders;

// Adds a loader for files ending in `extension` (at most 15 characters kept).
// Answers 0, or the error handler's result for a 17th loader (StructuresOverflow).
int RegisterImageLoader(ImageLoader loader, const char* extension);

// The first loader registered for `extension` (compared case-insensitively), or none.
ImageLoader FindImageLoader(const char* extension);
