#pragma once
// Engine start-up: the report dialogs, the search paths for engine files,
// the image loaders and the display drivers.
//
// InitEngine is the application's first call into the engine after
// ArchiveMount and before the setup dialog. It has reports shown in the
// engine's dialogs from then on (vantor::InstallReportDialogs), fills the
// two search paths that the object and texture loaders walk with
// FindInSearchPath (search_paths.h), registers the JPEG loader, and lists
// the display drivers. Programs that load scenes but never open a display
// (tools, tests) call InitEngineFiles alone.
//
// Threads: the engine's one thread only.

#include "engine/archive/search_paths.h"  // the paths InitEngineFiles fills

// The device-free part of InitEngine: sets both search paths and registers
// LoadJpegImage for ".jpg". Call once per process: a second call appends the
// directories again and registers a second loader.
void InitEngineFiles();

// The report dialogs, InitEngineFiles, then the driver list
// (EnumerateDrivers). Call once, after ArchiveMount. Returns 0; failures go
// through EngineError.
int InitEngine();
