/*
 * Appends triangle geometry to a Mesh: boxes, spheres, tori, tunnels, height fields, panels,
 * crystals, curved tubes and columns. Each builder first adds its points with m.Point and keeps
 * the returned indices, then adds triangles over them. Winding is settled per triangle by
 * OrientedTri, which compares the triangle's normal with a wanted direction and swaps two corners
 * if they disagree. ConvexTri takes that direction from a centre point, and Placement::Apply
 * positions the points of the shapes that take a Placement. The sphere and tunnel repeat their
 * first column as a last copy with u pulled inside [0, 1] by SeamU, then close the ring with a
 * seam strip.
 */
#include "tools/contentgen/shapes.h"

#include <algorithm>

namespace {

// Keeps seam points a hair inside [0, 1] so each copy maps to its own side.
constexpr float kSeam = 1e-6f;

// With 32 segments, j = 0 gives 1e-6 and j = 32 gives 1 - 1e-6, so the first and last columns are
// separate points at almost the same place.
float SeamU(int j, int segments) {
  return std::clamp(float(j) / float(segments), kSeam, 1.0f - kSeam);
}

Vec3 Centroid(const Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  return (m.points[a] + m.points[b] + m.points[c]) * (1.0f / 3.0f);
}

// Triangles of a convex shape face away from its centre (or towards it).
void ConvexTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 centre, bool inward, int surface) {
  // Points from the centre to the triangle's middle, which is outward for a convex shape.
  Vec3 out = Centroid(m, a, b, c) - centre;
  OrientedTri(m, a, b, c, inward ? out * -1.0f : out, surface);
}

}  // namespace

// Scales first, then banks about z, pitches about x, heads about y, and translates last. A heading
// of pi/2 turns (0, 0, -1) into (-1, 0, 0).
Vec3 Placement::Apply(Vec3 p) const {
  p = {p.x * scale.x, p.y * scale.y, p.z * scale.z};
  float cb = std::cos(bank), sb = std::sin(bank);
  p = {p.x * cb - p.y * sb, p.x * sb + p.y * cb, p.z};
  float cp = std::cos(pitch), sp = std::sin(pitch);
  p = {p.x, p.y * cp - p.z * sp, p.y * sp + p.z * cp};
  float ch = std::cos(heading), sh = std::sin(heading);
  p = {p.x * ch + p.z * sh, p.y, -p.x * sh + p.z * ch};
  return p + position;
}

// Keeps a, b, c when the normal agrees with outward, including when either is zero; otherwise it
// swaps b and c.
void OrientedTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward, int surface) {
  Vec3 n = Cross(m.points[b] - m.points[a], m.points[c] - m.points[a]);
  if (Dot(n, outward) >= 0)
    m.Tri(a, b, c, surface);
  else
    m.Tri(a, c, b, surface);
}

void AddBox(Mesh& m, const Placement& at, Vec3 half, int surface, bool inward) {
  uint32_t base = uint32_t(m.points.size());
  // Bit 0 of i picks +x, bit 1 +y, bit 2 +z; corner 6 is (-x, +y, +z). The faces table relies on
  // this numbering.
  for (int i = 0; i < 8; ++i)
    m.Point(
        at.Apply({i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z}));
  // The placed centre, so orientation follows the moved and turned box.
  Vec3 centre = at.Apply({0, 0, 0});
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    ConvexTri(m, base + f[0], base + f[1], base + f[2], centre, inward, surface);
    ConvexTri(m, base + f[0], base + f[2], base + f[3], centre, inward, surface);
  }
}

