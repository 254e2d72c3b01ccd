#pragma once
// Procedural shapes added into a Mesh. Every shape orients its triangles by
// an outward hint, so callers never count windings; `inward` turns a closed
// shape into a room seen from inside (sky domes, tunnels, backdrops).
//
// Shapes that carry cylindrical or spherical texture layers are built with a
// doubled seam: the points on the seam exist twice, a hair apart, one with
// u = 0 and one with u = 1, so that no triangle wraps across the whole image.
// A strip of hair-thin triangles joins the two copies, so the surface stays
// closed and no pixel shows through the seam.

#include <functional>

#include "tools/contentgen/geometry.h"

// Rotation by heading (about y), pitch (about x), bank (about z), in radians,
// applied bank first, like the scene files; then translation.
struct Placement {
  Vec3 position{0, 0, 0};
  float heading = 0, pitch = 0, bank = 0;
  Vec3 scale{1, 1, 1};
  Vec3 Apply(Vec3 p) const;
};

// Adds a triangle a-b-c facing along `outward`.
void OrientedTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward, int surface);

void AddBox(Mesh& m, const Placement& at, Vec3 half, int surface, bool inward = false);

// Sphere about the y axis; rings between the poles. With `bottomCap` false the
// lowest ring stays open (a dome); the caps are fans on surface `capSurface`
// (-1: the sphere's own surface).
void AddSphere(Mesh& m, Vec3 centre, float radius, int segments, int rings, int surface,
               bool inward = false, int capSurface = -1);

// Torus about the z axis (before placement): major radius R, tube radius r.
void AddTorus(Mesh& m, const Placement& at, float R, float r, int segments, int sides, int surface);

// A tube along z from z0 to z1, seen from inside. radius(z, u) and centre(z)
// shape it; u runs around once (seam doubled for a cylindrical z layer).
void AddTunnel(Mesh& m, float z0, float z1, int lengthSteps, int segments,
               const std::function<float(float z, float u)>& radius,
               const std::function<Vec3(float z)>& centre, int surface);

// Height field over x and z, facing up: nx by nz cells over [x0,x1] x [z0,z1].
void AddHeightField(Mesh& m, float x0, float x1, float z0, float z1, int nx, int nz,
                    const std::function<float(float x, float z)>& height, int surface);

// A flat grid in the xy plane facing -z (towards a camera in front of it),
// nx by ny cells, centred on the origin; depth(x, y) pushes points along z.
void AddPanel(Mesh& m, float width, float height, int nx, int ny, int surface,
              const std::function<float(float x, float y)>& depth = nullptr);

// A double pyramid (crystal) of `sides` sides along y.
void AddCrystal(Mesh& m, const Placement& at, float radius, float height, int sides, int surface);

// A closed tube following a curve c(s), s from 0 to 1, radius r(s).
void AddCurveTube(Mesh& m, const std::function<Vec3(float s)>& curve,
                  const std::function<float(float s)>& radius, int steps, int sides, int surface);

// A cylinder along y from y0 to y1 with closed ends.
void AddColumn(Mesh& m, Vec3 base, float radius, float height, int sides, int surface);
