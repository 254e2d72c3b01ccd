#pragma once
// The JPEG image loader (libjpeg), registered by InitEngine for ".jpg".
//
// Threads: the engine's one thread only.

struct TextureEntry;

// The largest side of an image the loader decodes: twice the largest texture
// side of the devices the engine was made for (2048), so that a file of a few
// bytes that declares a huge image cannot take gigabytes and seconds.
constexpr unsigned kMaxImageSide = 4096;

// Decodes the JPEG file at `path` (an archive member or loose file) into the
// entry: width × height texels 0x00RRGGBB, top row first, bits per texel 32.
// Greyscale images come out grey in all three channels. An image the entry
// already held is given back first. The file cannot be opened: FileNotFound
// through EngineError (texts unchanged). A side above kMaxImageSide:
// NotEnoughMemory through EngineError with "Image '%s' is too large (%u x %u)",
// before anything is decoded. Corrupt data: libjpeg's fatal error
// ends the process with status 1 through EndProcess, after a message on
// standard error that names the file; when a replaced EndProcess returns, the
// decode is given up and the answer is IncorrectFile (whatever rows were
// decoded stay in the entry's image). Answers 0, or the error handler's
// result after a report.
int LoadJpegImage(const char* path, TextureEntry* entry);
