// EvaluateMotion on a node motion of nine channels and 100 spline keys, at
// times spread over the whole track (the linear key search dominates late).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/render/motion_eval.h"

namespace {

constexpr int kChannels = 9;
constexpr int kKeys = 100;
constexpr int kKeySpacing = 10;  // frames
constexpr int kTimes = 256;

struct BenchMotion {
  std::vector<float> keys;
  Motion motion;

  explicit BenchMotion(float linearFlag) {
    // Each key is a flat run of kKeyHeaderFloats header values followed by one value per channel,
    // so key k starts at k * stride in keys.
    const int stride = kChannels + kKeyHeaderFloats;
    keys.resize(kKeys * stride);
    for (int k = 0; k < kKeys; ++k) {
      float* key = &keys[k * stride];
      // Keys sit every 10 frames, from 0 to 990, and tension cycles through 0, 0.1 and 0.2 over
      // successive keys.
      key[kKeyFrame] = static_cast<float>(k * kKeySpacing);
      key[kKeyLinear] = linearFlag;
      key[kKeyTension] = 0.1f * static_cast<float>(k % 3);
      key[kKeyContinuity] = -0.2f;
      key[kKeyBias] = 0.3f;
      for (int c = 0; c < kChannels; ++c)
        key[kKeyHeaderFloats + c] = std::sin(0.37f * static_cast<float>(k * kChannels + c)) * 50.0f;
    }
    // motion borrows keys.data(), so it stays valid only while this object's vector is neither
    // resized nor copied elsewhere.
    motion = {stride, kKeys, kEndBehaviorRepeat, keys.data()};
  }
};

std::vector<float> SpreadTimes() {
  std::vector<float> times(kTimes);
  const float length = static_cast<float>((kKeys - 1) * kKeySpacing);
  // These are the midpoints of 256 equal slices of the 990-frame track: i = 0 gives about 1.93 and
  // i = 255 about 988.07, so no time falls on the track's end.
  for (int i = 0; i < kTimes; ++i) times[i] = length * (static_cast<float>(i) + 0.5f) / kTimes;
  return times;
}

void Evaluate(benchmark::State& state, float linearFlag) {
  const BenchMotion m(linearFlag);
  const std::vector<float> times = SpreadTimes();
  float out[kChannels];
  size_t i = 0;
  for (auto _ : state) {
    // i++ % kTimes walks the times in a cycle, so successive iterations query different parts of
    // the track.
    EvaluateMotion(&m.motion, times[i++ % kTimes], out, kChannels);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}

void BM_EvaluateMotionSpline(benchmark::State& state) {
  Evaluate(state, 0.0f);
}
void BM_EvaluateMotionLinear(benchmark::State& state) {
  Evaluate(state, 1.0f);
}

}  // namespace

BENCHMARK(BM_EvaluateMotionSpline);
BENCHMARK(BM_EvaluateMotionLinear);
