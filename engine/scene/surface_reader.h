#pragma once
// The "SURF" chunks of a LightWave object: material values and texture
// layers of one surface, read from the chunk's bytes in memory. Used by the
// object reader.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct Scene;

namespace vantor {

// Reads the NUL-terminated name at `data` (at most `left` bytes, and at most
// 255 characters) into name[256]; `advance` is the name's length plus its
// NUL, rounded up to even. False when no NUL comes within 256 bytes.
bool ReadSurfaceName(const uint8_t* data, int32_t left, char name[256], int32_t* advance);

// Registers the chunk's surface (FindSurface) and applies its sub-chunks:
// colour, flags, the value/256 and real values, and the colour, luminosity
// and reflection texture layers with their parameters; images named by
// "TIMG" are registered and decoded on first use. Answers 0 or an ErrorCode
// for the object reader to report, with the details text set where there is
// one. `reported` is set when the failure went through the error handler
// here already (a full texture table, image loading, a layer in use without
// its image); the answer is then the handler's result.
int ReadSurfaceChunk(Scene* scene, const uint8_t* data, int32_t size, bool* reported);

}  // namespace vantor
