#pragma once
// Screen-space overlays: single quads for the show's 2D effects.
//
// Each routine draws one four-vertex strip through the ordinary transform and
// lighting pipeline with blending on, the depth test set to always pass and
// depth writes off, so the quad lands on top of the frame. The quad is placed
// by the world matrix alone: with identity view and projection (the device
// after InitialStates) x runs from -1 (left) to 1 (right) and y from -1
// (bottom) to 1 (top); (0, 0) with half extents (1, 1) covers the viewport.
//
// Only what can change the target is drawn: a quad that cannot (black under
// a blend that leaves the target as it is where the source is black, or a
// source weighted by an alpha of 0 or less against a destination kept whole)
// draws nothing, and a picture's quad under such a blend is drawn only over
// the part where the picture is not black (overlay_cover.h). The states are
// set all the same, so what follows finds the device as before.
//
// Call inside an open device scene (after RenderScene or BeginScene). Each
// call leaves the bound texture, stage 0 operations, filter states, blend
// factors, material, world transform and depth writes off as it set them;
// it puts back only alpha blending (off), the depth function (LESSEQUAL)
// and, for DrawTextureQuadEx, wrap addressing. No allocation: the vertex and
// material arrays are static and rewritten by each call.
//
// Threads: the engine's one thread only; calls must not overlap.

#include <cstdint>

struct TextureEntry;

// A flat colour quad; blend factors are D3DBLEND values, passed through.
void DrawColorQuad(float x, float y, float halfWidth, float halfHeight, float alpha, float red,
                   float green, float blue, uint32_t srcBlend, uint32_t destBlend);

// The texture's picture, one whole repeat across the quad, shifted by (u, v);
// the quad's alpha is `alpha`, never the texture's.
void DrawTextureQuad(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                     float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend);

// DrawTextureQuad tinted by (red, green, blue), with optional clamping of
// either texture coordinate; wrapping is restored afterwards.
void DrawTextureQuadEx(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                       float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend,
                       float red, float green, float blue, uint32_t clampU, uint32_t clampV);

// Texture filter states of `stage` from FilterMethod, UseMipMaps and BlendMipMaps.
void ApplyTextureFilter(uint32_t stage);

namespace vantor {

// The min/mag part of ApplyTextureFilter alone, shared with the scene
// renderer, which chooses the mip filter per texture layer.
void ApplyMinMagFilter(uint32_t stage);

}  // namespace vantor
