#pragma once
// Internal: structural completeness of a module image. libopenmpt loads a
// truncated module without complaint (missing patterns and sample data become
// silence), so the loader checks first that everything a MOD or IT header
// declares lies inside the image. Other formats are left to libopenmpt.
#include <cstddef>
#include <cstdint>

// `type` is libopenmpt's format name ("mod", "it", ...). Answers false when a
// MOD or IT image is shorter than the parts its headers declare.
bool ModuleImageComplete(const char* type, const uint8_t* data, size_t size);