void AddSphere(Mesh& m, Vec3 centre, float radius, int segments, int rings, int surface,
               bool inward, int capSurface) {
  // A negative capSurface gives the bottom the main surface.
  if (capSurface < 0) capSurface = surface;
  // Rings 1 .. rings-1 between the poles, plus a hair-small ring next to each
  // pole, all with u laid out for a spherical y layer. The pole point itself
  // has no longitude, so only the hair-small fans around it span the image.
  auto ringAt = [&](float lat) {
    std::vector<uint32_t> ring;
    for (int j = 0; j <= segments; ++j) {
      // At a = 0 the point lies on +z; growing a moves it towards -x.
      float a = 2 * kPi * SeamU(j, segments);
      ring.push_back(
          m.Point(centre + Vec3{-radius * std::cos(lat) * std::sin(a), radius * std::sin(lat),
                                radius * std::cos(lat) * std::cos(a)}));
    }
    return ring;
  };
  const float nearPole = 1e-4f;
  std::vector<std::vector<uint32_t>> ring;
  // The top ring sits 1e-4 radians below the pole rather than on it, so each column keeps its own
  // longitude.
  ring.push_back(ringAt(kPi * 0.5f - nearPole));
  for (int i = 1; i < rings; ++i)
    ring.push_back(ringAt(kPi * 0.5f - kPi * float(i) / float(rings)));
  ring.push_back(ringAt(-kPi * 0.5f + nearPole));
  uint32_t top = m.Point(centre + Vec3{0, radius, 0});
  uint32_t bottom = m.Point(centre + Vec3{0, -radius, 0});
  // There are rings + 1 rings in all: near the north pole, rings - 1 between, and near the south
  // pole.
  const size_t last = ring.size() - 1;
  // Columns 0 .. segments-1, then the seam strip from the last copy back to the first.
  for (int k = 0; k <= segments; ++k) {
    int j = k, jn = k == segments ? 0 : k + 1;
    ConvexTri(m, top, ring[0][j], ring[0][jn], centre, inward, surface);
    ConvexTri(m, bottom, ring[last][j], ring[last][jn], centre, inward, capSurface);
    for (size_t i = 0; i < last; ++i) {
      int s = i + 1 == last ? capSurface : surface;  // the lowest band belongs to the cap
      ConvexTri(m, ring[i][j], ring[i][jn], ring[i + 1][jn], centre, inward, s);
      ConvexTri(m, ring[i][j], ring[i + 1][jn], ring[i + 1][j], centre, inward, s);
    }
  }
}

void AddTorus(Mesh& m, const Placement& at, float R, float r, int segments, int sides,
              int surface) {
  std::vector<uint32_t> idx;
  for (int i = 0; i < segments; ++i) {
    float t = 2 * kPi * i / segments;
    for (int j = 0; j < sides; ++j) {
      float f = 2 * kPi * j / sides;
      // The tube circle is built around the z axis with major radius R, before placement.
      idx.push_back(m.Point(at.Apply({(R + r * std::cos(f)) * std::cos(t),
                                      (R + r * std::cos(f)) * std::sin(t), r * std::sin(f)})));
    }
  }
  for (int i = 0; i < segments; ++i) {
    // A point on the core circle halfway through the segment, so each quad faces away from its own
    // part of the core.
    float t = 2 * kPi * (i + 0.5f) / segments;
    Vec3 core = at.Apply({R * std::cos(t), R * std::sin(t), 0});
    for (int j = 0; j < sides; ++j) {
      uint32_t a = idx[i * sides + j], b = idx[i * sides + (j + 1) % sides];
      uint32_t c = idx[((i + 1) % segments) * sides + (j + 1) % sides],
               d = idx[((i + 1) % segments) * sides + j];
      ConvexTri(m, a, b, c, core, false, surface);
      ConvexTri(m, a, c, d, core, false, surface);
    }
  }
}

