#pragma once
// Vantor's vector and matrix math.
//
// Conventions, for every routine here:
// - 32-bit floats throughout; every routine works on storage the caller owns
//   and none allocates.
// - Matrix4 has the layout of D3DMATRIX (row-major, m11 m12 m13 m14 m21 ...),
//   so it goes to SetTransform without conversion. m[i][j] is m(i+1)(j+1).
// - Row vectors: a point is transformed as (x, y, z, 1) · M, translation lives
//   in the fourth row, and "A then B" is the product A · B. An affine matrix
//   has the fourth column (0, 0, 0, 1).
// - Left-handed, y up, z into the screen. Angles in radians. Heading turns
//   about y, pitch about x, bank about z; a rotation banks first, then
//   pitches, then turns by heading.
// - Routines documented as "returns M" return their first matrix argument so
//   calls can be nested.
//
// Only SetProjection and InvertAffine report anything (through EngineError);
// everything else passes non-finite values through unchanged.
//
// Threads: any, as long as callers do not share the storage they pass.

#include <cstdint>

struct Vector3 {
  float x, y, z;
};
static_assert(sizeof(Vector3) == 12);

// Only produced by TransformPoints4, for clip-space tests.
struct Vector4 {
  float x, y, z, w;
};
static_assert(sizeof(Vector4) == 16);

struct Matrix4 {
  float m[4][4];
};
static_assert(sizeof(Matrix4) == 64);

// out = (x, y, z).
void SetVector(float x, float y, float z, Vector3* out);

// v = s · v; returns v.
Vector3* ScaleVector(Vector3* v, float s);

// Scales v to unit length; a zero vector is left unchanged. Returns v.
Vector3* NormalizeVector(Vector3* v);

// out = the x, y, z of (p, 1) · M; M's fourth column is ignored. out may be p.
void TransformPoint(Vector3* out, const Matrix4* m, const Vector3* p);

// out[i] = (points[i], 1) · M as a full four-component product, i < count.
void TransformPoints4(Vector4* out, const Matrix4* m, const Vector3* points, int count);

// Copies the 16 floats; returns dst.
Matrix4* CopyMatrix(Matrix4* dst, const Matrix4* src);

// M = identity; returns M.
Matrix4* SetIdentity(Matrix4* m);

// out = A · B. out must be a third matrix, distinct from both A and B.
void MultiplyMatrix(Matrix4* out, const Matrix4* a, const Matrix4* b);

// M = identity with translation (x, y, z) in the fourth row; returns M.
Matrix4* SetTranslation(Matrix4* m, float x, float y, float z);

// M = M · T(x, y, z); returns M.
Matrix4* PostTranslate(Matrix4* m, float x, float y, float z);

// M = M · S(x, y, z): scales whole columns, the fourth row included; returns M.
Matrix4* PostScale(Matrix4* m, float x, float y, float z);

// Lengths of the first three columns of M's upper 3 × 3 block.
void AxisLengths(float* lx, float* ly, float* lz, const Matrix4* m);

// M = Rz(bank) · Rx(pitch) · Ry(heading), no translation, m44 = 1; returns M.
Matrix4* SetRotation(Matrix4* m, float heading, float pitch, float bank);

// M = M · SetRotation(heading, pitch, bank); returns M.
Matrix4* PostRotate(Matrix4* m, float heading, float pitch, float bank);

// For the unit direction d from `from` to `to`: a = -atan2(dx, dz),
// b = asin(dy); both 0 when the points coincide. SetRotation(-a, -b, bank)
// maps +z onto d.
void AimAngles(float* a, float* b, const Vector3* from, const Vector3* to);

// The perspective matrix for a 4:3 display: m11 = 0.75·zoom, m22 = zoom,
// m33 = far/(far-near), m34 = 1, m43 = -near·far/(far-near), all else 0.
// Unless near < far, reports "Invalid clipping planes!" (InvalidStructure)
// first; if the handler returns, the matrix is built all the same. Returns P.
Matrix4* SetProjection(Matrix4* p, float near, float far, float zoom);

// out = M⁻¹ for an affine M; out must be distinct from M. A fourth column
// other than (0, 0, 0, exactly 1.0) reports "Invalid matrix!"
// (InternalFailure); if the handler returns, the inverse is computed anyway.
// A singular block is not tested for and yields non-finite values.
void InvertAffine(Matrix4* out, const Matrix4* m);

// x - floor(x), in [0, 1) for finite x.
double Frac(double x);
