// Keyframe evaluation: key search with end behaviours, one-frame steps,
// linear segments and the TCB spline, against hand-computed values.

#include "engine/render/motion_eval.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/motion/motion_builder.h"

namespace {

float Evaluate(const TestMotion& m, float time) {
  float out = -12345.0f;
  EvaluateMotion(&m.motion, time, &out, 1);
  return out;
}

// An envelope whose value is easy to tell apart at every key.
TestMotion TwoKeys(uint32_t end) {
  return TestMotion(1, {{0, {100}}, {60, {160}}}, end);
}

TEST(EvaluateMotion, SingleKeyHoldsItsValuesAtEveryTime) {
  for (uint32_t end : {kEndBehaviorReset, kEndBehaviorStop, kEndBehaviorRepeat}) {
    TestMotion m(3, {{10, {1, 2, 3}}}, end);
    for (float t : {-50.0f, 0.0f, 10.0f, 11.0f, 1000.0f}) {
      float out[3] = {};
      EvaluateMotion(&m.motion, t, out, 3);
      EXPECT_EQ(out[0], 1);
      EXPECT_EQ(out[1], 2);
      EXPECT_EQ(out[2], 3) << "end " << end << " time " << t;
    }
  }
}

struct EndCase {
  uint32_t end;
  float time;
  float sameAsTime;  // evaluating at this time inside the keys gives the same value
};

TEST(EvaluateMotion, EndBehavioursPastTheLastKey) {
  const EndCase cases[] = {
      {kEndBehaviorRepeat, 75, 15},
      {kEndBehaviorRepeat, 60, 60},
      {kEndBehaviorRepeat, 120, 0},
      {kEndBehaviorRepeat, 200, 20},
      {kEndBehaviorStop, 61, 60},
      {kEndBehaviorStop, 1e9f, 60},
      {kEndBehaviorReset, 61, 0},
      {kEndBehaviorReset, 500, 0},
      {7, 90, 60},  // unknown behaviour: the last key is held
  };
  for (const EndCase& c : cases) {
    TestMotion m = TwoKeys(c.end);
    EXPECT_FLOAT_EQ(Evaluate(m, c.time), Evaluate(m, c.sameAsTime))
        << "end " << c.end << " time " << c.time;
  }
  EXPECT_FLOAT_EQ(Evaluate(TwoKeys(kEndBehaviorRepeat), 60), 160);
  EXPECT_FLOAT_EQ(Evaluate(TwoKeys(kEndBehaviorRepeat), 120), 100);
}

TEST(EvaluateMotion, RepeatRunsFromFrameZeroWhateverTheFirstKey) {
  TestMotion m(1, {{20, {0}}, {40, {10}, 1}}, kEndBehaviorRepeat);
  // 50 wraps to 10, before the first key: extrapolated along the first (linear) segment.
  EXPECT_FLOAT_EQ(Evaluate(m, 50), -5);
  // A motion whose only keys lie at or before frame 0 holds the last key when repeating.
  TestMotion early(1, {{-10, {1}}, {0, {2}}}, kEndBehaviorRepeat);
  EXPECT_FLOAT_EQ(Evaluate(early, 5), 2);
}

TEST(FindKeyInterval, BoundsTheTimeAndAppliesTheEndBehaviour) {
  TestMotion m(1, {{0, {0}}, {10, {1}}, {20, {2}}}, kEndBehaviorRepeat);
  struct {
    float time, wrapped;
    int k0, k1;
  } cases[] = {{-5, -5, 0, 1},       {0, 0, 0, 1},   {10, 10, 0, 1},
               {10.5f, 10.5f, 1, 2}, {20, 20, 1, 2}, {25, 5, 0, 1}};
  for (const auto& c : cases) {
    float t = c.time;
    int k0, k1;
    FindKeyInterval(&m.motion, &t, &k0, &k1);
    EXPECT_FLOAT_EQ(t, c.wrapped);
    EXPECT_EQ(k0, c.k0) << c.time;
    EXPECT_EQ(k1, c.k1) << c.time;
  }
}

TEST(EvaluateMotion, KeysOwnTimeGivesItsValuesExactly) {
  TestMotion m(2, {{0, {0, 5}}, {15, {3, -2}, 0, 0.3f, -0.5f, 0.2f}, {30, {7, 4}}, {45, {1, 1}}},
               kEndBehaviorStop);
  for (int k = 1; k < 4; ++k) {
    float out[2];
    EvaluateMotion(&m.motion, 15.0f * k, out, 2);
    EXPECT_EQ(out[0], m.storage[k * 7 + 5]) << k;
    EXPECT_EQ(out[1], m.storage[k * 7 + 6]) << k;
  }
}

TEST(EvaluateMotion, BeforeTheFirstKeyExtrapolatesTheFirstSegment) {
  // Both tangents are the chord (no neighbours), so the Hermite curve is the straight line.
  TestMotion m(1, {{10, {10}}, {20, {20}}}, kEndBehaviorStop);
  EXPECT_FLOAT_EQ(Evaluate(m, 5), 5);
  EXPECT_FLOAT_EQ(Evaluate(m, 0), 0);
}

TEST(EvaluateMotion, LinearOneFrameStepHoldsUntilTheLastFrame) {
  TestMotion m(1, {{10, {1}}, {11, {2}, 1}, {30, {5}, 1}}, kEndBehaviorStop);
  EXPECT_FLOAT_EQ(Evaluate(m, 10.5f), 1);
  EXPECT_FLOAT_EQ(Evaluate(m, 11.0f), 1);
  EXPECT_FLOAT_EQ(Evaluate(m, 11.5f), 2 + 3 * (0.5f / 19));

  TestMotion lastStep(1, {{10, {1}}, {11, {2}, 1}}, kEndBehaviorStop);
  EXPECT_FLOAT_EQ(Evaluate(lastStep, 10.5f), 1);
  EXPECT_FLOAT_EQ(Evaluate(lastStep, 11.0f), 2);
  EXPECT_FLOAT_EQ(Evaluate(lastStep, 40.0f), 2);
}

TEST(EvaluateMotion, OnlyTheEndKeysLinearFlagMakesASegmentLinear) {
  // Evenly spaced keys 0, 10, 20, 30 with values 0, 10, 30, 20.
  auto keys = [](float linearAt10, float linearAt20) {
    return TestMotion(1, {{0, {0}}, {10, {10}, linearAt10}, {20, {30}, linearAt20}, {30, {20}}},
                      kEndBehaviorStop);
  };
  EXPECT_FLOAT_EQ(Evaluate(keys(0, 1), 15), 20);      // linear midpoint
  EXPECT_FLOAT_EQ(Evaluate(keys(1, 0), 15), 21.25f);  // still the spline
  EXPECT_FLOAT_EQ(Evaluate(keys(0, 1), 12.5f), 15);
  EXPECT_FLOAT_EQ(Evaluate(keys(0, 0.5f), 15), 21.25f);  // only exactly 1.0 counts
}

struct SplineCase {
  const char* name;
  std::vector<TestKey> keys;
  float time;
  float expected;
};

TEST(EvaluateMotion, KochanekBartelsSegments) {
  const SplineCase cases[] = {
      // Inner segment, T = C = B = 0: Catmull-Rom, g0 = 0.5(30 - 0) = 15, g1 = 0.5(20 - 10) = 5.
      {"catmull-rom inner", {{0, {0}}, {10, {10}}, {20, {30}}, {30, {20}}}, 15, 21.25f},
      // Leaving frame 0: the chord is the leaving tangent (10), g1 = 0.5(30 - 0) = 15.
      {"leaving frame 0", {{0, {0}}, {10, {10}}, {20, {30}}, {30, {20}}}, 5, 4.375f},
      // A key at frame 0 that is not the first has no predecessor either.
      {"key at frame 0 after a negative key",
       {{-10, {100}}, {0, {0}}, {10, {10}}, {20, {20}}},
       5,
       5},
      // A key on the last frame has no successor even when a fractional key follows it.
      {"key on the last whole frame", {{0, {0}}, {10, {10}}, {10.5f, {100}}}, 5, 5},
      // Tension 1 at both ends: zero tangents, ease out and in: h2(0.25) = 0.15625.
      {"tension 1", {{0, {0}, 0, 1}, {8, {1}, 0, 1}}, 2, 0.15625f},
      // Bias 1 on key0 of an inner segment: a0 = 2, b0 = 0, g0 = 0.5 · 2 · 10 = 10.
      {"bias on the leaving key",
       {{0, {0}}, {10, {10}, 0, 0, 0, 1}, {20, {30}}, {30, {20}}},
       15,
       20.625f},
      // Continuity 0.5 on key1: a1 = 0.5, b1 = 1.5, g1 = 0.5(0.5 · 20 + 1.5 · -10) = -2.5.
      {"continuity on the arriving key",
       {{0, {0}}, {10, {10}}, {20, {30}, 0, 0, 0.5f}, {30, {20}}},
       15,
       22.1875f},
      // Uneven spacing scales the tangents: s0 = 10/30, g0 = (1/3)(10 + 20) = 10.
      {"uneven spacing", {{0, {0}}, {20, {10}}, {30, {30}}, {40, {20}}}, 25, 20.625f},
  };
  for (const SplineCase& c : cases) {
    TestMotion m(1, c.keys, kEndBehaviorStop);
    EXPECT_FLOAT_EQ(Evaluate(m, c.time), c.expected) << c.name;
  }
}

TEST(EvaluateMotion, EveryChannelOfANodeMotion) {
  std::vector<float> a(9), b(9);
  for (int c = 0; c < 9; ++c) {
    a[c] = static_cast<float>(c);
    b[c] = static_cast<float>(10 * c + 1);
  }
  TestMotion m(9, {{0, a}, {10, b, 1}}, kEndBehaviorStop);
  float out[9];
  EvaluateMotion(&m.motion, 2.5f, out, 9);
  for (int c = 0; c < 9; ++c) EXPECT_FLOAT_EQ(out[c], a[c] + 0.25f * (b[c] - a[c])) << c;
}

TEST(EvaluateMotion, WritesNoMoreThanTheCallerHasRoomFor) {
  TestMotion nine(9, {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {10, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
                  kEndBehaviorStop);
  float out[3] = {0, -1, -1};
  EvaluateMotion(&nine.motion, 5, out, 1);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], -1);

  TestMotion one(1, {{0, {4}}}, kEndBehaviorStop);
  float node[9] = {0, -1, -1, -1, -1, -1, -1, -1, -1};
  EvaluateMotion(&one.motion, 5, node, 9);
  EXPECT_EQ(node[0], 4);
  EXPECT_EQ(node[1], -1);
}

TEST(EvaluateMotion, UnexpectedTracksProduceNoOutOfBoundsReads) {
  float out = 7;
  Motion empty = {kKeyHeaderFloats + 1, 0, kEndBehaviorStop, nullptr};
  EvaluateMotion(&empty, 5, &out, 1);
  EXPECT_EQ(out, 7);  // no keys: the field keeps its value

  // Two keys on one frame: the later key's values rather than a division by zero.
  TestMotion sameFrame(1, {{0, {1}}, {0, {2}}, {5, {3}}}, kEndBehaviorStop);
  EXPECT_FLOAT_EQ(Evaluate(sameFrame, -1), 2);
  EXPECT_TRUE(std::isfinite(Evaluate(sameFrame, 3)));

  TestMotion m = TwoKeys(kEndBehaviorReset);
  EXPECT_TRUE(std::isnan(Evaluate(m, NAN)));
}

}  // namespace
