#pragma once
// Splitting the engine's file names. Names are written as the archive writes
// them ("objects\cube.lwo", "C:\LW\Images\wood.jpg"): backslash, slash and a
// drive colon all end the directory part, whatever the host system.

namespace vantor {

// The file name and extension of `path` (the text after its last separator);
// a pointer into `path`.
const char* BareFileName(const char* path);

// The extension of `path` with its leading dot (".jpg"), or "" when the bare
// file name has no dot; a pointer into `path`.
const char* FileExtension(const char* path);

}  // namespace vantor
