// The present: a display mode's frame scaled, letterboxed, into a window as
// large as the desktop, then swapped. Each iteration changes the back
// buffer (a clear, so the frame's own drawing costs next to nothing) and
// flips, with or without waiting for the vertical retrace; the time per iteration is
// what the show pays on top of drawing a frame. Run it on a real window
// system (bench/gfx/present_bench.sh starts an Xvfb of its own); headless,
// the swap shows nothing and the figure is the scaling alone.

#include <benchmark/benchmark.h>

#include "platform/gfx/gfx.h"
#include "tests/support/gfx_device.h"

namespace {

void Present(benchmark::State& state) {
  const DWORD width = static_cast<DWORD>(state.range(0)),
              height = static_cast<DWORD>(state.range(1));
  const DWORD bpp = static_cast<DWORD>(state.range(2));
  const DWORD flipFlags = state.range(3) ? 0 : DDFLIP_NOVSYNC;
  gfxtest::TestDevice display;
  if (!gfxtest::MakeDisplayDevice(&display, width, height, bpp, 1)) {
    state.SkipWithError("no display device");
    return;
  }
  int windowWidth = 0, windowHeight = 0;
  OsGetWindowSize(display.window, &windowWidth, &windowHeight);
  DWORD colour = 0;
  for (auto _ : state) {
    colour = (colour + 0x010305) & 0xFFFFFF;
    display.device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    display.primary->Flip(nullptr, flipFlags);
  }
  state.counters["window_w"] = windowWidth;
  state.counters["window_h"] = windowHeight;
}

}  // namespace

// Width, height, bits per pixel of the mode; 1: waiting for the retrace (the
// setup dialog's default), 0: not.
BENCHMARK(Present)
    ->ArgNames({"w", "h", "bpp", "vsync"})
    ->Args({640, 480, 16, 1})
    ->Args({640, 480, 16, 0})
    ->Args({640, 480, 32, 0})
    ->Args({1024, 768, 16, 0})
    ->Unit(benchmark::kMillisecond);
