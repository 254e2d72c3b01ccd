// A typical frame of the show, headless at 640 x 480: 200 indexed draws of
// 500 lit, textured triangles (FVF 0x212), each after its surface's state
// block, then 10 full-screen overlay quads (FVF 0x112), then a flip.
// Reports frames per second and GL calls per frame; a second benchmark
// measures ApplyStateBlock alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/gfx.h"
#include "tests/support/gfx_device.h"

namespace {

// Ten floats per vertex, in the order the draws that pass 0x212 read them: position, normal, then
// two coordinate pairs (u0,v0 from the grid index, u1,v1 from the position).
struct Vertex212 {
  float x, y, z, nx, ny, nz, u0, v0, u1, v1;
};
// Eight floats per vertex with a single coordinate pair, for the overlay quads drawn with 0x112.
struct Vertex112 {
  float x, y, z, nx, ny, nz, u, v;
};

// Render states take a DWORD, so the fog start and end floats travel as their bit pattern; memcpy
// copies the bits without an aliasing cast.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, sizeof(d));
  return d;
}

constexpr DWORD kWidth = 640, kHeight = 480;
// The 200 draws cycle through the 16 recorded blocks: 200 = 12 × 16 + 8, so blocks 0 to 7 are
// applied 13 times a frame and blocks 8 to 15 twelve times.
constexpr int kDraws = 200, kSurfaces = 16, kQuads = 10;

struct Scene {
  gfxtest::TestDevice display;
  IDirect3DDevice7* dev = nullptr;  // display.device
  IDirectDrawSurface7* texture = nullptr;
  // Handle of a D3DSBT_ALL block captured right after the device is made, before any other state
  // is set; Frame applies it to return to that start-up state.
  DWORD initial = 0;
  DWORD blocks[kSurfaces] = {};
  std::vector<Vertex212> mesh;
  std::vector<WORD> indices;

  // The texture must exist before RecordSurfaces, since every block records SetTexture with it.
  // Only device creation is checked; the other calls' results are not.
  bool Open() {
    if (!gfxtest::MakeDisplayDevice(&display, kWidth, kHeight, 32, 1)) return false;
    dev = display.device;
    dev->CreateStateBlock(D3DSBT_ALL, &initial);
    MakeTexture();
    MakeMesh();
    RecordSurfaces();
    return true;
  }

