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

#include <cmath>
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
const char* const kEnclosures[] = {"TunnelWall", "Sky",     "GridSky",  "StarRoom",
                                   "Space500",   "BallSky", "SssNight", "DeepSpace"};

bool IsEnclosure(const SceneObject& object) {
  for (int g = 0; g < object.groupCount; ++g)
    for (const char* name : kEnclosures)
      if (std::strcmp(object.groups[g].surface->name, name) == 0) return true;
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
  for (int g = 0; g < object.groupCount; ++g) base.push_back(std::exchange(points, points + object.groups[g].vertexCount));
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
      std::string key = std::to_string(std::lround(v.x * 1000)) + "," + std::to_string(std::lround(v.y * 1000)) +
                        "," + std::to_string(std::lround(v.z * 1000));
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

// Whether the ray from `o` along `d` crosses the triangle a-b-c.
bool Crosses(Vector3 o, Vector3 d, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
  float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  float p[3] = {d.y * e2[2] - d.z * e2[1], d.z * e2[0] - d.x * e2[2], d.x * e2[1] - d.y * e2[0]};
  float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (std::fabs(det) < 1e-12f) return false;
  float s[3] = {o.x - a.x, o.y - a.y, o.z - a.z};
  float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
  if (u < 0 || u > 1) return false;
  float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
  float v = (d.x * q[0] + d.y * q[1] + d.z * q[2]) / det;
  if (v < 0 || u + v > 1) return false;
  return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det > 0;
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
          crossings += Crosses(o, up, v[g.indices[t.first]], v[g.indices[t.first + 1]], v[g.indices[t.first + 2]]);
        }
        ASSERT_EQ(crossings % 2, 0) << "at " << float(k) / 30 << " s (frame " << frame << ") the camera ("
                                    << camera.x << ", " << camera.y << ", " << camera.z << ") is inside object "
                                    << i + 1 << " (surface " << object.groups[shells[i][n][0].group].surface->name
                                    << "), shell " << n;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Show, CameraClearance, ::testing::ValuesIn(kScenes + 1, std::end(kScenes)),
                         SceneTestName);

}  // namespace
