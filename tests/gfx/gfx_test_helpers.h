#pragma once
// Test helpers for platform/gfx, in the manner of a conformance suite: a
// headless device (tests/support/gfx_device.h) that skips cleanly when none
// can be made, readback with per-channel tolerance, a few vertex builders.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "tests/support/gfx_device.h"

namespace gfxtest {

// Skips the test when no OpenGL context exists on this machine.
#define GFX_DEVICE_OR_SKIP(call)                          \
  do {                                                    \
    if (!(call)) GTEST_SKIP() << "no OpenGL device here"; \
  } while (0)

struct Frame {
  DWORD width = 0, height = 0;
  std::vector<BYTE> rgba;
  // 0xAARRGGBB of a pixel (top row first).
  D3DCOLOR At(int x, int y) const;
};
Frame ReadBack(IDirectDrawSurface7* surface);

// "expected 0x00ff8040 got 0x00fe7f40 at 12,7 (tolerance 2)" unless every
// colour channel is within the tolerance.
::testing::AssertionResult ColorNear(const Frame& f, int x, int y, D3DCOLOR expected, int tolerance,
                                     bool checkAlpha = false);

D3DCOLOR PackColor(float r, float g, float b, float a = 1.0f);

// FVF 0x112: position, normal, one texture coordinate pair.
struct Vertex112 {
  float x, y, z, nx, ny, nz, u, v;
};
// FVF 0x212: position, normal, two texture coordinate pairs.
struct Vertex212 {
  float x, y, z, nx, ny, nz, u0, v0, u1, v1;
};
// FVF 0x042: position and a diffuse colour.
struct VertexColor {
  float x, y, z;
  D3DCOLOR diffuse;
};
constexpr DWORD kFvf112 = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD kFvf212 = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;
constexpr DWORD kFvfColor = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// The overlay quad of the engine: a strip (-1,-1) (-1,1) (1,-1) (1,1) at z,
// normal towards the viewer, texture coordinates (u0..u1, v0..v1) with v0
// along the top edge. Clockwise on screen: front facing.
void FullQuad(Vertex112 out[4], float z = 0.5f, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f,
              float v1 = 1.0f);
// The same quad placed at (x0..x1, y0..y1) in clip space.
void RectQuad(Vertex112 out[4], float x0, float y0, float x1, float y1, float z = 0.5f);

D3DMATRIX Identity();
D3DMATERIAL7 EmissiveMaterial(float r, float g, float b, float a = 1.0f);

// A texture of the given format filled from 0xAARRGGBB texels through Lock,
// made as the engine makes them (DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE, managed).
IDirectDrawSurface7* MakeTexture(IDirectDraw7* dd, DWORD width, DWORD height,
                                 const DDPIXELFORMAT& format, const std::vector<D3DCOLOR>& texels,
                                 DWORD mipLevels = 1);
DDPIXELFORMAT X8R8G8B8();
DDPIXELFORMAT R5G6B5();
// Packs 0xAARRGGBB into the bytes of an RGB format (16, 24 or 32 bits).
void PackTexel(const DDPIXELFORMAT& pf, D3DCOLOR c, BYTE* out);
uint32_t FloatBits(float f);

}  // namespace gfxtest
