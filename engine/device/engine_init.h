#pragma once
// Engine start-up: the search paths for engine files and the image loaders.
//
// InitEngine is the application's first call into the engine after
// ArchiveMount and before the setup dialog. It fills the two search paths
// that the object and texture loaders walk with FindInSearchPath, registers
// the JPEG loader, and lists the display drivers. Programs that load scenes
// but never open a display (tools, tests) call InitEngineFiles alone.
//
// Threads: the engine's one thread only.

constexpr int kSearchPathSize = 512;  // 511 characters and the terminator

// ";"-separated directory lists: "textures\;.\" and "objects\;.\" after InitEngine.
extern char TextureSearchPath[kSearchPathSize];
extern char ObjectSearchPath[kSearchPathSize];

// Appends `directory` to the list, after a ";" unless the list is empty.
// Text that would not fit in the list is dropped.
void AddSearchPath(char* pathList, const char* directory);

// The device-free part of InitEngine: sets both search paths and registers
// LoadJpegImage for ".jpg". Call once per process: a second call appends the
// directories again and registers a second loader.
void InitEngineFiles();

// InitEngineFiles, then the driver list (EnumerateDrivers). Call once, after
// ArchiveMount. Returns 0; failures go through EngineError.
int InitEngine();
