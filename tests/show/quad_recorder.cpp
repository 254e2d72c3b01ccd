/*
 * Replaces the engine's three quad entry points with functions that append a RecordedQuad to a
 * global list instead of drawing. The replacements are installed during static initialization, so
 * every quad a test triggers lands in RecordedQuads in call order until a caller clears the list.
 * SameQuad compares one record field by field. SameQuads first checks the count, then compares
 * quad by quad and reports the first mismatch with both records printed.
 */
#include "tests/show/quad_recorder.h"

#include <cmath>

#include "engine/engine_exports.h"

// Shared by all tests and never cleared here, so a caller clears it before the frame it wants to
// check, as the fixture's Frame does.
std::vector<RecordedQuad> RecordedQuads;

namespace {

void DrawColorQuad(float x, float y, float halfWidth, float halfHeight, float alpha, float red,
                   float green, float blue, uint32_t srcBlend, uint32_t destBlend) {
  // A colour quad stores no texture and zero for u, v and both clamps, which are the same values
  // RecordedQuad's defaults give.
  RecordedQuads.push_back({QuadKind::Color, x, y, halfWidth, halfHeight, nullptr, alpha, 0, 0,
                           srcBlend, destBlend, red, green, blue, 0, 0});
}

void DrawTextureQuad(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                     float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend) {
  // This entry point takes no colour or clamp arguments, so the record stores white (1, 1, 1) and
  // zero clamps.
  RecordedQuads.push_back({QuadKind::Texture, x, y, halfWidth, halfHeight, texture, alpha, u, v,
                           srcBlend, destBlend, 1, 1, 1, 0, 0});
}

void DrawTextureQuadEx(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                       float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend,
                       float red, float green, float blue, uint32_t clampU, uint32_t clampV) {
  RecordedQuads.push_back({QuadKind::TextureEx, x, y, halfWidth, halfHeight, texture, alpha, u, v,
                           srcBlend, destBlend, red, green, blue, clampU, clampV});
}

// Every test of this program draws its quads into RecordedQuads.
[[maybe_unused]] const bool installedAtStart = [] {
  // Runs in a namespace-scope initializer, so the table entries are replaced before main and
  // before any test draws.
  Engine.display.DrawColorQuad = &DrawColorQuad;
  Engine.display.DrawTextureQuad = &DrawTextureQuad;
  Engine.display.DrawTextureQuadEx = &DrawTextureQuadEx;
  return true;
}();

}  // namespace

void PrintTo(const RecordedQuad& q, std::ostream* out) {
  // Indexed by the enum's underlying value, so this order must follow QuadKind's declaration:
  // Color 0, Texture 1, TextureEx 2.
  static const char* const kKinds[] = {"DrawColorQuad", "DrawTextureQuad", "DrawTextureQuadEx"};
  *out << kKinds[static_cast<int>(q.kind)] << "(" << q.x << ", " << q.y << ", " << q.halfWidth
       << ", " << q.halfHeight << ", texture " << q.texture << ", alpha " << q.alpha << ", uv "
       << q.u << " " << q.v << ", blend " << q.src << "/" << q.dest << ", rgb " << q.red << " "
       << q.green << " " << q.blue << ", clamp " << q.clampU << q.clampV << ")";
}

::testing::AssertionResult SameQuad(const RecordedQuad& got, const RecordedQuad& expected) {
  // Absolute tolerance: 0.10001 against 0.1 differs by 1e-5 and passes, while 0.1002 against 0.1
  // differs by 2e-4 and fails.
  auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-4f; };
  // The texture is compared by pointer identity. Clamps count only as zero or nonzero, so a clamp
  // of 1 matches a clamp of 2.
  const bool same =
      got.kind == expected.kind && near(got.x, expected.x) && near(got.y, expected.y) &&
      near(got.halfWidth, expected.halfWidth) && near(got.halfHeight, expected.halfHeight) &&
      got.texture == expected.texture && near(got.alpha, expected.alpha) &&
      near(got.u, expected.u) && near(got.v, expected.v) && got.src == expected.src &&
      got.dest == expected.dest && near(got.red, expected.red) && near(got.green, expected.green) &&
      near(got.blue, expected.blue) && (got.clampU != 0) == (expected.clampU != 0) &&
      (got.clampV != 0) == (expected.clampV != 0);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n  got      " << ::testing::PrintToString(got)
                                       << "\n  expected " << ::testing::PrintToString(expected);
}

::testing::AssertionResult SameQuads(const std::vector<RecordedQuad>& got,
                                     const std::vector<RecordedQuad>& expected) {
  // On a count mismatch every recorded quad is listed, so the extra or missing one can be located
  // by eye.
  if (got.size() != expected.size()) {
    auto failure = ::testing::AssertionFailure()
                   << got.size() << " quads, expected " << expected.size() << ":";
    for (const RecordedQuad& q : got) failure << "\n  " << ::testing::PrintToString(q);
    return failure;
  }
  for (size_t i = 0; i < got.size(); ++i) {
    ::testing::AssertionResult one = SameQuad(got[i], expected[i]);
    // Stops at the first differing index and puts that index in front of SameQuad's got/expected
    // message.
    if (!one) return ::testing::AssertionFailure() << "quad " << i << ":" << one.message();
  }
  return ::testing::AssertionSuccess();
}
