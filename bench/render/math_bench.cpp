// The per-node and per-object matrix work of a frame: inversion of an affine
// matrix (the camera's view) and the 4 × 4 product (every world-view chain).

#include <benchmark/benchmark.h>

#include "engine/core/math.h"

namespace {

Matrix4 NodeMatrix() {
  Matrix4 m;
  SetTranslation(&m, -0.5f, 1.0f, 0.25f);
  PostScale(&m, 1.5f, 2.0f, 0.75f);
  PostRotate(&m, 0.8f, -0.3f, 1.2f);
  PostTranslate(&m, 10.0f, -4.0f, 30.0f);
  return m;
}

void BM_InvertAffine(benchmark::State& state) {
  Matrix4 m = NodeMatrix(), inverse;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    InvertAffine(&inverse, &m);
    benchmark::DoNotOptimize(inverse);
  }
}

void BM_MultiplyMatrix(benchmark::State& state) {
  Matrix4 a = NodeMatrix(), b, product;
  SetRotation(&b, 0.1f, 0.2f, 0.3f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    MultiplyMatrix(&product, &a, &b);
    benchmark::DoNotOptimize(product);
  }
}

// The matrix chain EvaluateNode builds for one node each frame.
void BM_NodeChain(benchmark::State& state) {
  Matrix4 world;
  float angle = 0.0f;
  for (auto _ : state) {
    SetTranslation(&world, -0.5f, 1.0f, 0.25f);
    PostScale(&world, 1.5f, 2.0f, 0.75f);
    PostRotate(&world, angle, -0.3f, 1.2f);
    PostTranslate(&world, 10.0f, -4.0f, 30.0f);
    benchmark::DoNotOptimize(world);
    angle += 0.001f;
  }
}

}  // namespace

BENCHMARK(BM_InvertAffine);
BENCHMARK(BM_MultiplyMatrix);
BENCHMARK(BM_NodeChain);
