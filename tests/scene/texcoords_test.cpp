// Generated texture coordinates and object bounds.

#include "engine/scene/texcoords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/scene/scene.h"
#include "tests/support/report_recorder.h"

namespace {

// Builds a zeroed mapping, so its centre is the origin. It sets the given type and axis, the same
// size on all three axes, and the given wrap counts.
TextureMapping Mapping(uint8_t type, uint8_t axis, float size = 2, float widthWraps = 1,
                       float heightWraps = 1) {
  TextureMapping m = {};
  m.mappingType = type;
  m.axis = axis;
  m.size = {size, size, size};
  m.widthWraps = widthWraps;
  m.heightWraps = heightWraps;
  return m;
}

struct MapCase {
  const char* name;
  TextureMapping mapping;
  Vector3 point;
  float u, v;
};

// Planar z with size 2 maps u = x / 2 + 0.5 and v = 0.5 − y / 2. For (1, 1, 0) that gives (1, 0),
// and for (−1, −1, 0) it gives (0, 1). kAxisNone behaves as z. On the y cylinder, u runs from +z
// (0) through −x (0.25) and −z (0.5) to +x (0.75), and two wraps double it. kMappingNone returns
// the wrap counts themselves.
TEST(TexCoordsTest, MappingsPlaceThePointsOfTheImage) {
  const MapCase cases[] = {
      {"planar z, top right", Mapping(kMappingPlanar, kAxisZ), {1, 1, 0}, 1.0f, 0.0f},
      {"planar z, bottom left", Mapping(kMappingPlanar, kAxisZ), {-1, -1, 0}, 0.0f, 1.0f},
      {"planar axis 0 is z", Mapping(kMappingPlanar, kAxisNone), {1, 1, 0}, 1.0f, 0.0f},
      {"planar y: +x right, +z top", Mapping(kMappingPlanar, kAxisY), {1, 5, 1}, 1.0f, 0.0f},
      {"planar x", Mapping(kMappingPlanar, kAxisX), {5, -1, 1}, 1.0f, 1.0f},
      {"cylinder y, +z", Mapping(kMappingCylindrical, kAxisY), {0, 0, 1}, 0.0f, 0.5f},
      {"cylinder y, -x", Mapping(kMappingCylindrical, kAxisY), {-1, 0, 0}, 0.25f, 0.5f},
      {"cylinder y, -z", Mapping(kMappingCylindrical, kAxisY), {0, 0, -1}, 0.5f, 0.5f},
      {"cylinder y, +x", Mapping(kMappingCylindrical, kAxisY), {1, 0, 0}, 0.75f, 0.5f},
      {"cylinder y, two wraps", Mapping(kMappingCylindrical, kAxisY, 2, 2), {-1, 0, 0}, 0.5f, 0.5f},
      {"cylinder y, height", Mapping(kMappingCylindrical, kAxisY), {0, 1, 1}, 0.0f, 0.0f},
      {"sphere y, pole", Mapping(kMappingSpherical, kAxisY), {0, 3, 0}, 0.0f, 0.0f},
      {"sphere y, equator", Mapping(kMappingSpherical, kAxisY), {-1, 0, 0}, 0.25f, 0.5f},
      {"no mapping gives the wraps", Mapping(kMappingNone, kAxisY, 2, 3, 4), {7, 8, 9}, 3.0f, 4.0f},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    float uv[2];
    MapTextureCoord(&c.point, uv, &c.mapping);
    EXPECT_NEAR(uv[0], c.u, 1e-6f);
    EXPECT_NEAR(uv[1], c.v, 1e-6f);
  }
}

// The centre is subtracted first: (11, 21) − (10, 20) = (1, 1), which maps to (1, 0) as at the
// origin.
TEST(TexCoordsTest, MappingIsAboutTheCentre) {
  TextureMapping m = Mapping(kMappingPlanar, kAxisZ);
  m.center = {10, 20, 0};
  const Vector3 point = {11, 21, 0};
  float uv[2];
  MapTextureCoord(&point, uv, &m);
  EXPECT_FLOAT_EQ(uv[0], 1.0f);
  EXPECT_FLOAT_EQ(uv[1], 0.0f);
}

// A two-group object whose first group has no vertices.
class BoundsTest : public ::testing::Test {
 protected:
  // Group 0 has zero vertices and null vertex arrays. Group 1 holds all three vertices and uses
  // the same array for base and working.
  void SetUp() override {
    std::memset(&object_, 0, sizeof object_);
    std::memset(&surface_, 0, sizeof surface_);
    std::memset(vertices_, 0, sizeof vertices_);
    SetVertex(0, 1, -2, 3);
    SetVertex(1, -1, 4, 0);
    SetVertex(2, 0.5f, 0, -5);
    groups_[0] = {&surface_, 0, nullptr, nullptr, 0, nullptr, nullptr};
    groups_[1] = {&surface_, 3, vertices_, vertices_, 1, nullptr, nullptr};
    object_.groupCount = 2;
    object_.groups = groups_;
  }
  void SetVertex(int k, float x, float y, float z) {
    vertices_[k].x = x;
    vertices_[k].y = y;
    vertices_[k].z = z;
  }

