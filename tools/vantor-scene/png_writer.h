#pragma once
// Writes RGBA frames read back from the display as 8-bit RGB PNG files.
#include <cstdint>

// `rgba` holds width x height pixels of 4 bytes, top row first; alpha is
// dropped. Answers false (with a message on standard error) when the file
// cannot be written.
bool WritePngRgb(const char* path, const uint8_t* rgba, uint32_t width, uint32_t height);
