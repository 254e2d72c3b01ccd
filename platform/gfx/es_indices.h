#pragma once
// Inside platform/gfx: the index lists a draw becomes on OpenGL ES 3.0,
// which lacks three things the desktop dialect draws with: a base vertex
// for indexed draws, the first vertex as flat shading's provoking vertex
// (ES takes the last), and polygon modes (wireframe).

#include <GL/glcorearb.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/d3d.h"

namespace gfx {

struct EsIndexList {
  GLenum mode;
  std::vector<uint32_t> indices;
};

// The vertices of a draw (`indices`, or 0 .. count - 1 without them) of GL
// primitive `mode`, each index plus `base`, as ES draws them:
//   - solid triangles, flat: lists with each triangle's vertices turned so
//     the one Direct3D (and GL's first-vertex convention) takes the colour
//     from comes last, the winding kept: strip triangle i leads with vertex
//     i, fan triangle i with vertex i + 1, list triangle i with 3i;
//   - lines, flat: each segment's first vertex last;
//   - triangles, D3DFILL_WIREFRAME: each triangle's three edges as lines;
//   - anything else: the indices as they are.
// False when nothing needs changing and the draw has no indices (draw it
// with glDrawArrays from `base`).
bool BuildEsIndices(GLenum mode, const WORD* indices, DWORD count, uint32_t base, bool flat,
                    DWORD fill, EsIndexList* out);

}  // namespace gfx