  SceneObject object_;
  Surface surface_;
  SurfaceGroup groups_[2];
  MeshVertex vertices_[3];
};

// Bounds are per-axis minima and maxima over group 1: x from −1 to 1, y from −2 to 4, z from −5 to
// 3. Corner i takes the maximum on each axis whose bit is set in i.
TEST_F(BoundsTest, BoxComesFromTheGroupsThatHaveVertices) {
  ASSERT_EQ(ComputeBounds(&object_), 0);
  EXPECT_EQ(object_.corners[0].x, -1.0f);
  EXPECT_EQ(object_.corners[0].y, -2.0f);
  EXPECT_EQ(object_.corners[0].z, -5.0f);
  EXPECT_EQ(object_.corners[7].x, 1.0f);
  EXPECT_EQ(object_.corners[7].y, 4.0f);
  EXPECT_EQ(object_.corners[7].z, 3.0f);
  EXPECT_EQ(object_.corners[5].x, 1.0f);   // bit 0: max x
  EXPECT_EQ(object_.corners[5].y, -2.0f);  // bit 1 clear: min y
  EXPECT_EQ(object_.corners[5].z, 3.0f);   // bit 2: max z
}

// With no groups, ComputeBounds fails with InvalidStructure. With only the empty group it returns
// 0 and leaves the existing corners as they were.
TEST_F(BoundsTest, NoGroupsIsInvalidAndNoVerticesLeavesTheBox) {
  ReportRecorder reports;
  object_.groupCount = 0;
  EXPECT_NE(ComputeBounds(&object_), 0);
  EXPECT_EQ(reports.code, InvalidStructure);

  object_.groupCount = 1;  // only the empty group
  object_.corners[3] = {9, 9, 9};
  EXPECT_EQ(ComputeBounds(&object_), 0);
  EXPECT_EQ(object_.corners[3].x, 9.0f);
}

// The color layer writes u and v. For vertex 0 at (1, −2, 3), that is 1 / 2 + 0.5 = 1 and 0.5 −
// (−2) / 2 = 1.5. The luminosity layer writes u2 and v2, here its wraps 7 and 8.
TEST_F(BoundsTest, EachLayerGetsItsOwnCoordinates) {
  surface_.flags = kSurfaceColorTexture | kSurfaceLuminosityTexture;
  surface_.colorTexture.mapping = Mapping(kMappingPlanar, kAxisZ, 2);
  surface_.luminosityTexture.mapping = Mapping(kMappingNone, kAxisNone, 1, 7, 8);
  GenerateTextureCoords(&object_);
  EXPECT_FLOAT_EQ(vertices_[0].u, 1.0f);
  EXPECT_FLOAT_EQ(vertices_[0].v, 1.5f);
  EXPECT_FLOAT_EQ(vertices_[0].u2, 7.0f);
  EXPECT_FLOAT_EQ(vertices_[0].v2, 8.0f);

  surface_.flags = 0;  // no layer in use: nothing is written
  vertices_[1].u = 42;
  GenerateTextureCoords(&object_);
  EXPECT_EQ(vertices_[1].u, 42.0f);
}

}  // namespace