  void MakeTexture() {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT;
    d.dwWidth = d.dwHeight = 256;
    // Six levels: 256, 128, 64, 32, 16 and 8 texels square.
    d.dwMipMapCount = 6;
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    d.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, {16}, {0xF800}, {0x7E0}, {0x1F}, {0}};
    display.dd->CreateSurface(&d, &texture, nullptr);
    // Walks the mip chain through each level's attached mipmap surface; the loop stops when
    // GetAttachedSurface fails.
    for (IDirectDrawSurface7* level = texture; level;) {
      DDSURFACEDESC2 l{};
      l.dwSize = sizeof(l);
      level->Lock(nullptr, &l, DDLOCK_WAIT, nullptr);
      auto* px = static_cast<WORD*>(l.lpSurface);
      // A checker board with a red-to-green ramp: 5-6-5 texels.
      for (DWORD y = 0; y < l.dwHeight; ++y)
        for (DWORD x = 0; x < l.dwWidth; ++x) {
          // An 8 × 8 checker on every level whatever its size: x * 8 / width is the cell, 0 to 7.
          // On the 256 level, x = 40 gives cell 1 and y = 0 cell 0; the sum is odd, so the texel
          // is dark.
          const bool dark = ((x * 8 / l.dwWidth) + (y * 8 / l.dwHeight)) & 1;
          // On the 256 level r runs 0 to 30 (31 × 255 / 256 = 30) and g 0 to 62; dark texels pack
          // them with a fixed blue of 8, light ones are 0xFFFF.
          const WORD r = static_cast<WORD>(31 * x / l.dwWidth),
                     g = static_cast<WORD>(63 * y / l.dwHeight);
          px[y * l.dwWidth + x] = dark ? static_cast<WORD>((r << 11) | (g << 5) | 8) : 0xFFFF;
        }
      level->Unlock(nullptr);
      DDSCAPS2 caps{};
      caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
      IDirectDrawSurface7* next = nullptr;
      level = SUCCEEDED(level->GetAttachedSurface(&caps, &next)) ? next : nullptr;
    }
  }

  // A 16 x 16 grid of quads, bent into a bowl: 512 triangles, 289 vertices.
  void MakeMesh() {
    // 17 × 17 = 289 vertices for n = 16.
    const int n = 16;
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x <= n; ++x) {
        const float fx = x / float(n) * 2 - 1, fy = y / float(n) * 2 - 1;
        // Depth grows with the square of the distance from the centre: 0 at the middle, 0.6 at the
        // corners.
        const float fz = 0.3f * (fx * fx + fy * fy);
        // len normalises the normal vector to unit length.
        const float len = std::sqrt(0.36f * fx * fx + 0.36f * fy * fy + 1);
        mesh.push_back({fx, fy, fz, -0.6f * fx / len, -0.6f * fy / len, -1 / len, x / float(n),
                        y / float(n), fx * 0.5f + 0.5f, fy * 0.5f + 0.5f});
      }
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n && indices.size() < 500 * 3; ++x) {
        // a is the cell's top-left vertex, b to its right, c below it and e below-right; both
        // triangles (a,c,b and b,c,e) keep the same winding.
        const WORD a = WORD(y * (n + 1) + x), b = WORD(a + 1), c = WORD(a + n + 1), e = WORD(c + 1);
        indices.insert(indices.end(), {a, c, b, b, c, e});
      }
  }

  // One state block per surface, as the materials record them.
  void RecordSurfaces() {
    // The blocks differ by s: no culling when s % 3 == 0, flat shading for even s, an added second
    // texture stage for s = 3, 7, 11, 15 and blending for s = 4, 9, 14.
    for (int s = 0; s < kSurfaces; ++s) {
      dev->BeginStateBlock();
      D3DMATERIAL7 m{};
      m.diffuse = {{0.8f}, {0.7f - s * 0.02f}, {0.5f}, {1.0f}};
      m.ambient = {{0.8f}, {0.7f}, {0.5f}, {1.0f}};
      m.specular = {{0.5f}, {0.5f}, {0.5f}, {0}};
      m.power = 8;
      dev->SetMaterial(&m);
      dev->SetRenderState(D3DRENDERSTATE_CULLMODE, s % 3 ? D3DCULL_CCW : D3DCULL_NONE);
      dev->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
      dev->SetRenderState(D3DRENDERSTATE_SHADEMODE, s % 2 ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
      // All three stages are disabled and reset first so each block defines every stage; stage 0
      // is then enabled last, after its texture is bound.
      for (DWORD st = 0; st < 3; ++st)
        dev->SetTextureStageState(st, D3DTSS_COLOROP, D3DTOP_DISABLE);
      for (DWORD st = 0; st < 3; ++st)
        dev->SetTextureStageState(st, D3DTSS_COLORARG1, D3DTA_CURRENT);
      dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
      dev->SetTexture(0, texture);
      dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
      dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
      if (s % 4 == 3) {
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
        dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTexture(1, texture);
        dev->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
      }
      dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, s % 5 == 4);
      dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
      dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      dev->EndStateBlock(&blocks[s]);
    }
  }

  // Starts by applying the start-up block so nothing the previous frame left (overlay blending,
  // disabled depth writes) carries into this one.
  void Frame(float t) {
    dev->ApplyStateBlock(initial);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00203040, 1.0f, 0);
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(5.0f));
    dev->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(40.0f));
    dev->BeginScene();
    dev->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF202020);
    D3DMATRIX view{}, proj{};
    view._11 = view._22 = view._33 = view._44 = 1;
    view._43 = 8;
    // x is scaled by 1 and y by 4/3, the 640 × 480 aspect; _34 = 1 puts z into w. Depth is 1.01 (z
    // − 1) / z: 0 at z = 1 and 1 at z = 101.
    proj._11 = 1.0f;
    proj._22 = 4.0f / 3.0f;
    proj._33 = 1.01f;
    proj._34 = 1;
    proj._43 = -1.01f;
    dev->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj);
    // Even lights are directional, odd ones point lights with range 20.
    for (DWORD i = 0; i < 4; ++i) {
      D3DLIGHT7 l{};
      l.dltType = i % 2 ? D3DLIGHT_POINT : D3DLIGHT_DIRECTIONAL;
      l.dcvDiffuse = {{0.6f}, {0.6f}, {0.6f}, {0}};
      l.dcvSpecular = l.dcvDiffuse;
      l.dvDirection = {{0.3f * i}, {-0.5f}, {1}};
      l.dvPosition = {{2.0f * i - 3}, {2}, {-2}};
      l.dvRange = i % 2 ? 20.0f : D3DLIGHT_RANGE_MAX;
      l.dvAttenuation0 = 1;
      dev->SetLight(i, &l);
      dev->LightEnable(i, TRUE);
    }
    dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
    for (int d = 0; d < kDraws; ++d) {
      D3DMATRIX world{};
      // Each draw is offset by 0.37 rad so the 200 bowls face different ways; the world matrix
      // rotates about y and scales by 0.4.
      const float a = t + d * 0.37f;
      world._11 = std::cos(a) * 0.4f;
      world._13 = std::sin(a) * 0.4f;
      world._22 = 0.4f;
      world._31 = -std::sin(a) * 0.4f;
      world._33 = std::cos(a) * 0.4f;
      // A grid of 20 columns (x from −7.6 to 7.6) and 10 rows (y from −2.7 to 2.7), pushed back in
      // steps of 1.5 by d % 7.
      world._41 = (d % 20) * 0.8f - 7.6f;
      world._42 = (d / 20) * 0.6f - 2.7f;
      world._43 = (d % 7) * 1.5f;
      world._44 = 1;
      dev->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
      // The recorded blocks hold no transform, so applying one after SetTransform keeps this
      // draw's world matrix.
      dev->ApplyStateBlock(blocks[d % kSurfaces]);
      dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0x212, mesh.data(),
                                static_cast<DWORD>(mesh.size()), indices.data(),
                                static_cast<DWORD>(indices.size()), 0);
    }
    // Back to the start-up state before the overlays, so no surface's cull mode or second stage
    // reaches them.
    dev->ApplyStateBlock(initial);
    Vertex112 quad[4] = {{-1, -1, 0, 0, 0, -1, 0, 1},
                         {-1, 1, 0, 0, 0, -1, 0, 0},
                         {1, -1, 0, 0, 0, -1, 1, 1},
                         {1, 1, 0, 0, 0, -1, 1, 0}};
    // Odd quads are textured, even ones not; each blends at material alpha 0.05 and is drawn
    // whatever the depth, then blending and the depth test are restored.
    for (int q = 0; q < kQuads; ++q) {
      dev->SetTexture(0, q % 2 ? texture : nullptr);
      dev->SetTextureStageState(0, D3DTSS_COLOROP, q % 2 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
      dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
      dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
      dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
      dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      D3DMATERIAL7 m{};
      m.diffuse.a = 0.05f;
      m.emissive = {{1}, {1}, {1}, {0}};
      dev->SetMaterial(&m);
      dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
      dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
      D3DMATRIX world{};
      world._11 = world._22 = world._33 = world._44 = 1;
      dev->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
      dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x112, quad, 4, 0);
      dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
      dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    }
    dev->EndScene();
    // No vertical sync, so the frame rate is not held to the retrace.
    display.primary->Flip(nullptr, DDFLIP_NOVSYNC);
  }
};

