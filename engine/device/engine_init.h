#pragma once
// Engine start-up: the search paths for engine files and the image loaders.
//
// InitEngine is the application's first call into the engine after
// ArchiveMount and before the setup dialog. It fills the two search paths
// that the object and texture loaders walk with FindInSearchPath and
// registers the JPEG loader. The driver list of the display joins it with
// the display code, between those two steps.
//
// Threads: the engine's one thread only.

constexpr int kSearchPathSize = 512;  // 511 characters and the terminator

// ";"-separated directory lists: "textures\;.\" and "objects\;.\" after InitEngine.
extern char TextureSearchPath[kSearchPathSize];
extern char ObjectSearchPath[kSearchPathSize];

// Appends `directory` to the list, after a ";" unless the list is empty.
// Text that would not fit in the list is dropped.
void AddSearchPath(char* pathList, const char* directory);

// Sets both search paths and registers LoadJpegImage for ".jpg". Call once:
// a second call appends the directories again and registers a second loader.
// Returns 0; failures go through EngineError.
int InitEngine();
