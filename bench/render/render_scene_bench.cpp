// Frames per second of the scene renderer on a generated scene: 20 objects
// of 5,000 triangles each, linear fog, 4 lights and two textured surfaces
// (one of them scrolling), headless at 640x480 and 1024x768. Each frame is
// RenderScene + PresentFrame, as a scene event draws it; the counters give
// GL calls and draws per frame. Run `perf record` on this program to split
// the time between the engine, the graphics stand-in and the GL driver.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/render/generated_scene.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "engine/engine_init.h"
#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "platform/gfx/gfx.h"
#include "tests/support/display_mode.h"
#include "tests/support/loose_files.h"

namespace {

void BM_RenderGeneratedScene(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  LooseFiles files;
  generated_scene::WriteGeneratedScene(files);
  const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
  HWND window = OsCreateTestWindow(int(width), int(height));
  MainWindow = window;
  static bool engineStarted = false;
  if (!engineStarted) InitEngine();
  engineStarted = true;
  static Scene scene;
  LoadScene("scenes\\bench.lws", &scene);

  SetDisplayModeSettings(width, height, 32);
  RenderSettings.VSync = 0;
  RenderSettings.VDontClear = 0;
  RenderSettings.SelectedDriver = 0;
  EnumerateDevices(DriverTable[0].guidRef, false);
  SelectPreferredEntries();
  InitDisplay();
  UploadTextures(&scene);
  ReleaseImages(&scene);
  SetupMaterials(&scene);

  // Shaders are built and textures reach the driver on the first frames.
  for (int warmUp = 0; warmUp < 3; ++warmUp) {
    RenderScene(&scene, 0);
    PresentFrame();
  }
  const GfxCounters before = GfxGetCounters();
  int frame = 0;
  for (auto _ : state) {
    RenderScene(&scene, float(frame++ % 300));
    PresentFrame();
  }
  // Reading the shown frame back waits for the GPU (llvmpipe) to finish.
  DWORD w = 0, h = 0;
  GfxReadSurfaceRGBA(PrimarySurface, &w, &h, nullptr, 0);
  const GfxCounters after = GfxGetCounters();
  state.SetItemsProcessed(state.iterations());
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["gl_calls_per_frame"] =
      double(after.glCalls - before.glCalls) / double(state.iterations());
  state.counters["draws_per_frame"] =
      double(after.draws - before.draws) / double(state.iterations());

  FreeScene(&scene);
  RestoreDisplay();
  DestroyWindow(window);
  MainWindow = nullptr;
}
BENCHMARK(BM_RenderGeneratedScene)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
