// Vector and matrix math: rotation order, aiming, projection, inversion and
// the small helpers, checked against hand-computed values.

#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "tests/support/report_recorder.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTolerance = 1e-5f;

void ExpectVector(const Vector3& v, float x, float y, float z, float tolerance = kTolerance) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected,
                      float tolerance = kTolerance) {
  // Failures name the element one-based, so m.m[2][3] shows as m34, matching the case names in the
  // fourth-column test.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "m" << i + 1 << j + 1;
}

Vector3 Transformed(const Matrix4& m, Vector3 p) {
  Vector3 out;
  TransformPoint(&out, &m, &p);
  return out;
}

struct RotationCase {
  const char* name;
  float heading, pitch, bank;
  Vector3 point, expected;
};

TEST(SetRotation, MapsAxesAsLeftHandedHeadingPitchBank) {
  const RotationCase cases[] = {
      {"heading turns +z toward +x", kPi / 2, 0, 0, {0, 0, 1}, {1, 0, 0}},
      {"heading turns +x toward -z", kPi / 2, 0, 0, {1, 0, 0}, {0, 0, -1}},
      {"pitch tilts +z downward", 0, kPi / 2, 0, {0, 0, 1}, {0, -1, 0}},
      {"bank turns +x toward +y", 0, 0, kPi / 2, {1, 0, 0}, {0, 1, 0}},
      // +x banks to +y, pitch tips that to +z, heading turns it to +x; the
      // reverse order would end at -x.
      {"bank, then pitch, then heading", kPi / 2, kPi / 2, kPi / 2, {1, 0, 0}, {1, 0, 0}},
      {"no rotation", 0, 0, 0, {1, 2, 3}, {1, 2, 3}},
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix4 m;
    EXPECT_EQ(SetRotation(&m, c.heading, c.pitch, c.bank), &m);
    ExpectVector(Transformed(m, c.point), c.expected.x, c.expected.y, c.expected.z);
    // Row-vector layout: row 3 holds the translation and the fourth column stays 0, 0, 0, 1, so a
    // pure rotation must leave both untouched.
    EXPECT_EQ(m.m[3][0], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[0][3], 0.0f);
  }
}

TEST(SetRotation, IsBankThenPitchThenHeading) {
  const float heading = 0.7f, pitch = -0.4f, bank = 1.1f;
  Matrix4 rz, rx, ry, zx, expected, combined;
  SetRotation(&rz, 0, 0, bank);
  SetRotation(&rx, 0, pitch, 0);
  SetRotation(&ry, heading, 0, 0);
  // MultiplyMatrix applies its left operand first, so rz·rx·ry applies bank, then pitch, then
  // heading.
  MultiplyMatrix(&zx, &rz, &rx);
  MultiplyMatrix(&expected, &zx, &ry);
  ExpectMatrixNear(*SetRotation(&combined, heading, pitch, bank), expected);
}

TEST(PostRotate, MultipliesOnTheRightAndMayUseItsOwnOperand) {
  Matrix4 m, rotation, expected;
  SetTranslation(&m, 1, 2, 3);
  PostScale(&m, 2, 3, 4);
  SetRotation(&rotation, 0.3f, 0.2f, -0.5f);
  // expected is taken from m before PostRotate runs, so equality shows PostRotate reads all of m
  // before overwriting it and applies the rotation after m.
  MultiplyMatrix(&expected, &m, &rotation);
  EXPECT_EQ(PostRotate(&m, 0.3f, 0.2f, -0.5f), &m);
  ExpectMatrixNear(m, expected);
}

TEST(MultiplyMatrix, AppliesTheLeftOperandFirst) {
  Matrix4 translate, rotate, both;
  SetTranslation(&translate, 1, 0, 0);
  SetRotation(&rotate, kPi / 2, 0, 0);
  // With row vectors p·(T·R) = (p·T)·R, so the translation acts before the rotation.
  MultiplyMatrix(&both, &translate, &rotate);
  // The origin moves to (1, 0, 0) first, then heading 90° turns it to -z.
  ExpectVector(Transformed(both, {0, 0, 0}), 0, 0, -1);
}

TEST(MatrixBuilders, TranslateAndScaleInRowVectorForm) {
  Matrix4 m;
  PostScale(SetTranslation(&m, 1, 2, 3), 2, 2, 2);
  EXPECT_FLOAT_EQ(m.m[3][0], 2);
  EXPECT_FLOAT_EQ(m.m[3][1], 4);
  EXPECT_FLOAT_EQ(m.m[3][2], 6);

  // PostTranslate weights the translation by each row's fourth element.
  Matrix4 p;
  SetIdentity(&p);
  p.m[0][3] = 2.0f;
  PostTranslate(&p, 10, 20, 30);
  // Row 0 is (1, 0, 0, 2) and gains 2·(10, 20, 30), giving (21, 40, 60). Row 3 has weight 1 and
  // becomes (10, 20, 30). Row 1 has weight 0 and keeps its zeros.
  EXPECT_FLOAT_EQ(p.m[0][0], 21);
  EXPECT_FLOAT_EQ(p.m[0][1], 40);
  EXPECT_FLOAT_EQ(p.m[0][2], 60);
  EXPECT_FLOAT_EQ(p.m[3][0], 10);
  EXPECT_FLOAT_EQ(p.m[1][0], 0);

  // A scale applied after a rotation scales whole columns: their lengths are the factors.
  float lx, ly, lz;
  Matrix4 scaled;
  PostScale(SetRotation(&scaled, 0.5f, 0.25f, 1.0f), 2, 3, 4);
  scaled.m[3][0] = 100.0f;  // translation does not count
  AxisLengths(&lx, &ly, &lz, &scaled);
  EXPECT_NEAR(lx, 2, kTolerance);
  EXPECT_NEAR(ly, 3, kTolerance);
  EXPECT_NEAR(lz, 4, kTolerance);
}

