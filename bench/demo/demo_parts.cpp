// Plays the whole show headless (offscreen, no vertical sync) on a fixed
// frame clock and reports, per part, frames per second of wall time and the
// engine's share of a frame: its 3D scene (RenderScene), its 2D quads (the
// overlay routines) and the flip (PresentFrame, in which llvmpipe finishes
// the frame's drawing); the rest is the demo's own code (timeline, parts,
// render-target switches and state blocks they ask for). The last two
// columns are the wall time of each part's first frame and the median of
// its frames: a first frame that costs more does work once that the
// start-up should have done; then the processor time per frame (every thread
// of the process, llvmpipe's too), which a busy machine disturbs far less than
// the wall time: the figure to compare runs with.
// A second table says what each part's frames hand OpenGL, per frame: draw
// calls, vertices and triangles, the overdraw (fragments written over the
// screen's pixels, from an occlusion query around each frame; OpenGL 3.3
// only), program and texture binds, other render-state changes, uploads and
// their bytes, and the generated programs the device holds at the part's end
// with the size of their GLSL (platform/gfx/gfx_counters.h).
//
//   demo_parts WIDTHxHEIGHT [--step MS] [--no-fragments]
//
// --step: show time per frame (default 100 ms; the parts' frames are drawn
// as the show would draw them at that frame rate).
// --no-fragments: no occlusion query (it costs the rasterizer a little).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/demo/frame_timers.h"
#include "demo/runtime/runtime.h"
#include "engine/core/report_presenter.h"
#include "engine/device/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_counters.h"
#include "tests/support/headless_demo.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PartFigures {
  std::string name;
  uint64_t frames = 0;
  double wallSeconds = 0;
  PhaseTimes phases;
  std::vector<double> frameSeconds;  // each frame's wall time, in order
  double cpuSeconds = 0;             // processor time of every thread
  GfxWorkCounters work{};            // summed over the part's frames
  GfxWorkCounters atEnd{};           // the totals after its last frame
  uint64_t fragments = 0;            // written by its frames, when counted
};

// Adds what one frame did (after - before) to `sum`.
void AddWork(GfxWorkCounters* sum, const GfxWorkCounters& before, const GfxWorkCounters& after) {
  sum->draws += after.draws - before.draws;
  sum->vertices += after.vertices - before.vertices;
  sum->triangles += after.triangles - before.triangles;
  sum->programBinds += after.programBinds - before.programBinds;
  sum->textureBinds += after.textureBinds - before.textureBinds;
  sum->stateChanges += after.stateChanges - before.stateChanges;
  sum->uploads += after.uploads - before.uploads;
  sum->uploadBytes += after.uploadBytes - before.uploadBytes;
}

