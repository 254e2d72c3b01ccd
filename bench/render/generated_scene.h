#pragma once
// The generated scene of the renderer benchmarks: 20 sheets of 5,000
// triangles (two textured surfaces, one scrolling), turning over 300 frames,
// 4 point lights, linear fog. Written as loose files: "scenes\\bench.lws",
// its objects and its two JPEG pictures.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/jpeg_builder.h"
#include "tests/support/loose_files.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/lws_builder.h"

namespace generated_scene {

constexpr int kGrid = 50;  // 50 x 50 quads: 5,000 triangles
constexpr int kObjects = 20;

// A rippled square sheet of kGrid x kGrid quads with one textured surface.
inline std::vector<uint8_t> SheetObject(const std::string& surface, bool scrolling) {
  std::vector<std::array<float, 3>> points;
  for (int y = 0; y <= kGrid; ++y)
    for (int x = 0; x <= kGrid; ++x) {
      const float fx = x / float(kGrid) * 2 - 1, fy = y / float(kGrid) * 2 - 1;
      points.push_back({fx, fy, 0.1f * std::sin(6 * fx) * std::cos(6 * fy)});
    }
  std::vector<lwob::Polygon> polygons;
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x) {
      const uint16_t a = uint16_t(y * (kGrid + 1) + x), b = uint16_t(a + 1),
                     c = uint16_t(a + kGrid + 1), d = uint16_t(c + 1);
      polygons.push_back({{a, c, d}, 1});
      polygons.push_back({{a, d, b}, 1});
    }
  LwobSurface look(surface);
  look.Color(255, 255, 255)
      .Flags((1u << 2) | (1u << 8))  // smooth, double-sided
      .Real("VDIF", 0.9f)
      .Real("VSPC", 0.3f)
      .U16("GLOS", 64)
      .Text("CTEX", "Planar Image Map")
      .Text("TIMG", surface + ".jpg")
      .U16("TFLG", (1u << 2) | (1u << 5))
      .Vec("TSIZ", 1, 1, 1)
      .Vec("TCTR", 0, 0, 0);
  if (scrolling) look.Vec("TVEL", 0.01f, 0, 0);
  LwobBuilder object;
  object.Surfaces({surface}).Points(points).Polygons(polygons).Surface(look);
  return object.Build();
}

// `files` writes a name such as "objects\\sheet_a.lwo" below its directory.
template <typename Files>
void WriteGeneratedScene(const Files& files) {
  files.Write("objects\\sheet_a.lwo", SheetObject("SheetA", false));
  files.Write("objects\\sheet_b.lwo", SheetObject("SheetB", true));
  files.Write("SheetA.jpg", EncodeJpeg(256, 256, [](int x, int y) {
                return ((x / 32 + y / 32) & 1) ? 0xF0E0C0u : 0x305080u;
              }));
  files.Write("SheetB.jpg", EncodeJpeg(256, 256, [](int x, int y) {
                return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40;
              }));
  LwsBuilder scene;
  scene.Header(30);
  for (int i = 0; i < kObjects; ++i) {
    const float x = (i % 5) * 2.5f - 5, y = (i / 5) * 2.5f - 3.75f;
    // Each sheet turns once over the 300 frames.
    scene.Line(std::string("LoadObject objects\\") + (i % 2 ? "sheet_b.lwo" : "sheet_a.lwo"))
        .Motion("ObjectMotion (unnamed)", {{0, {x, y, 0, 0, 0, 0, 1, 1, 1}},
                                           {300, {x, y, 0, 360, 30.0f * float(i % 3), 0, 1, 1, 1}}})
        .EndObject();
  }
  scene.Ambient(255, 255, 255, 0.15f);
  const float lightPlaces[4][3] = {{-6, 4, -6}, {6, 4, -6}, {0, -5, -4}, {0, 0, -12}};
  for (const auto& p : lightPlaces)
    scene.Light(p[0], p[1], p[2])
        .Line("LightType 1")
        .Line("LightColor 255 240 220")
        .Line("LgtIntensity 0.6");
  scene.Camera(0, 0, -14)
      .Line("ZoomFactor 2.0")
      .Line("FogType 1")
      .Line("FogMinDist 10")
      .Line("FogMaxDist 30")
      .Line("FogColor 20 30 50")
      .Line("BackdropColor 20 30 50")
      .End();
  files.Write("scenes\\bench.lws", scene.Text());
}

}  // namespace generated_scene
