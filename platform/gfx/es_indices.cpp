// Index lists for OpenGL ES 3.0 draws (see es_indices.h).

#include "platform/gfx/es_indices.h"

namespace gfx {

namespace {

bool IsTriangles(GLenum mode) {
  return mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN;
}

// Triangle t of the primitive in winding order, its leading vertex first.
void Triangle(GLenum mode, DWORD t, DWORD v[3]) {
  switch (mode) {
    case GL_TRIANGLE_STRIP:  // odd triangles wind (t+1, t, t+2)
      // For t = 1 this gives (1, 3, 2), the same cycle as (2, 1, 3) but led by vertex 1.
      v[0] = t, v[1] = t + 1 + (t & 1), v[2] = t + 2 - (t & 1);
      break;
    case GL_TRIANGLE_FAN:
      // Fan triangle 0 becomes (1, 2, 0), a rotation of (0, 1, 2), so the winding holds.
      v[0] = t + 1, v[1] = t + 2, v[2] = 0;
      break;
    default:
      v[0] = 3 * t, v[1] = 3 * t + 1, v[2] = 3 * t + 2;
      break;
  }
}

}  // namespace

bool BuildEsIndices(GLenum mode, const WORD* indices, DWORD count, uint32_t base, bool flat,
                    DWORD fill, EsIndexList* out) {
  // Without an index array the indices are the vertex numbers themselves; base is added either
  // way.
  auto at = [&](DWORD i) { return base + (indices ? indices[i] : i); };
  std::vector<uint32_t>& list = out->indices;
  list.clear();
  out->mode = mode;
  const bool triangles = IsTriangles(mode);
  const bool lines = mode == GL_LINES || mode == GL_LINE_STRIP;
  const bool wireframe = fill == D3DFILL_WIREFRAME;
  if (triangles && (wireframe || flat)) {
    // Testing count < 3 first keeps count - 2 from wrapping; a 5-vertex strip gives 3 triangles.
    const DWORD n = count < 3 ? 0 : mode == GL_TRIANGLES ? count / 3 : count - 2;
    DWORD v[3];
    out->mode = wireframe ? GL_LINES : GL_TRIANGLES;
    list.reserve(n * (wireframe ? 6 : 3));
    for (DWORD t = 0; t < n; ++t) {
      Triangle(mode, t, v);
      if (wireframe) {
        // Edges (v0,v1), (v1,v2), (v2,v0): six indices per triangle, as reserved.
        for (int e = 0; e < 3; ++e) list.insert(list.end(), {at(v[e]), at(v[(e + 1) % 3])});
      } else {
        list.insert(list.end(), {at(v[1]), at(v[2]), at(v[0])});  // the leading vertex last
      }
    }
    return true;
  }
  if (lines && flat) {
    const DWORD n = count < 2 ? 0 : mode == GL_LINES ? count / 2 : count - 1;
    const DWORD step = mode == GL_LINES ? 2 : 1;
    out->mode = GL_LINES;
    list.reserve(n * 2);
    // A 4-vertex line strip gives (1,0), (2,1), (3,2).
    for (DWORD s = 0; s < n; ++s) list.insert(list.end(), {at(s * step + 1), at(s * step)});
    return true;
  }
  // The list is left empty; the caller draws the range directly.
  if (!indices) return false;
  list.reserve(count);
  for (DWORD i = 0; i < count; ++i) list.push_back(at(i));
  return true;
}

}  // namespace gfx