TEST(TransformPoints, FourComponentProductAndAffinePoint) {
  Matrix4 m;
  // Element [r][c] holds 4r + c + 1, so row 0 is 1..4 and row 3 is 13..16, and each expected sum
  // below can be worked out by hand.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i + 1);
  const Vector3 points[2] = {{1, 0, 0}, {1, 2, 3}};
  Vector4 out[2];
  TransformPoints4(out, &m, points, 2);
  // (1, 0, 0) with an implied w of 1 picks row 0 plus row 3: x = 1 + 13, w = 4 + 16.
  EXPECT_FLOAT_EQ(out[0].x, 1 + 13);
  EXPECT_FLOAT_EQ(out[0].w, 4 + 16);
  EXPECT_FLOAT_EQ(out[1].x, 1 + 2 * 5 + 3 * 9 + 13);
  EXPECT_FLOAT_EQ(out[1].y, 2 + 2 * 6 + 3 * 10 + 14);
  EXPECT_FLOAT_EQ(out[1].z, 3 + 2 * 7 + 3 * 11 + 15);
  EXPECT_FLOAT_EQ(out[1].w, 4 + 2 * 8 + 3 * 12 + 16);
  // TransformPoint ignores the fourth column (no division by w) and may work in place.
  Vector3 p = points[1];
  TransformPoint(&p, &m, &p);
  ExpectVector(p, out[1].x, out[1].y, out[1].z);
}

TEST(Vectors, NormalizeLeavesZeroAlone) {
  Vector3 v;
  SetVector(3, 0, 4, &v);
  // (3, 0, 4) has length 5, giving (0.6, 0, 0.8); scaling by 5 restores it, and ScaleVector also
  // returns its argument.
  ExpectVector(*NormalizeVector(&v), 0.6f, 0, 0.8f);
  ExpectVector(*ScaleVector(&v, 5), 3, 0, 4);
  Vector3 zero = {0, 0, 0};
  NormalizeVector(&zero);
  // Tolerance 0: a zero vector must come back as exact zeros, with no NaN from its zero length.
  ExpectVector(zero, 0, 0, 0, 0);
}

struct AimCase {
  const char* name;
  Vector3 from, to;
  float a, b;
};

TEST(AimAngles, GivesHeadingAndPitchTowardTheTarget) {
  // Toward +x gives −π/2 because heading +π/2 turns +z to +x and the aim angles are used negated;
  // straight down likewise pairs with pitch +π/2 tilting +z down.
  const AimCase cases[] = {
      {"same point", {1, 2, 3}, {1, 2, 3}, 0, 0},
      {"toward +x", {0, 0, 0}, {5, 0, 0}, -kPi / 2, 0},
      {"straight down", {0, 4, 0}, {0, -6, 0}, 0, -kPi / 2},
      {"straight ahead", {0, 0, -2}, {0, 0, 7}, 0, 0},
  };
  for (const AimCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The 99 sentinels make the same-point case fail unless AimAngles writes zeros for a
    // zero-length direction.
    float a = 99, b = 99;
    AimAngles(&a, &b, &c.from, &c.to);
    EXPECT_NEAR(a, c.a, kTolerance);
    EXPECT_NEAR(b, c.b, kTolerance);
  }
}

TEST(AimAngles, RotationByTheNegatedAnglesMapsZOntoTheDirection) {
  const Vector3 from = {1, -2, 0.5f}, to = {-3, 4, 2};
  float a, b;
  AimAngles(&a, &b, &from, &to);
  Matrix4 m;
  // Bank turns +x toward +y, a turn about z applied first, so it leaves +z alone; any bank value
  // must give this direction.
  SetRotation(&m, -a, -b, 0.8f);
  Vector3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
  NormalizeVector(&d);
  ExpectVector(Transformed(m, {0, 0, 1}), d.x, d.y, d.z);
}

