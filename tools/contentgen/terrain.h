#pragma once
// The landscape's height field, shared by its mesh and its colour map so the
// snow, rock and grass of the picture sit where the mesh has them.

#include <algorithm>
#include <cmath>

#include "tools/contentgen/image.h"

// Extent of the landscape: x and z from -kTerrainHalf to +kTerrainHalf.
constexpr float kTerrainHalf = 20000;
constexpr float kWaterLevel = 60;

inline float TerrainHeight(float x, float z) {
  float n = Fbm(x / 5000 + 3.1f, z / 5000 + 7.3f, 901, 5);
  float ridge = 1 - std::abs(Fbm(x / 2500, z / 2500, 903, 3) * 2 - 1);
  float detail = Fbm(x / 900, z / 900, 902, 3);
  return std::max(0.0f, n - 0.42f) * 9000 * (0.6f + 0.6f * ridge) + detail * 500 - 200;
}
