// Decoding and mixing cost of the sound library against libopenmpt alone:
// the same 4-minute, 8-channel IT module rendered offline to 16-bit stereo at
// 44.1 kHz, once through a plain libopenmpt loop and once through SoundRender
// with a sync on every row and the sync-effect sync registered.
// Counter "us_per_audio_s": CPU microseconds per second of audio.
#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sound/sound.h"
#include "tools/modwriter/modwriter.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kBlock = 512;
constexpr int kChannels = 8;
constexpr int kPatterns = 32;  // 32 x 64 rows at speed 6, 125 BPM: 4 min 16 s

// A short looped wave with some overtones, so interpolation has work to do.
modwriter::Sample Wave(int period, const char* name) {
  modwriter::Sample s;
  s.name = name;
  for (int i = 0; i < 4 * period; ++i) {
    const double x = 2 * std::numbers::pi * i / period;
    s.pcm.push_back(static_cast<int16_t>(5000 * (std::sin(x) + 0.3 * std::sin(3 * x))));
  }
  s.loop_end = static_cast<uint32_t>(s.pcm.size());
  return s;
}

// Every channel plays: notes every 2 to 8 rows over three octaves, volume
// slides between them, and an S2x sync effect every 16 rows.
std::vector<uint8_t> FourMinuteModule() {
  modwriter::Module m;
  m.title = "bench";
  m.channels = kChannels;
  m.samples = {Wave(64, "a"), Wave(100, "b"), Wave(37, "c")};
  for (int p = 0; p < kPatterns; ++p) {
    modwriter::Pattern pattern(64, kChannels);
    for (int row = 0; row < 64; ++row) {
      for (int ch = 0; ch < kChannels; ++ch) {
        auto& cell = pattern.at(row, ch);
        if (row % (2 + ch % 4 * 2) == 0) {
          cell.note = modwriter::note(3 + (row + ch + p) % 3, (row * 7 + ch * 5) % 12);
          cell.instrument = static_cast<uint8_t>(1 + (ch + p) % 3);
        } else {
          cell.command = 'D';
          cell.param = 0x01;  // a slow volume slide down
        }
      }
      if (row % 16 == 0) pattern.at(row, 0) = {.command = 'S', .param = 0x21};
    }
    m.patterns.push_back(pattern);
    m.orders.push_back(static_cast<uint16_t>(p));
  }
  return modwriter::writeIt(m);
}

const std::vector<uint8_t>& Module() {
  static const std::vector<uint8_t> bytes = FourMinuteModule();
  return bytes;
}

void ReportAudio(benchmark::State& state, uint64_t frames) {
  state.counters["audio_s"] = static_cast<double>(frames) / kRate;
  state.counters["us_per_audio_s"] = benchmark::Counter(
      static_cast<double>(frames) / kRate * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LibopenmptAlone(benchmark::State& state) {
  std::vector<int16_t> out(2 * kBlock);
  uint64_t frames = 0;
  for (auto _ : state) {
    openmpt_module* mod = openmpt_module_create_from_memory2(
        Module().data(), Module().size(), openmpt_log_func_silent, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr);
    frames = 0;
    while (size_t got = openmpt_module_read_interleaved_stereo(mod, kRate, kBlock, out.data()))
      frames += got;
    benchmark::DoNotOptimize(out.data());
    openmpt_module_destroy(mod);
  }
  ReportAudio(state, frames);
}

void CountSync(HSYNC, uint32_t, uint32_t, void* user) {
  ++*static_cast<uint64_t*>(user);
}

void BM_SoundRenderWithSyncs(benchmark::State& state) {
  SoundUseOffline(1);
  BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr);
  std::vector<int16_t> out(2 * kBlock);
  uint64_t frames = 0, syncs = 0;
  for (auto _ : state) {
    const HMUSIC music = BASS_MusicLoad(1, Module().data(), 0,
                                        static_cast<uint32_t>(Module().size()), BASS_MUSIC_RAMP);
    BASS_MusicSetPositionScaler(music, 10);
    BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, 0xFFFFFFFFu, CountSync, &syncs);
    BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 1, CountSync, &syncs);
    BASS_MusicPlay(music);
    frames = 0;
    while (BASS_ChannelIsActive(music) == BASS_ACTIVE_PLAYING) {
      SoundRender(out.data(), kBlock);
      frames += kBlock;
    }
    benchmark::DoNotOptimize(out.data());
    BASS_MusicFree(music);
  }
  BASS_Free();
  SoundUseOffline(0);
  ReportAudio(state, frames);
  state.counters["syncs"] = static_cast<double>(syncs) / state.iterations();
}

BENCHMARK(BM_LibopenmptAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SoundRenderWithSyncs)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
