// How long the build's music step takes: composing both modules (synthesis
// included) and writing their bytes, as musicgen does on every build.
#include <benchmark/benchmark.h>

#include "tools/modwriter/modwriter.h"
#include "tools/musicgen/songs.h"

static void BM_ComposeAndWriteFirstModule(benchmark::State& state) {
  for (auto _ : state) {
    auto bytes = modwriter::writeIt(musicgen::composeKritq());
    benchmark::DoNotOptimize(bytes.data());
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
}
BENCHMARK(BM_ComposeAndWriteFirstModule)->Unit(benchmark::kMillisecond);

static void BM_ComposeAndWriteSecondModule(benchmark::State& state) {
  for (auto _ : state) {
    auto bytes = modwriter::writeMod(musicgen::composeDevils());
    benchmark::DoNotOptimize(bytes.data());
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
}
BENCHMARK(BM_ComposeAndWriteSecondModule)->Unit(benchmark::kMillisecond);