void BM_GfxTypicalFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.Open()) {
    state.SkipWithError("no OpenGL 3.3 core device");
    return;
  }
  // The first frame runs before the counters are read, so building the programs falls outside the
  // per-frame figures; programs reports the total built.
  scene.Frame(0);  // builds the programs
  const GfxCounters before = GfxGetCounters();
  float t = 0;
  for (auto _ : state) {
    scene.Frame(t);
    t += 0.02f;
  }
  // Rendering runs on the GL driver's threads: the rate is per wall-clock second.
  const GfxCounters after = GfxGetCounters();
  const double frames = static_cast<double>(state.iterations());
  // kIsRate divides by the elapsed time, which UseRealTime makes wall time.
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["gl_calls_per_frame"] = (after.glCalls - before.glCalls) / frames;
  state.counters["draws_per_frame"] = (after.draws - before.draws) / frames;
  state.counters["programs"] = static_cast<double>(after.programsBuilt);
}
BENCHMARK(BM_GfxTypicalFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_GfxApplyStateBlock(benchmark::State& state) {
  Scene scene;
  if (!scene.Open()) {
    state.SkipWithError("no OpenGL 3.3 core device");
    return;
  }
  // Arg 0 cycles through the 16 recorded blocks; Arg 1 applies the full start-up block each time.
  const bool all = state.range(0) != 0;
  int i = 0;
  for (auto _ : state) {
    scene.dev->ApplyStateBlock(all ? scene.initial : scene.blocks[i++ % kSurfaces]);
  }
  state.SetLabel(all ? "D3DSBT_ALL block" : "recorded material block");
}
BENCHMARK(BM_GfxApplyStateBlock)->Arg(0)->Arg(1);

}  // namespace