void AddTunnel(Mesh& m, float z0, float z1, int lengthSteps, int segments,
               const std::function<float(float, float)>& radius,
               const std::function<Vec3(float)>& centre, int surface) {
  std::vector<uint32_t> idx;
  for (int i = 0; i <= lengthSteps; ++i) {
    float z = z0 + (z1 - z0) * float(i) / float(lengthSteps);
    Vec3 c = centre(z);
    for (int j = 0; j <= segments; ++j) {
      // The wall point on the ray from the z axis at angle u, so that a
      // cylindrical z layer centred on the axis sees exactly this u.
      float u = SeamU(j, segments);
      // u = 0 points along -y, u = 0.25 along -x.
      float dx = -std::sin(2 * kPi * u), dy = -std::cos(2 * kPi * u);
      float r = radius(z, u);
      float b = dx * c.x + dy * c.y;
      // Solves |t*d - c| = r for the wall point on the ray from the axis. With c = (4, 0), r = 10
      // and u = 0, b is 0 and t = sqrt(84), about 9.17. A negative discriminant is clamped to 0.
      float t = b + std::sqrt(std::max(0.0f, b * b - (c.x * c.x + c.y * c.y) + r * r));
      idx.push_back(m.Point({dx * t, dy * t, z}));
    }
  }
  int row = segments + 1;
  for (int i = 0; i < lengthSteps; ++i) {
    // The centre at each step's midpoint, used only to orient the triangles.
    float z = z0 + (z1 - z0) * (i + 0.5f) / float(lengthSteps);
    Vec3 c = centre(z);
    for (int k = 0; k <= segments; ++k) {
      int j = k, jn = k == segments ? 0 : k + 1;  // the last quad is the seam strip
      uint32_t a = idx[i * row + j], b = idx[i * row + jn], cc = idx[(i + 1) * row + jn],
               d = idx[(i + 1) * row + j];
      Vec3 mid = Centroid(m, a, b, cc);
      // Points from the triangle to the centre line at the same z, so the walls face inward.
      Vec3 in = Vec3{c.x, c.y, mid.z} - mid;
      OrientedTri(m, a, b, cc, in, surface);
      OrientedTri(m, a, cc, d, in, surface);
    }
  }
}

void AddHeightField(Mesh& m, float x0, float x1, float z0, float z1, int nx, int nz,
                    const std::function<float(float, float)>& height, int surface) {
  uint32_t base = uint32_t(m.points.size());
  for (int i = 0; i <= nz; ++i)
    for (int j = 0; j <= nx; ++j) {
      float x = x0 + (x1 - x0) * j / nx, z = z0 + (z1 - z0) * i / nz;
      m.Point({x, height(x, z), z});
    }
  for (int i = 0; i < nz; ++i)
    for (int j = 0; j < nx; ++j) {
      // a and b lie on row i; d is above a on row i + 1, and c is diagonal from a.
      uint32_t a = base + i * (nx + 1) + j, b = a + 1, c = a + nx + 2, d = a + nx + 1;
      OrientedTri(m, a, b, c, {0, 1, 0}, surface);
      OrientedTri(m, a, c, d, {0, 1, 0}, surface);
    }
}

void AddPanel(Mesh& m, float width, float height, int nx, int ny, int surface,
              const std::function<float(float, float)>& depth) {
  uint32_t base = uint32_t(m.points.size());
  for (int i = 0; i <= ny; ++i)
    for (int j = 0; j <= nx; ++j) {
      // The panel is centred on the origin; depth only moves points along z.
      float x = -width / 2 + width * j / nx, y = -height / 2 + height * i / ny;
      m.Point({x, y, depth ? depth(x, y) : 0.0f});
    }
  for (int i = 0; i < ny; ++i)
    for (int j = 0; j < nx; ++j) {
      uint32_t a = base + i * (nx + 1) + j, b = a + 1, c = a + nx + 2, d = a + nx + 1;
      // Always wound for -z, whatever the depth does, so a morph target of the
      // same panel keeps its triangles in the same order.
      m.Tri(a, d, c, surface);
      m.Tri(a, c, b, surface);
    }
}