// Fragment counts arrive tagged with the part's index (kNoPart: a frame
// that belongs to none).
constexpr uint32_t kNoPart = ~0u;
void AddFragments(void* user, uint32_t tag, uint64_t fragments) {
  auto* parts = static_cast<std::vector<PartFigures>*>(user);
  if (tag < parts->size()) (*parts)[tag].fragments += fragments;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The middle of the part's frame times (the upper middle for an even count).
double MedianSeconds(std::vector<double> seconds) {
  if (seconds.empty()) return 0;
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  return seconds[seconds.size() / 2];
}

// The show ends through ExitDemo; here that only stops the loop.
struct ShowEnded {};
[[noreturn]] void EndOfShow(int) {
  throw ShowEnded{};
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t width = 0, height = 0, stepMs = 100;
  bool countFragments = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--step") && i + 1 < argc)
      stepMs = static_cast<uint32_t>(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--no-fragments"))
      countFragments = false;
    else if (std::sscanf(argv[i], "%ux%u", &width, &height) != 2)
      width = height = 0;
  }
  if (!width || !height || !stepMs) {
    std::fprintf(stderr, "usage: demo_parts WIDTHxHEIGHT [--step MS] [--no-fragments]\n");
    return 2;
  }
  // The built-in settings, whatever this machine saved.
  char settings[] = "/tmp/demo-parts-XXXXXX";
  if (mkdtemp(settings)) setenv("XDG_CONFIG_HOME", settings, 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ZORVENIA_BUILD_DIR", ZORVENIA_BUILD_DIR, 0);
  EndProcess = &EndOfShow;
  FrameTimers::Install();

  HeadlessDemo demo(stepMs);
  demo.Start(HeadlessDemo::Options(width, height));
  RenderSettings.VSync = 0;
  DemoApp* app = demo.app();

  std::vector<PartFigures> parts;
  const bool fragmentsCounted = countFragments && GfxStartFragmentCount();
  int lastIndex = -1;
  try {
    for (;;) {
      FrameTimers::Reset();
      const GfxWorkCounters workBefore = GfxGetWorkCounters();
      const Clock::time_point start = Clock::now();
      const double cpuStart = ProcessCpuSeconds();
      const bool presented = demo.Frame();
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
      const GfxWorkCounters workAfter = GfxGetWorkCounters();
      const int index = CurrentEventIndex(app);
      const bool counted = presented && index >= 0;
      if (counted && static_cast<int>(parts.size()) <= index) parts.resize(index + 1);
      GfxMarkFragmentCount(counted ? static_cast<uint32_t>(index) : kNoPart, &AddFragments, &parts);
      if (!counted) continue;
      if (index != lastIndex) {
        parts[index].name = EventClassName(*app->currentEvent);
        lastIndex = index;
      }
      PartFigures& part = parts[index];
      AddWork(&part.work, workBefore, workAfter);
      part.atEnd = workAfter;
      ++part.frames;
      part.wallSeconds += seconds;
      part.cpuSeconds += cpuSeconds;
      part.frameSeconds.push_back(seconds);
      part.phases += FrameTimers::Times();
    }
  } catch (const ShowEnded&) {
  }
  GfxFinishFragmentCount(&AddFragments, &parts);
  rmdir(settings);

  std::printf(
      "Zorvenia, every part headless at %ux%u x 32 bpp, no vertical sync, %u ms of show per frame "
      "(%s, %s)\n",
      width, height, stepMs, GfxRendererName(), GfxGlVersion());
  std::printf("%2s  %-18s %7s %8s %9s %8s %7s %6s %9s %6s %9s %9s %9s\n", "#", "part", "frames",
              "fps", "ms/frame", "engine%", "scene%", "2D%", "present%", "demo%", "first ms",
              "median ms", "cpu ms");
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartFigures& part = parts[i];
    if (!part.frames) continue;
    const double total = part.wallSeconds;
    auto share = [total](double seconds) { return total > 0 ? 100.0 * seconds / total : 0.0; };
    const double restSeconds = total - part.phases.Sum();
    std::printf("%2zu  %-18s %7llu %8.1f %9.2f %8.1f %7.1f %6.1f %9.1f %6.1f %9.2f %9.2f %9.2f\n",
                i + 1, part.name.c_str(), static_cast<unsigned long long>(part.frames),
                part.frames / total, 1000.0 * total / part.frames, share(part.phases.Sum()),
                share(part.phases.scene), share(part.phases.quads), share(part.phases.present),
                share(restSeconds), 1000.0 * part.frameSeconds.front(),
                1000.0 * MedianSeconds(part.frameSeconds), 1000.0 * part.cpuSeconds / part.frames);
  }

  std::printf(
      "\nWhat each frame hands OpenGL, on average (overdraw: fragments written / %ux%u pixels%s; "
      "programs and GLSL: held at the part's end)\n",
      width, height, fragmentsCounted ? "" : ", not counted here");
  std::printf("%2s  %-18s %7s %9s %9s %8s %6s %6s %7s %7s %9s %8s %8s\n", "#", "part", "draws",
              "vertices", "triangles", "overdraw", "progs", "texs", "states", "uploads",
              "upload KB", "programs", "GLSL KB");
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartFigures& part = parts[i];
    if (!part.frames) continue;
    const double n = static_cast<double>(part.frames);
    const GfxWorkCounters& w = part.work;
    char overdraw[16] = "n/a";
    if (fragmentsCounted)
      std::snprintf(
          overdraw, sizeof overdraw, "%.2f",
          static_cast<double>(part.fragments) / n / (static_cast<double>(width) * height));
    std::printf("%2zu  %-18s %7.1f %9.0f %9.0f %8s %6.1f %6.1f %7.1f %7.1f %9.1f %8llu %8.1f\n",
                i + 1, part.name.c_str(), w.draws / n, w.vertices / n, w.triangles / n, overdraw,
                w.programBinds / n, w.textureBinds / n, w.stateChanges / n, w.uploads / n,
                w.uploadBytes / n / 1024.0, static_cast<unsigned long long>(part.atEnd.programs),
                part.atEnd.glslBytes / 1024.0);
  }
  return 0;
}
