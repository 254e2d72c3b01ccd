#pragma once
// The random numbers behind the noise layers: 0..32767, the same sequence in
// every run (so that captures of the show repeat frame for frame), shared by
// every caller in call order.
//
// The noise offsets are these numbers divided by 32767, i.e. 0..1 of a
// texture repeat. The C library's rand() is not used: glibc's reaches
// 2^31 - 1, which would put the offsets tens of thousands of repeats out and
// cost the texture coordinates their precision.
//
// Threads: the frame thread only.

#include <cstdint>

constexpr uint32_t kNoiseRandomMax = 32767;

// The next number of the sequence, 0..kNoiseRandomMax.
uint32_t NoiseRandom();

// Starts the sequence again from its first number (the state at start-up).
void ResetNoiseRandom();
