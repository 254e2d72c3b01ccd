#pragma once
// platform/gfx: the work the device hands OpenGL, counted for benchmarks.
//
// Running totals since the DirectDraw object was made: take them before and
// after a frame and subtract. Counting is a few integer additions where the
// device draws, uploads and binds (no allocation, no GL call), so it is
// always on. Fragment counting is the exception: it wraps the draws in an
// occlusion query, which costs the rasterizer a little, so it runs only
// between GfxStartFragmentCount and GfxFinishFragmentCount.
//
// Threads: the thread that drives the device, like every other call here.

#include <cstddef>
#include <cstdint>

#include "platform/gfx/d3d.h"

struct GfxWorkCounters {
  uint64_t draws;         // DrawPrimitive / DrawIndexedPrimitive calls that reached GL
  uint64_t vertices;      // vertices those draws copied to GL
  uint64_t triangles;     // triangles they asked for (lines and points have none)
  uint64_t programBinds;  // glUseProgram calls (the GL state shadow drops repeats)
  uint64_t textureBinds;  // glBindTexture calls, uploads' own included
  // Other render state sent to GL: enables, blend factors, depth function and
  // mask, colour mask, culling, fill, viewport, scissor, depth range, samplers.
  uint64_t stateChanges;
  uint64_t uploads;      // vertex, index and uniform buffer fills and texture level uploads
  uint64_t uploadBytes;  // bytes those copied
  uint64_t programs;     // generated programs linked (a device keeps each for its life)
  uint64_t glslBytes;    // their vertex and fragment GLSL
};
GfxWorkCounters GfxGetWorkCounters();

// Fragment counting: the fragments that draws write (those passing the
// depth and alpha tests, blended or not), by frame. Results come back a few
// frames late, so that counting never makes the caller wait for the
// rasterizer; each frame's count is handed to the sink with the tag given
// when the frame was marked. OpenGL 3.3 only (GL_SAMPLES_PASSED): on
// OpenGL ES 3.0, or without a context, Start answers false and the other
// calls do nothing.
using GfxFragmentSink = void (*)(void* user, uint32_t tag, uint64_t fragments);
// Starts counting now; true when fragments can be counted here.
bool GfxStartFragmentCount();
// The fragments since the start or the previous mark belong to `tag`; hands
// the sink every count whose result is in (waiting only when many are
// outstanding) and goes on counting.
void GfxMarkFragmentCount(uint32_t tag, GfxFragmentSink sink, void* user);
// Stops counting (the fragments since the last mark are dropped) and hands
// the sink every outstanding count, waiting for them.
void GfxFinishFragmentCount(GfxFragmentSink sink, void* user);

namespace gfx {

// The hooks: one line where the device does the work.
struct WorkTotals {
  uint64_t draws, vertices, triangles, uploads, uploadBytes, programs, glslBytes;
};
extern WorkTotals gWork;

// `elements`: the indices drawn, or the vertices when the draw has none.
inline void CountDraw(D3DPRIMITIVETYPE type, DWORD vertexCount, DWORD elements) {
  ++gWork.draws;
  gWork.vertices += vertexCount;
  if (type == D3DPT_TRIANGLELIST)
    gWork.triangles += elements / 3;
  else if ((type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN) && elements > 2)
    gWork.triangles += elements - 2;
}
inline void CountUpload(size_t bytes) {
  ++gWork.uploads;
  gWork.uploadBytes += bytes;
}
inline void CountProgram(size_t glslBytes) {
  ++gWork.programs;
  gWork.glslBytes += glslBytes;
}
// Starts the totals again (a new DirectDraw object).
void ResetWorkCounters();

}  // namespace gfx
