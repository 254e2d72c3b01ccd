// Scene loading and per-frame evaluation on a generated scene of 20 objects
// with 5,000 triangles each (a 50 × 50 grid of quads, split in two, two
// surfaces per object), loose files in a scratch directory.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/memory.h"
#include "engine/engine_init.h"
#include "engine/render/scene_graph.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "tests/support/loose_files.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/lws_builder.h"

namespace {

constexpr int kObjects = 20;
constexpr int kGrid = 50;  // quads per side: 2 × 50 × 50 = 5,000 triangles

// prefix, number, suffix: "objects\\grid7.lwo".
std::string Numbered(const char* prefix, int number, const char* suffix = "") {
  // Numbered("Grid", 3, "A") gives "Grid3A"; with the default suffix only the number is appended.
  return std::string(prefix).append(std::to_string(number)).append(suffix);
}

// A grid of `grid` × `grid` quads, each split in two, on two surfaces.
std::vector<uint8_t> GridObject(int index, int grid = kGrid) {
  // There are (grid + 1)² points spaced 0.1 apart, 2,601 for grid 50, with heights of 0.05 × ((7x
  // + 3y + index) % 5), so between 0 and 0.2 and different for each object.
  std::vector<std::array<float, 3>> points;
  for (int y = 0; y <= grid; ++y) {
    for (int x = 0; x <= grid; ++x)
      points.push_back({x * 0.1f, y * 0.1f, 0.05f * ((x * 7 + y * 3 + index) % 5)});
  }
  std::vector<lwob::Polygon> triangles;
  for (int y = 0; y < grid; ++y) {
    for (int x = 0; x < grid; ++x) {
      // Point indices are 16-bit, so the highest, (grid + 1)² - 1, fits only while grid is at most
      // 254; grid 200 gives 40,400.
      const auto p = static_cast<uint16_t>(y * (grid + 1) + x);
      const auto row = static_cast<uint16_t>(grid + 1);
      // Columns left of grid / 2 (0 to 24 for grid 50) go to surface 1, the rest to surface 2.
      const int16_t surface = x < grid / 2 ? 1 : 2;
      // Both triangles of a quad share the diagonal from p to p + row + 1.
      triangles.push_back(
          {{p, static_cast<uint16_t>(p + 1), static_cast<uint16_t>(p + row + 1)}, surface});
      triangles.push_back(
          {{p, static_cast<uint16_t>(p + row + 1), static_cast<uint16_t>(p + row)}, surface});
    }
  }
  const std::string a = Numbered("Grid", index, "A");
  const std::string b = Numbered("Grid", index, "B");
  LwobBuilder object;
  object.Surfaces({a, b}).Points(points).Polygons(triangles);
  object.Surface(LwobSurface(a).Color(200, 100, 50).Flags(4).U16("DIFF", 200));
  object.Surface(
      LwobSurface(b).Color(50, 100, 200).Flags(4 | 256).U16("SPEC", 128).U16("GLOS", 64));
  return object.Build();
}

// Each object moves along three keys; every other one hangs from the one before it.
std::string GridScene() {
  LwsBuilder scene;
  scene.Header(30);
  for (int i = 0; i < kObjects; ++i) {
    scene.Line(Numbered("LoadObject objects\\grid", i, ".lwo"));
    scene.Motion("ObjectMotion (unnamed)",
                 {{0, {float(i), 0, 10, 0, 0, 0, 1, 1, 1}},
                  {30, {float(i), 2, 12, 90, 10, 0, 1, 1, 1}},
                  {60, {float(i), 0, 10, 180, 0, 5, 1, 1, 1}}},
                 2);
    // Only odd objects get a parent: object 1 writes ParentObject 1, and object 19 writes
    // ParentObject 19.
    if (i % 2 == 1) scene.Line(Numbered("ParentObject ", i));
    scene.EndObject();
  }
  scene.Ambient(255, 255, 255, 0.2f)
      .Light(0, 10, 0)
      .Line("LgtIntensity 1")
      .Camera(0, 2, -20)
      .Line("TargetObject 1");
  return scene.Line("ZoomFactor 3.2").End().Text();
}

// The scene files, written once for the whole run.
const LooseFiles& SceneFiles() {
  // Built on the first call only and never freed, so the files stay for every benchmark;
  // InitEngineFiles runs before the first write.
  static LooseFiles* files = [] {
    InitEngineFiles();
    auto* made = new LooseFiles;
    for (int i = 0; i < kObjects; ++i)
      made->Write(Numbered("objects\\grid", i, ".lwo"), GridObject(i));
    made->Write("scenes\\grid.lws", GridScene());
    return made;
  }();
  return *files;
}

void BM_LoadScene(benchmark::State& state) {
  SceneFiles();
  // Kept in static storage and reused, with FreeScene after each load so every iteration loads
  // into a freed scene.
  static Scene scene;
  for (auto _ : state) {
    // FreeScene follows even a failed load.
    if (LoadScene("scenes\\grid.lws", &scene) != 0) state.SkipWithError("load failed");
    FreeScene(&scene);
  }
  // 20 objects × 2 × 50 × 50 = 100,000 triangles per load.
  state.SetItemsProcessed(state.iterations() * kObjects * 2 * kGrid * kGrid);  // triangles
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// One object of 2 × grid² triangles: the time per triangle stays flat as objects grow.
void BM_LoadObjectBySize(benchmark::State& state) {
  const int grid = static_cast<int>(state.range(0));
  // Called first so the engine's file setup has run before this benchmark's own LooseFiles writes.
  SceneFiles();
  LooseFiles files;
  files.Write("objects\\grid.lwo", GridObject(0, grid));
  files.Write("scenes\\one.lws", LwsBuilder()
                                     .Header()
                                     .Object("objects\\grid.lwo")
                                     .EndObject()
                                     .Ambient(0, 0, 0, 0)
                                     .Light()
                                     .Camera()
                                     .End()
                                     .Text());
  static Scene scene;
  for (auto _ : state) {
    if (LoadScene("scenes\\one.lws", &scene) != 0) state.SkipWithError("load failed");
    FreeScene(&scene);
  }
  // Grid 200 gives 80,000 triangles per load, and grid 25 gives 1,250.
  state.SetItemsProcessed(state.iterations() * 2 * grid * grid);  // triangles
}
BENCHMARK(BM_LoadObjectBySize)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_EvaluateScene(benchmark::State& state) {
  SceneFiles();
  static Scene scene;
  if (LoadScene("scenes\\grid.lws", &scene) != 0) state.SkipWithError("load failed");
  // Engine memory after the load; any change across the timed loop means EvaluateScene allocated.
  const uint32_t bytes = EngineBytesInUse;
  float time = 0;
  for (auto _ : state) {
    EvaluateScene(&scene, time);
    // Time advances 0.5 per iteration and passes the last key at 60 after 120 iterations, so
    // longer runs also evaluate times beyond the keys.
    time += 0.5f;
    benchmark::DoNotOptimize(scene.objects[kObjects - 1].node.world);
  }
  if (EngineBytesInUse != bytes) state.SkipWithError("EvaluateScene allocated engine memory");
  FreeScene(&scene);
}
BENCHMARK(BM_EvaluateScene);

void BM_EvaluateAndCullScene(benchmark::State& state) {
  SceneFiles();
  static Scene scene;
  if (LoadScene("scenes\\grid.lws", &scene) != 0) state.SkipWithError("load failed");
  float time = 0;
  int visible = 0;
  for (auto _ : state) {
    EvaluateScene(&scene, time);
    for (int i = 0; i < scene.objectCount; ++i)
      visible += IsObjectVisible(&scene, &scene.objects[i]);
    time += 0.5f;
  }
  benchmark::DoNotOptimize(visible);
  FreeScene(&scene);
}
BENCHMARK(BM_EvaluateAndCullScene);

}  // namespace
