// The camera never enters solid geometry: at the show's frame times (every
// 1/30 s of each part) the camera's position lies outside every closed shell
// of every visible object, and above every open ground.
//
// A shell is a connected piece of an object's mesh (points at the same place
// count as one). The camera is inside a shell when a ray from it crosses the
// shell an odd number of times; a ray cast upwards also finds a camera under
// an open height field (a floor, the terrain). Enclosures that are meant to
// hold the camera (the tunnel, the sky domes, the star room) are named below.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/scene_graph.h"
#include "tests/content/show_archive.h"

namespace {

// Surfaces of the objects that enclose the camera on purpose.
const char* const kEnclosures[] = {"TunnelWall", "Sky",      "GridSky",   "StarRoom", "Space500",
                                   "BallSky",    "SssNight", "HiddenSky", "DeepSpace"};

// Surfaces named after them too (the tunnel's sections, "TunnelWall1" ...).
bool IsEnclosure(const SceneObject& object) {
  for (int g = 0; g < object.groupCount; ++g)
    for (const char* name : kEnclosures)
      if (std::strncmp(object.groups[g].surface->name, name, std::strlen(name)) == 0) return true;
  return false;
}

// One triangle of a shell, by group and first index.
struct TriangleRef {
  int group, first;
};

// An object's triangles sorted into shells, from its loaded vertices.
std::vector<std::vector<TriangleRef>> Shells(const SceneObject& object) {
  std::vector<int> base;  // first point number of each group
  int points = 0;
  for (int g = 0; g < object.groupCount; ++g)
    base.push_back(std::exchange(points, points + object.groups[g].vertexCount));
  std::vector<int> parent(points);
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int p) {
    while (parent[p] != p) p = parent[p] = parent[parent[p]];
    return p;
  };
  auto join = [&](int a, int b) { parent[root(a)] = root(b); };
  // Points at one place (a hair's tolerance) are one point.
  std::unordered_map<std::string, int> places;
  for (int g = 0; g < object.groupCount; ++g)
    for (int i = 0; i < object.groups[g].vertexCount; ++i) {
      const MeshVertex& v = object.groups[g].baseVertices[i];
      std::string key = std::to_string(std::lround(v.x * 1000)) + "," +
                        std::to_string(std::lround(v.y * 1000)) + "," +
                        std::to_string(std::lround(v.z * 1000));
      auto [it, added] = places.emplace(key, base[g] + i);
      if (!added) join(base[g] + i, it->second);
    }
  for (int g = 0; g < object.groupCount; ++g)
    for (int t = 0; t < object.groups[g].triangleCount; ++t) {
      const uint16_t* idx = &object.groups[g].indices[t * 3];
      join(base[g] + idx[0], base[g] + idx[1]);
      join(base[g] + idx[0], base[g] + idx[2]);
    }
  std::unordered_map<int, size_t> shellOf;
  std::vector<std::vector<TriangleRef>> shells;
  for (int g = 0; g < object.groupCount; ++g)
    for (int t = 0; t < object.groups[g].triangleCount; ++t) {
      int r = root(base[g] + object.groups[g].indices[t * 3]);
      auto [it, added] = shellOf.emplace(r, shells.size());
      if (added) shells.emplace_back();
      shells[it->second].push_back({g, t * 3});
    }
  return shells;
}

// How far along the ray from `o` along `d` (in lengths of `d`) it meets the
// triangle a-b-c; negative when it misses.
float HitDistance(Vector3 o, Vector3 d, const MeshVertex& a, const MeshVertex& b,
                  const MeshVertex& c) {
  float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  float p[3] = {d.y * e2[2] - d.z * e2[1], d.z * e2[0] - d.x * e2[2], d.x * e2[1] - d.y * e2[0]};
  float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (std::fabs(det) < 1e-12f) return -1;
  float s[3] = {o.x - a.x, o.y - a.y, o.z - a.z};
  float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
  if (u < 0 || u > 1) return -1;
  float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                s[0] * e1[1] - s[1] * e1[0]};
  float v = (d.x * q[0] + d.y * q[1] + d.z * q[2]) / det;
  if (v < 0 || u + v > 1) return -1;
  return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
}

// Whether the ray from `o` along `d` crosses the triangle a-b-c.
bool Crosses(Vector3 o, Vector3 d, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
  return HitDistance(o, d, a, b, c) > 0;
}

// The world-space point `p` in the object's own space at this frame.
Vector3 IntoObject(const SceneObject& object, Vector3 p) {
  Matrix4 inverse;
  InvertAffine(&inverse, &object.node.world);
  Vector3 local;
  TransformPoint(&local, &inverse, &p);
  return local;
}

class CameraClearance : public ShowArchive, public ::testing::WithParamInterface<ShowScene> {};

