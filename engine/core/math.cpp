// Vector and matrix math: plain scalar code on caller-owned storage.

#include "engine/core/math.h"

#include <cmath>
#include <cstring>

#include "engine/core/report.h"

void SetVector(float x, float y, float z, Vector3* out) {
  out->x = x;
  out->y = y;
  out->z = z;
}

Vector3* ScaleVector(Vector3* v, float s) {
  v->x *= s;
  v->y *= s;
  v->z *= s;
  return v;
}

Vector3* NormalizeVector(Vector3* v) {
  float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  // A zero length would divide by zero, so (0, 0, 0) is returned as it came.
  if (length != 0.0f) {
    v->x /= length;
    v->y /= length;
    v->z /= length;
  }
  return v;
}

void TransformPoint(Vector3* out, const Matrix4* m, const Vector3* p) {
  // The inputs are copied first so that out may be p: out->x is written before y and z would be
  // read.
  const float x = p->x, y = p->y, z = p->z;
  out->x = x * m->m[0][0] + y * m->m[1][0] + z * m->m[2][0] + m->m[3][0];
  out->y = x * m->m[0][1] + y * m->m[1][1] + z * m->m[2][1] + m->m[3][1];
  out->z = x * m->m[0][2] + y * m->m[1][2] + z * m->m[2][2] + m->m[3][2];
}

void TransformPoints4(Vector4* out, const Matrix4* m, const Vector3* points, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = points[i].x, y = points[i].y, z = points[i].z;
    out[i].x = x * m->m[0][0] + y * m->m[1][0] + z * m->m[2][0] + m->m[3][0];
    out[i].y = x * m->m[0][1] + y * m->m[1][1] + z * m->m[2][1] + m->m[3][1];
    out[i].z = x * m->m[0][2] + y * m->m[1][2] + z * m->m[2][2] + m->m[3][2];
    out[i].w = x * m->m[0][3] + y * m->m[1][3] + z * m->m[2][3] + m->m[3][3];
  }
}

Matrix4* CopyMatrix(Matrix4* dst, const Matrix4* src) {
  std::memcpy(dst, src, sizeof(Matrix4));
  return dst;
}

Matrix4* SetIdentity(Matrix4* m) {
  std::memset(m, 0, sizeof(Matrix4));
  m->m[0][0] = m->m[1][1] = m->m[2][2] = m->m[3][3] = 1.0f;
  return m;
}

void MultiplyMatrix(Matrix4* out, const Matrix4* a, const Matrix4* b) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Each entry reads row i of A and column j of B. Writing into A or B while the loop runs
      // would corrupt later entries, which is why out must be a separate matrix.
      out->m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                     a->m[i][3] * b->m[3][j];
    }
  }
}

Matrix4* SetTranslation(Matrix4* m, float x, float y, float z) {
  SetIdentity(m);
  m->m[3][0] = x;
  m->m[3][1] = y;
  m->m[3][2] = z;
  return m;
}

Matrix4* PostTranslate(Matrix4* m, float x, float y, float z) {
  for (int i = 0; i < 4; ++i) {
    // M · T adds w times (x, y, z) to every row. For an affine M only the fourth row has w = 1, so
    // translation (1, 2, 3) moved by (4, 0, 0) becomes (5, 2, 3).
    const float w = m->m[i][3];
    m->m[i][0] += w * x;
    m->m[i][1] += w * y;
    m->m[i][2] += w * z;
  }
  return m;
}

Matrix4* PostScale(Matrix4* m, float x, float y, float z) {
  for (int i = 0; i < 4; ++i) {
    m->m[i][0] *= x;
    m->m[i][1] *= y;
    // The fourth row is scaled too, so translation (1, 2, 3) under PostScale(2, 2, 2) becomes (2,
    // 4, 6).
    m->m[i][2] *= z;
  }
  return m;
}

void AxisLengths(float* lx, float* ly, float* lz, const Matrix4* m) {
  float length[3];
  for (int j = 0; j < 3; ++j) {
    // Rotation columns have unit length, so SetRotation followed by PostScale(2, 3, 4) gives
    // lengths 2, 3 and 4.
    length[j] =
        std::sqrt(m->m[0][j] * m->m[0][j] + m->m[1][j] * m->m[1][j] + m->m[2][j] * m->m[2][j]);
  }
  *lx = length[0];
  *ly = length[1];
  *lz = length[2];
}

