#pragma once
// Writes a Mesh as a LightWave object file (IFF form "LWOB"): SRFS, PNTS,
// POLS (triangles only) and one SURF chunk per surface with its texture layers.

#include <string>
#include <vector>

#include "tools/contentgen/geometry.h"

// The file's bytes. Fails (throws std::runtime_error) on more than 65535
// points, since polygon indices are 16-bit.
std::vector<char> EncodeLwob(const Mesh& mesh);
