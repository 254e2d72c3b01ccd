#pragma once
// Test seam: this program's quad entries of the engine's table
// (engine/engine_exports.h) record each quad instead of drawing it, from
// program start. The scenes still render for real; only the 2D quads the
// show and the runtime ask for are recorded, in call order.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

struct TextureEntry;

enum class QuadKind { Color, Texture, TextureEx };

struct RecordedQuad {
  QuadKind kind = QuadKind::Texture;
  float x = 0, y = 0, halfWidth = 1, halfHeight = 1;
  TextureEntry* texture = nullptr;  // none for colour quads
  float alpha = 1, u = 0, v = 0;
  uint32_t src = 0, dest = 0;
  float red = 1, green = 1, blue = 1;  // white for DrawTextureQuad
  uint32_t clampU = 0, clampV = 0;
};

// Every quad since the last clear.
extern std::vector<RecordedQuad> RecordedQuads;

void PrintTo(const RecordedQuad& quad, std::ostream* out);

// Field by field, floats within 1e-4.
::testing::AssertionResult SameQuad(const RecordedQuad& got, const RecordedQuad& expected);

// The recorded list against the expected one, quad by quad.
::testing::AssertionResult SameQuads(const std::vector<RecordedQuad>& got,
                                     const std::vector<RecordedQuad>& expected);