Matrix4* SetRotation(Matrix4* m, float heading, float pitch, float bank) {
  // With pitch = bank = 0, row 2 is (sin h, 0, cos h). A heading of π/2 therefore sends +z to +x.
  const float ch = std::cos(heading), sh = std::sin(heading);
  const float cp = std::cos(pitch), sp = std::sin(pitch);
  const float cb = std::cos(bank), sb = std::sin(bank);
  // Rz(bank) · Rx(pitch) · Ry(heading), left-handed, row vectors.
  *m = Matrix4{{
      {ch * cb + sh * sp * sb, cp * sb, ch * sp * sb - sh * cb, 0.0f},
      {sh * sp * cb - ch * sb, cp * cb, sh * sb + ch * sp * cb, 0.0f},
      {sh * cp, -sp, ch * cp, 0.0f},
      {0.0f, 0.0f, 0.0f, 1.0f},
  }};
  return m;
}

Matrix4* PostRotate(Matrix4* m, float heading, float pitch, float bank) {
  // The copy exists because MultiplyMatrix needs an output distinct from both inputs.
  Matrix4 left, rotation;
  CopyMatrix(&left, m);
  SetRotation(&rotation, heading, pitch, bank);
  MultiplyMatrix(m, &left, &rotation);
  return m;
}

void AimAngles(float* a, float* b, const Vector3* from, const Vector3* to) {
  // From the origin to (1, 0, 0), a = -atan2(1, 0) = -π/2 and b = 0. SetRotation(π/2, 0, 0) then
  // sends +z to +x.
  Vector3 d = {to->x - from->x, to->y - from->y, to->z - from->z};
  NormalizeVector(&d);
  // atan2(0, 0) and asin(0) are 0: a zero direction gives 0 and 0.
  *a = -std::atan2(d.x, d.z);
  *b = std::asin(d.y);
}

Matrix4* SetProjection(Matrix4* p, float near, float far, float zoom) {
  // Written as a negated test so that NaN planes are reported as well.
  if (!(near < far)) {
    EngineError("Invalid clipping planes!", nullptr, InvalidStructure);
  }
  // With near 1 and far 101, q = 1.01 and m43 = -1.01. After the divide by w = z, z = near maps to
  // depth 0 and z = far maps to depth 1.
  const float q = far / (far - near);
  std::memset(p, 0, sizeof(Matrix4));
  p->m[0][0] = 0.75f * zoom;  // 3:4 display aspect, whatever the mode
  p->m[1][1] = zoom;
  p->m[2][2] = q;
  // Copies view z into w for the perspective divide.
  p->m[2][3] = 1.0f;
  p->m[3][2] = -q * near;
  return p;
}

void InvertAffine(Matrix4* out, const Matrix4* m) {
  const float(*a)[4] = m->m;
  // m44 must be exactly 1.0; the other three may be -0.0.
  if (a[0][3] != 0.0f || a[1][3] != 0.0f || a[2][3] != 0.0f || a[3][3] != 1.0f) {
    EngineError("Invalid matrix!", nullptr, InternalFailure);
  }
  // Expands along the first row of the 3 × 3 block.
  const float det = a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) -
                    a[0][1] * (a[1][0] * a[2][2] - a[2][0] * a[1][2]) +
                    a[0][2] * (a[2][1] * a[1][0] - a[2][0] * a[1][1]);
  const float inv = 1.0f / det;
  float(*o)[4] = out->m;
  // Each o[i][j] is the cofactor of a[j][i] divided by the determinant, which gives the inverse of
  // the 3 × 3 block.
  o[0][0] = (a[1][1] * a[2][2] - a[2][1] * a[1][2]) * inv;
  o[0][1] = -(a[0][1] * a[2][2] - a[2][1] * a[0][2]) * inv;
  o[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  o[1][0] = -(a[1][0] * a[2][2] - a[2][0] * a[1][2]) * inv;
  o[1][1] = (a[0][0] * a[2][2] - a[2][0] * a[0][2]) * inv;
  o[1][2] = -(a[0][0] * a[1][2] - a[1][0] * a[0][2]) * inv;
  o[2][0] = (a[2][1] * a[1][0] - a[2][0] * a[1][1]) * inv;
  o[2][1] = -(a[2][1] * a[0][0] - a[2][0] * a[0][1]) * inv;
  o[2][2] = (a[1][1] * a[0][0] - a[1][0] * a[0][1]) * inv;
  o[0][3] = o[1][3] = o[2][3] = 0.0f;
  o[3][3] = 1.0f;
  // The inverse translation is -t · R⁻¹, built from the rows already inverted, so this loop must
  // come after them. A pure translation (1, 2, 3) becomes (-1, -2, -3).
  for (int j = 0; j < 3; ++j) {
    o[3][j] = -(a[3][0] * o[0][j] + a[3][1] * o[1][j] + a[3][2] * o[2][j]);
  }
}

double Frac(double x) {
  // floor rounds down, so -0.25 gives 0.75.
  return x - std::floor(x);
}
