#pragma once
// Writes RGBA frames read back from the display as 8-bit RGB PNG files.
#include <cstdint>
#include <string>

// How hard zlib works. Fast is for frame sequences, where writing must not
// cost more than drawing; the files are about a third larger.
enum class PngCompression { Default, Fast };

// `rgba` holds width x height pixels of 4 bytes, top row first; alpha is
// dropped. `path` "-" is standard output. The file is written whole or not
// at all (OutputFile: a temporary beside it, renamed when complete). Answers
// false with the reason in `error` ("cannot write 'PATH': REASON") when the
// file cannot be written; nothing of it stays then.
bool WritePngRgb(const char* path, const uint8_t* rgba, uint32_t width, uint32_t height,
                 std::string* error, PngCompression compression = PngCompression::Default);