void AddCrystal(Mesh& m, const Placement& at, float radius, float height, int sides, int surface) {
  // A double pyramid: two apexes on y at plus and minus height / 2, joined to an equator ring of
  // sides points.
  uint32_t top = m.Point(at.Apply({0, height / 2, 0}));
  uint32_t bottom = m.Point(at.Apply({0, -height / 2, 0}));
  std::vector<uint32_t> ring;
  for (int i = 0; i < sides; ++i) {
    float a = 2 * kPi * i / sides;
    ring.push_back(m.Point(at.Apply({radius * std::cos(a), 0, radius * std::sin(a)})));
  }
  Vec3 centre = at.Apply({0, 0, 0});
  for (int i = 0; i < sides; ++i) {
    ConvexTri(m, top, ring[i], ring[(i + 1) % sides], centre, false, surface);
    ConvexTri(m, bottom, ring[i], ring[(i + 1) % sides], centre, false, surface);
  }
}

void AddCurveTube(Mesh& m, const std::function<Vec3(float)>& curve,
                  const std::function<float(float)>& radius, int steps, int sides, int surface) {
  std::vector<uint32_t> idx;
  std::vector<Vec3> centres;
  for (int i = 0; i <= steps; ++i) {
    float s = float(i) / steps;
    Vec3 c = curve(s);
    // The tangent comes from a central difference, clamped at both ends of the curve to [0, 1].
    Vec3 t = Normalized(curve(std::min(1.0f, s + 0.001f)) - curve(std::max(0.0f, s - 0.001f)));
    Vec3 side = Cross({0, 1, 0}, t);
    // A vertical tangent makes the cross with y zero, so x is used instead. For t = (0, 0, 1),
    // side is (1, 0, 0) and up is (0, 1, 0).
    if (Length(side) < 1e-3f) side = Cross({1, 0, 0}, t);
    side = Normalized(side);
    Vec3 up = Cross(t, side);
    float r = radius(s);
    centres.push_back(c);
    for (int j = 0; j < sides; ++j) {
      float a = 2 * kPi * j / sides;
      idx.push_back(m.Point(c + side * (r * std::cos(a)) + up * (r * std::sin(a))));
    }
  }
  for (int i = 0; i < steps; ++i)
    for (int j = 0; j < sides; ++j) {
      uint32_t a = idx[i * sides + j], b = idx[i * sides + (j + 1) % sides];
      uint32_t c = idx[(i + 1) * sides + (j + 1) % sides], d = idx[(i + 1) * sides + j];
      // The midpoint of the two ring centres is the reference the band faces away from.
      Vec3 axis = (centres[i] + centres[i + 1]) * 0.5f;
      ConvexTri(m, a, b, c, axis, false, surface);
      ConvexTri(m, a, c, d, axis, false, surface);
    }
  // End caps as fans around their centre points.
  for (int end = 0; end < 2; ++end) {
    int i = end ? steps : 0;
    uint32_t hub = m.Point(centres[i]);
    // Each cap faces outward along the last segment of the tube.
    Vec3 out = end ? centres[steps] - centres[steps - 1] : centres[0] - centres[1];
    for (int j = 0; j < sides; ++j)
      OrientedTri(m, hub, idx[i * sides + j], idx[i * sides + (j + 1) % sides], out, surface);
  }
}

void AddColumn(Mesh& m, Vec3 base, float radius, float height, int sides, int surface) {
  std::vector<uint32_t> lo, hi;
  for (int j = 0; j < sides; ++j) {
    float a = 2 * kPi * j / sides;
    lo.push_back(m.Point(base + Vec3{radius * std::cos(a), 0, radius * std::sin(a)}));
    hi.push_back(m.Point(base + Vec3{radius * std::cos(a), height, radius * std::sin(a)}));
  }
  uint32_t bottom = m.Point(base), top = m.Point(base + Vec3{0, height, 0});
  // The side quads face away from mid-height; the caps use fixed up and down directions.
  Vec3 centre = base + Vec3{0, height / 2, 0};
  for (int j = 0; j < sides; ++j) {
    int k = (j + 1) % sides;
    ConvexTri(m, lo[j], lo[k], hi[k], centre, false, surface);
    ConvexTri(m, lo[j], hi[k], hi[j], centre, false, surface);
    OrientedTri(m, top, hi[j], hi[k], {0, 1, 0}, surface);
    OrientedTri(m, bottom, lo[j], lo[k], {0, -1, 0}, surface);
  }
}
