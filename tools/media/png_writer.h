#pragma once
// Writes RGBA frames read back from the display as 8-bit RGB PNG files.
#include <cstdint>

// How hard zlib works. Fast is for frame sequences, where writing must not
// cost more than drawing; the files are about a third larger.
enum class PngCompression { Default, Fast };

// `rgba` holds width x height pixels of 4 bytes, top row first; alpha is
// dropped. Answers false (with a message on standard error) when the file
// cannot be written.
bool WritePngRgb(const char* path, const uint8_t* rgba, uint32_t width, uint32_t height,
                 PngCompression compression = PngCompression::Default);
