#pragma once
// The search paths that the object and texture loaders walk with
// FindInSearchPath (archive.h) when a file is not found under its own name.
//
// InitEngineFiles (engine_init.h) fills both once per process.
//
// Threads: the engine's one thread only.

constexpr int kSearchPathSize = 512;  // 511 characters and the terminator

// ";"-separated directory lists: "textures\;.\" and "objects\;.\" after InitEngine.
extern char TextureSearchPath[kSearchPathSize];
extern char ObjectSearchPath[kSearchPathSize];

// Appends `directory` to the list, after a ";" unless the list is empty.
// Text that would not fit in the list is dropped.
void AddSearchPath(char* pathList, const char* directory);
