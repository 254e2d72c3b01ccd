// Frames per second of the scene renderer on a generated scene: 20 objects
// of 5,000 triangles each, linear fog, 4 lights and two textured surfaces
// (one of them scrolling), headless at 640x480 and 1024x768; then the same
// for the show's tunnel, landscape and hidden world scenes. Each frame is
// RenderScene + PresentFrame, as a scene event draws it; the counters give
// GL calls and draws per frame. Run `perf record` on this program to split
// the time between the engine, the graphics stand-in and the GL driver.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/render/generated_scene.h"
#include "engine/archive/archive.h"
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

// The engine's display headless at width x height x 32 without vertical
// sync, as the show brings it up after its setup dialog.
class BenchDisplay {
 public:
  BenchDisplay(uint32_t width, uint32_t height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window_ = OsCreateTestWindow(int(width), int(height));
    MainWindow = window_;
    static bool engineStarted = false;
    if (!engineStarted) InitEngine();
    engineStarted = true;
    SetDisplayModeSettings(width, height, 32);
    RenderSettings.VSync = 0;
    RenderSettings.SelectedDriver = 0;
    EnumerateDevices(DriverTable[0].guidRef, false);
    SelectPreferredEntries();
  }
  ~BenchDisplay() {
    RestoreDisplay();
    DestroyWindow(window_);
    MainWindow = nullptr;
  }

  // Brings the display up and makes the scene's textures and materials.
  void Prepare(Scene* scene) {
    InitDisplay();
    UploadTextures(scene);
    ReleaseImages(scene);
    SetupMaterials(scene);
  }

 private:
  HWND window_ = nullptr;
};

// One frame per iteration i at scene time frameTime(i), RenderScene +
// PresentFrame as a scene event draws it, after three frames that build the
// shaders and bring the textures to the driver; reading the shown frame back
// at the end waits for llvmpipe to finish. Sets the counters.
template <typename FrameTime>
void RenderFrames(benchmark::State& state, Scene* scene, FrameTime frameTime) {
  for (int warmUp = 0; warmUp < 3; ++warmUp) {
    RenderScene(scene, frameTime(warmUp));
    PresentFrame();
  }
  const GfxCounters before = GfxGetCounters();
  int frame = 0;
  for (auto _ : state) {
    RenderScene(scene, frameTime(frame++));
    PresentFrame();
  }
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
}

void BM_RenderGeneratedScene(benchmark::State& state) {
  LooseFiles files;
  generated_scene::WriteGeneratedScene(files);
  BenchDisplay display(uint32_t(state.range(0)), uint32_t(state.range(1)));
  static Scene scene;
  LoadScene("scenes\\bench.lws", &scene);
  RenderSettings.VDontClear = 0;
  display.Prepare(&scene);
  RenderFrames(state, &scene, [](int frame) { return float(frame % 300); });
  FreeScene(&scene);
}
BENCHMARK(BM_RenderGeneratedScene)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The show's heaviest 3D scenes from the built archive, without the parts'
// 2D layers: each run steps evenly through the whole scene. The processor
// time counts every thread of the process, llvmpipe's rasterisers too.
struct ShowScene {
  const char* name;
  float near, far;  // the part's clipping distances; 0 keeps the scene's
};
constexpr ShowScene kShowScenes[] = {
    {"scenes\\tunnel.lws", 0, 0},
    {"scenes\\landscape.lws", 25.0f, 45000.0f},  // as the landscape part sets them
    {"scenes\\hidden_world.lws", 0, 0},
};

void BM_RenderShowScene(benchmark::State& state) {
  const ShowScene& show = kShowScenes[state.range(0)];
  BenchDisplay display(uint32_t(state.range(1)), uint32_t(state.range(2)));
  ArchiveMount(ZORVENIA_BUILD_DIR "/Zorvenia.alf");
  static Scene scene;
  if (LoadScene(show.name, &scene) != 0) {
    FreeScene(&scene);
    ArchiveUnmount();
    state.SkipWithError("the scene does not load");
    return;
  }
  if (show.near > 0) {
    scene.camera.near = show.near;
    scene.camera.far = show.far;
  }
  RenderSettings.VDontClear = 1;  // the show's setting from the tunnel on
  display.Prepare(&scene);
  const Motion& camera = scene.camera.node.motion;
  const float last = camera.keys[(camera.keyCount - 1) * camera.keyStride + kKeyFrame];
  const float step = last / 200.0f;
  state.SetLabel(show.name);
  RenderFrames(state, &scene, [step](int frame) { return step * float(frame % 200); });
  FreeScene(&scene);
  ArchiveUnmount();
}
BENCHMARK(BM_RenderShowScene)
    ->ArgsProduct({{0, 1, 2}, {640}, {480}})
    ->ArgsProduct({{0, 1, 2}, {1024}, {768}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
