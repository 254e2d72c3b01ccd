#include "demo/show/noise_random.h"

namespace {

// The linear congruential generator of the C standard's sample rand():
// 15 bits out of the high half of a 32-bit state, starting from seed 1.
constexpr uint32_t kSeed = 1;
uint32_t State = kSeed;

}  // namespace

uint32_t NoiseRandom() {
  State = State * 1103515245u + 12345u;
  return (State >> 16) & kNoiseRandomMax;
}

void ResetNoiseRandom() {
  State = kSeed;
}