TEST(SetProjection, BuildsThePerspectiveMatrix) {
  ReportRecorder reports;
  Matrix4 p;
  // Filling with nonzero bytes means the comparison proves SetProjection writes all sixteen
  // elements, zeros included.
  std::memset(&p, 0x7f, sizeof p);
  EXPECT_EQ(SetProjection(&p, 1.0f, 5000.0f, 3.2f), &p);
  EXPECT_EQ(reports.count, 0);
  Matrix4 expected = {};
  // m.m[1][1] is the third argument and m.m[0][0] is three quarters of it: 3.2·0.75 = 2.4.
  expected.m[0][0] = 2.4f;
  expected.m[1][1] = 3.2f;
  // Near 1, far 5000: m.m[2][2] = far/(far − near) = 5000/4999 and m.m[3][2] = −near·far/(far −
  // near); m.m[2][3] = 1 copies z into w.
  expected.m[2][2] = 5000.0f / 4999.0f;
  expected.m[2][3] = 1.0f;
  expected.m[3][2] = -5000.0f / 4999.0f;
  ExpectMatrixNear(p, expected);
}

TEST(SetProjection, RefusesClippingPlanesOutOfOrderButStillBuilds) {
  // Equal planes, reversed planes and NaN on either side: none of them has near strictly below
  // far.
  const float planes[][2] = {{10, 10}, {20, 10}, {NAN, 10}, {1, NAN}};
  for (const auto& plane : planes) {
    SCOPED_TRACE(testing::Message() << plane[0] << " " << plane[1]);
    ReportRecorder reports;
    Matrix4 p;
    SetProjection(&p, plane[0], plane[1], 2.0f);
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.code, InvalidStructure);
    EXPECT_STREQ(reports.debug, "Invalid clipping planes!");
    EXPECT_FLOAT_EQ(p.m[1][1], 2.0f);  // the handler returned: built all the same
  }
}

// Rotation then translation with no scale, so its fourth column stays 0, 0, 0, 1 and InvertAffine
// takes it without a report.
Matrix4 RigidTransform() {
  Matrix4 m;
  SetRotation(&m, 0.9f, -0.3f, 2.0f);
  PostTranslate(&m, 4, -5, 6);
  return m;
}

TEST(InvertAffine, InverseTimesMatrixIsIdentity) {
  Matrix4 scaled;
  // A non-uniform scale sits between two translations and a rotation, so the inverse cannot be a
  // plain transpose of the upper 3×3.
  PostTranslate(
      PostRotate(PostScale(SetTranslation(&scaled, -1, 2, 0), 2, 0.5f, 3), 0.2f, 1.0f, -0.7f), 10,
      0, 3);
  const Matrix4 inputs[] = {RigidTransform(), scaled};
  for (const Matrix4& m : inputs) {
    ReportRecorder reports;
    Matrix4 inverse, product, identity;
    InvertAffine(&inverse, &m);
    MultiplyMatrix(&product, &m, &inverse);
    ExpectMatrixNear(product, *SetIdentity(&identity), 1e-4f);
    MultiplyMatrix(&product, &inverse, &m);
    ExpectMatrixNear(product, identity, 1e-4f);
    EXPECT_EQ(reports.count, 0);
  }
}

struct InvalidMatrixCase {
  const char* name;
  int row, column;
  float value;
  bool reported;
};

TEST(InvertAffine, ChecksTheFourthColumnExactly) {
  // −0.0f compares equal to 0.0f and is accepted, while 1e-20f and 0.9999999f are reported, so the
  // comparison has no tolerance; NaN equals nothing and is reported.
  const InvalidMatrixCase cases[] = {
      {"m44 just below 1", 3, 3, 0.9999999f, true}, {"m14 not 0", 0, 3, 1e-20f, true},
      {"m34 not a number", 2, 3, NAN, true},        {"m14 negative zero", 0, 3, -0.0f, false},
      {"m24 negative zero", 1, 3, -0.0f, false},
  };
  for (const InvalidMatrixCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRecorder reports;
    Matrix4 m = RigidTransform(), inverse;
    m.m[c.row][c.column] = c.value;
    InvertAffine(&inverse, &m);
    EXPECT_EQ(reports.count, c.reported ? 1 : 0);
    if (c.reported) {
      EXPECT_EQ(reports.code, InternalFailure);
      EXPECT_STREQ(reports.debug, "Invalid matrix!");
    }
    // The computation goes on either way and ends in an affine column.
    EXPECT_EQ(inverse.m[0][3], 0.0f);
    EXPECT_EQ(inverse.m[3][3], 1.0f);
    // TransformPoint ignores the fourth column, so the corrupted element cannot disturb this round
    // trip.
    Vector3 p = Transformed(inverse, Transformed(m, {1, 2, 3}));
    ExpectVector(p, 1, 2, 3, 1e-4f);
  }
}

TEST(Frac, FractionalPartTowardMinusInfinity) {
  // The result is x minus the largest integer not above x: −0.25 − (−1) = 0.75, and whole numbers
  // of either sign give 0.
  const double cases[][2] = {{-0.25, 0.75}, {3.0, 0.0}, {2.5, 0.5}, {-3.0, 0.0}, {0.0, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Frac(c[0]), c[1]) << c[0];
}

TEST(CopyMatrix, CopiesAllSixteenFloats) {
  Matrix4 a, b;
  for (int i = 0; i < 16; ++i) a.m[i / 4][i % 4] = static_cast<float>(i) - 7.5f;
  EXPECT_EQ(CopyMatrix(&b, &a), &b);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

}  // namespace