TEST_P(CameraClearance, CameraStaysOutsideEverySolidObject) {
  LoadedScene loaded(GetParam().member);
  ASSERT_EQ(loaded.result, 0) << loaded.reports.details;
  Scene& s = loaded.scene;
  std::vector<std::vector<std::vector<TriangleRef>>> shells(s.objectCount);
  for (int i = 0; i < s.objectCount; ++i)
    if (s.objects[i].groupCount > 0 && !IsEnclosure(s.objects[i])) shells[i] = Shells(s.objects[i]);
  // Upwards, a little off the axes so that no ray runs along an edge.
  const Vector3 up{0.0123f, 1, 0.0071f};
  int frames = int(GetParam().seconds * 30);
  for (int k = 0; k <= frames; ++k) {
    float frame = float(k) / 30 * s.framesPerSecond;
    EvaluateScene(&s, frame);
    const Matrix4& eye = s.camera.node.world;
    Vector3 camera{eye.m[3][0], eye.m[3][1], eye.m[3][2]};
    for (int i = 0; i < s.objectCount; ++i) {
      const SceneObject& object = s.objects[i];
      if (shells[i].empty() || object.dissolve >= 1) continue;
      Vector3 o = IntoObject(object, camera);
      for (size_t n = 0; n < shells[i].size(); ++n) {
        int crossings = 0;
        for (const TriangleRef& t : shells[i][n]) {
          const SurfaceGroup& g = object.groups[t.group];
          const MeshVertex* v = g.workingVertices;
          crossings += Crosses(o, up, v[g.indices[t.first]], v[g.indices[t.first + 1]],
                               v[g.indices[t.first + 2]]);
        }
        ASSERT_EQ(crossings % 2, 0)
            << "at " << float(k) / 30 << " s (frame " << frame << ") the camera (" << camera.x
            << ", " << camera.y << ", " << camera.z << ") is inside object " << i + 1
            << " (surface " << object.groups[shells[i][n][0].group].surface->name << "), shell "
            << n;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Show, CameraClearance, ::testing::ValuesIn(kScenes + 1, std::end(kScenes)),
                         SceneTestName);

// What the camera looks at. At the show's frame times a grid of rays through
// the view finds the nearest visible surface in each direction; half the
// view must never lie nearer than the scene's distance below, as when the
// camera skims a mountain flank or noses into a wall. Glows and see-through
// surfaces do not hide what is behind them and are passed through. The
// distances follow each scene's scale: the tunnel's radius is 10, the
// landscape's peaks rise 4000 over the valleys and the flight passes them
// at 2000 above.
struct ViewDistance {
  const char* member;
  float nearest;
};
const ViewDistance kViewDistances[] = {
    {"scenes\\tunnel.lws", 12},       {"scenes\\landscape.lws", 7500},
    {"scenes\\picture.lws", 30},      {"scenes\\CubeWorld.lws", 12},
    {"scenes\\500.lws", 60},          {"scenes\\balls.lws", 40},
    {"scenes\\Sss.lws", 40},          {"scenes\\hidden_world.lws", 30},
    {"scenes\\last_action.lws", 100}, {"scenes\\credits.lws", 40},
};

float ViewDistanceOf(const char* member) {
  for (const ViewDistance& v : kViewDistances)
    if (std::strcmp(v.member, member) == 0) return v.nearest;
  return -1;
}

constexpr int kRaysAcross = 16, kRaysDown = 12;

// Surfaces that hide what lies behind them.
bool Opaque(const Surface& surface) {
  return !(surface.flags & kSurfaceAdditive) && surface.transparency < 0.5f;
}

// Boxes round runs of consecutive triangles (neighbours in the meshes the
// generator writes), so that a ray tests only the runs it passes through.
struct TriangleRun {
  int group, first, count;
  float lo[3], hi[3];
};
constexpr int kRunLength = 48;

const MeshVertex* DrawnVertices(const SceneObject& object, const SurfaceGroup& group) {
  return object.morphAmount != 0.0f ? group.workingVertices : group.baseVertices;
}

std::vector<TriangleRun> Runs(const SceneObject& object) {
  std::vector<TriangleRun> runs;
  for (int g = 0; g < object.groupCount; ++g) {
    const SurfaceGroup& group = object.groups[g];
    if (!Opaque(*group.surface)) continue;
    const MeshVertex* v = DrawnVertices(object, group);
    for (int t = 0; t < group.triangleCount; t += kRunLength) {
      TriangleRun run{g,
                      t * 3,
                      std::min(kRunLength, group.triangleCount - t),
                      {1e30f, 1e30f, 1e30f},
                      {-1e30f, -1e30f, -1e30f}};
      for (int i = run.first; i < run.first + run.count * 3; ++i) {
        const MeshVertex& p = v[group.indices[i]];
        const float xyz[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k)
          run.lo[k] = std::min(run.lo[k], xyz[k]), run.hi[k] = std::max(run.hi[k], xyz[k]);
      }
      runs.push_back(run);
    }
  }
  return runs;
}

// Whether the ray meets the box before `limit`.
bool MeetsBox(const float o[3], const float inv[3], const float lo[3], const float hi[3],
              float limit) {
  float enter = 0, leave = limit;
  for (int k = 0; k < 3; ++k) {
    float a = (lo[k] - o[k]) * inv[k], b = (hi[k] - o[k]) * inv[k];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
  }
  return enter <= leave;
}

Vector3 Along(const Matrix4& m, Vector3 d) {
  return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
          d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
          d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}

class CameraView : public ShowArchive, public ::testing::WithParamInterface<ShowScene> {};

TEST_P(CameraView, NearestSurfaceNeverFillsTheView) {
  const float limit = ViewDistanceOf(GetParam().member);
  ASSERT_GT(limit, 0) << "no view distance for " << GetParam().member;
  LoadedScene loaded(GetParam().member);
  ASSERT_EQ(loaded.result, 0) << loaded.reports.details;
  Scene& s = loaded.scene;
  const int frames = int(GetParam().seconds * 30);
  int filled = 0;
  float closest = 1e30f, closestAt = 0;
  Vector3 closestCamera{};
  for (int k = 0; k <= frames; ++k) {
    const float frame = float(k) / 30 * s.framesPerSecond;
    EvaluateScene(&s, frame);
    const Matrix4& eye = s.camera.node.world;
    const Vector3 camera{eye.m[3][0], eye.m[3][1], eye.m[3][2]};
    // World directions through the centres of a grid over the screen.
    std::vector<Vector3> rays;
    for (int j = 0; j < kRaysDown; ++j)
      for (int i = 0; i < kRaysAcross; ++i) {
        const float x = (i + 0.5f) / kRaysAcross * 2 - 1, y = 1 - (j + 0.5f) / kRaysDown * 2;
        Vector3 d =
            Along(eye, {x / s.camera.projection.m[0][0], y / s.camera.projection.m[1][1], 1});
        const float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        rays.push_back({d.x / n, d.y / n, d.z / n});
      }
    std::vector<float> nearest(rays.size(), 1e30f);
    for (int i = 0; i < s.objectCount; ++i) {
      const SceneObject& object = s.objects[i];
      if (object.groupCount == 0 || object.dissolve >= 1) continue;
      const std::vector<TriangleRun> runs = Runs(object);
      if (runs.empty()) continue;
      Matrix4 inverse;
      InvertAffine(&inverse, &object.node.world);
      Vector3 o;
      TransformPoint(&o, &inverse, &camera);
      const float origin[3] = {o.x, o.y, o.z};
      for (size_t r = 0; r < rays.size(); ++r) {
        // The same parameter measures world distance along the world ray and
        // along its image in the object's space.
        const Vector3 d = Along(inverse, rays[r]);
        const float dir[3] = {d.x, d.y, d.z};
        float inv[3];
        for (int c = 0; c < 3; ++c) inv[c] = 1 / (std::fabs(dir[c]) > 1e-12f ? dir[c] : 1e-12f);
        for (const TriangleRun& run : runs) {
          if (!MeetsBox(origin, inv, run.lo, run.hi, nearest[r])) continue;
          const SurfaceGroup& g = object.groups[run.group];
          const MeshVertex* v = DrawnVertices(object, g);
          for (int t = run.first; t < run.first + run.count * 3; t += 3) {
            const float hit =
                HitDistance(o, d, v[g.indices[t]], v[g.indices[t + 1]], v[g.indices[t + 2]]);
            if (hit > 0 && hit < nearest[r]) nearest[r] = hit;
          }
        }
      }
    }
    std::vector<float> sorted = nearest;
    const size_t half = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + half, sorted.end());
    if (sorted[half] < limit) ++filled;
    if (sorted[half] < closest) {
      closest = sorted[half];
      closestAt = float(k) / 30;
      closestCamera = camera;
    }
  }
  if (closest < 1e29f)
    std::printf("[ view     ] %s: half the view at %.1f or farther (%.2f s)\n", GetParam().member,
                closest, closestAt);
  else
    std::printf("[ view     ] %s: half the view always open\n", GetParam().member);
  EXPECT_EQ(filled, 0) << filled << " frames have half the view nearer than " << limit
                       << "; the nearest at " << closestAt << " s: " << closest
                       << " from the camera (" << closestCamera.x << ", " << closestCamera.y << ", "
                       << closestCamera.z << ")";
}

INSTANTIATE_TEST_SUITE_P(Show, CameraView, ::testing::ValuesIn(kScenes + 1, std::end(kScenes)),
                         SceneTestName);

}  // namespace
