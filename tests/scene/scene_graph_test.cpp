// Scene graph: node evaluation order, parents and targets, scale flags,
// visibility, morphing and the per-frame envelopes.

#include "engine/render/scene_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/scene.h"

namespace {

// A scene built by hand: objects, one light and a camera at the origin
// looking along +z, each with a still motion.
class SceneGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_.resize(4);
    std::memset(objects_.data(), 0, objects_.size() * sizeof(SceneObject));
    std::memset(&light_, 0, sizeof light_);
    scene_.objects = objects_.data();
    scene_.objectCount = static_cast<int32_t>(objects_.size());
    scene_.lights = &light_;
    scene_.lightCount = 1;
    for (SceneObject& object : objects_) object.node.motion = Still();
    light_.node.motion = Still();
    scene_.camera.node.motion = Still();
    scene_.camera.near = 1;
    scene_.camera.far = 100;
    scene_.camera.zoom = 1;
  }

  // A one-key nine-channel motion; keys live as long as the test.
  Motion Still(float x = 0, float y = 0, float z = 0, float h = 0, float p = 0, float b = 0,
               float sx = 1, float sy = 1, float sz = 1) {
    keys_.push_back({0, 0, 0, 0, 0, x, y, z, h, p, b, sx, sy, sz});
    return {14, 1, kEndBehaviorStop, keys_.back().data()};
  }
  // A two-key envelope from (0, a) to (10, b), linear.
  Motion Ramp(float a, float b) {
    keys_.push_back({0, 0, 0, 0, 0, a, 10, 1, 0, 0, 0, b, 0, 0});
    return {6, 2, kEndBehaviorStop, keys_.back().data()};
  }

  static Vector3 Translation(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

  std::deque<std::vector<float>> keys_;
  std::vector<SceneObject> objects_;
  SceneLight light_;
  Scene scene_{};
};

TEST_F(SceneGraphTest, ChildBeforeItsParentUsesTheParentsMatrix) {
  objects_[0].node.motion = Still(1, 0, 0);
  objects_[0].node.parent = &objects_[1].node;
  objects_[1].node.motion = Still(5, 0, 0, 90);
  EvaluateScene(&scene_, 0);
  const Vector3 child = Translation(objects_[0].node.world);
  EXPECT_NEAR(child.x, 5.0f, 1e-5f);
  EXPECT_NEAR(child.z, -1.0f, 1e-5f);  // the parent's heading of 90° turns +x toward -z
  // The parent's own turn did not evaluate it a second time on top of itself.
  EXPECT_NEAR(Translation(objects_[1].node.world).x, 5.0f, 1e-5f);
  EXPECT_TRUE(objects_[1].node.flags & kNodeEvaluated);
}

TEST_F(SceneGraphTest, CameraAimedAtAnObjectLooksAtIt) {
  objects_[2].node.motion = Still(10, 10, 10);
  scene_.camera.node.motion = Still(0, 0, 0);
  scene_.camera.node.target = &objects_[2].node;
  EvaluateScene(&scene_, 0);
  Vector3 inView;
  const Vector3 position = Translation(objects_[2].node.world);
  TransformPoint(&inView, &scene_.camera.view, &position);
  EXPECT_NEAR(inView.x, 0.0f, 1e-4f);
  EXPECT_NEAR(inView.y, 0.0f, 1e-4f);
  EXPECT_NEAR(inView.z, std::sqrt(300.0f), 1e-3f);
}

TEST_F(SceneGraphTest, TargetKeepsTheOrientationAndParentCarriesOnlyPosition) {
  objects_[0].node.motion = Still(1, 2, 3);
  objects_[0].node.parent = &objects_[1].node;
  objects_[0].node.target = &objects_[2].node;
  objects_[1].node.motion = Still(10, 0, 0, 90, 0, 0, 2, 2, 2);  // turned and scaled
  objects_[2].node.motion = Still(100, 4, 3);
  EvaluateScene(&scene_, 0);
  const Matrix4& world = objects_[0].node.world;
  // Position: own translation scaled per axis by the parent's axis lengths, plus the parent's
  // translation.
  EXPECT_NEAR(world.m[3][0], 12.0f, 1e-4f);
  EXPECT_NEAR(world.m[3][1], 4.0f, 1e-4f);
  EXPECT_NEAR(world.m[3][2], 6.0f, 1e-4f);
  // Orientation: +z toward the target, whatever the parent's heading; no parent scale. The
  // aim is taken from the item's point under the parent's whole matrix: (16, 4, -2).
  const Vector3 eye = {16, 4, -2};
  EXPECT_NEAR(world.m[2][0], (100 - eye.x) / std::hypot(100 - eye.x, 4 - eye.y, 3 - eye.z), 1e-4f);
  EXPECT_NEAR(world.m[2][1], 0.0f, 1e-4f);
  EXPECT_TRUE(objects_[0].node.flags & kNodeScaled);  // inherited
}

TEST_F(SceneGraphTest, ScaleFlags) {
  struct Case {
    float sx, sy, sz;
    uint32_t flags;
  };
  const Case cases[] = {{2, 2, 2, kNodeScaled},
                        {1, 1, 1.5f, kNodeNonUniformScale},
                        {1.0000005f, 1.0000005f, 1.0000005f, 0},
                        {1, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sx);
    objects_[0].node.motion = Still(0, 0, 0, 0, 0, 0, c.sx, c.sy, c.sz);
    EvaluateScene(&scene_, 0);
    EXPECT_EQ(objects_[0].node.flags & (kNodeScaled | kNodeNonUniformScale), c.flags);
  }
}

TEST_F(SceneGraphTest, VisibilityOfBoxesAgainstTheFrustum) {
  struct Case {
    const char* name;
    Vector3 position;
    float half;
    bool visible;
  };
  const Case cases[] = {
      {"in front", {0, 0, 10}, 1, true},
      {"behind the camera", {0, 0, -10}, 1, false},
      {"straddling the near plane", {0, 0, 1}, 0.5f, true},
      {"covering the whole frustum", {0, 0, 0}, 1000, true},
      {"far off to the left", {-100, 0, 10}, 1, false},
      {"beyond the far plane", {0, 0, 200}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& box = objects_[0];
    for (int i = 0; i < 8; ++i) {
      SetVector((i & 1) ? c.half : -c.half, (i & 2) ? c.half : -c.half, (i & 4) ? c.half : -c.half,
                &box.corners[i]);
    }
    box.node.motion = Still(c.position.x, c.position.y, c.position.z);
    EvaluateScene(&scene_, 0);
    EXPECT_EQ(IsObjectVisible(&scene_, &box), c.visible);
    EXPECT_TRUE(box.flags & kObjectWorldViewCurrent);
    EXPECT_TRUE(box.flags & kObjectWorldViewProjectionCurrent);
  }
}

TEST(OutcodesTest, EachPlaneHasItsBit) {
  const Vector4 points[] = {{0, 0, 0.5f, 1}, {-1, 0, 0.5f, 1}, {2, 0, 0.5f, 1}, {0, -1, 0.5f, 1},
                            {0, 2, 0.5f, 1}, {0, 0, 0, 1},     {0, 0, 2, 1},    {-2, -2, -1, 1}};
  const uint8_t expected[] = {
      0,           kOutcodeLeft, kOutcodeRight, kOutcodeBottom,
      kOutcodeTop, kOutcodeNear, kOutcodeFar,   kOutcodeLeft | kOutcodeBottom | kOutcodeNear};
  uint8_t codes[8];
  ComputeOutcodes(points, codes, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(codes[i], expected[i]) << i;
}

// Morph chains of one-vertex objects: object 0 → 1 → 2 with x = 0, 10, 20.
class MorphTest : public SceneGraphTest {
 protected:
  void SetUp() override {
    SceneGraphTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      base_[i] = {};
      base_[i].x = 10.0f * i;
      base_[i].u2 = 7;
      groups_[i] = {nullptr, 1, &base_[i], &base_[i], 0, nullptr, nullptr};
      objects_[i].groups = &groups_[i];
      objects_[i].groupCount = 1;
    }
    working_ = base_[0];
    groups_[0].workingVertices = &working_;
    objects_[0].flags = kObjectMorphing;
    objects_[0].morphTarget = &objects_[1];
  }
  float Morph(float amount) {
    MorphObject(&objects_[0], amount);
    return working_.x;
  }

  MeshVertex base_[3];
  MeshVertex working_;
  SurfaceGroup groups_[3];
};

TEST_F(MorphTest, BlendsAlongTheChain) {
  EXPECT_FLOAT_EQ(Morph(0.5f), 5.0f);
  objects_[1].flags = kObjectMorphing;
  objects_[1].morphTarget = &objects_[2];
  objects_[1].morphAmount = 0.4f;
  objects_[0].flags |= kObjectSingleMorphEnvelope;
  EXPECT_FLOAT_EQ(Morph(1.7f), 17.0f);  // 70 % of the way from the first target to the second
  EXPECT_FLOAT_EQ(Morph(3.0f), 20.0f);  // past the end of the chain: exactly its last object
  objects_[0].flags &= ~kObjectSingleMorphEnvelope;
  EXPECT_FLOAT_EQ(Morph(1.2f), 14.0f);  // the link's own amount, 0.4
}

TEST_F(MorphTest, ZeroKeepsTheLastBlendAndNegativeGivesTheBase) {
  EXPECT_FLOAT_EQ(Morph(0.5f), 5.0f);
  EXPECT_FLOAT_EQ(Morph(0.0f), 5.0f);
  EXPECT_FLOAT_EQ(Morph(-1.0f), 0.0f);
  working_.u2 = 3;
  Morph(0.5f);
  EXPECT_EQ(working_.u2, 3.0f);  // second texture coordinates are the renderer's
}

TEST_F(MorphTest, EvaluateSceneDrivesEnvelopesIntoTheirFields) {
  objects_[0].flags |= kObjectMorphEnvelope | kObjectDissolveEnvelope;
  objects_[0].morphEnvelope = Ramp(0, 1);
  objects_[0].dissolveEnvelope = Ramp(1, 0);
  scene_.sceneFlags = kSceneAmbientEnvelope;
  scene_.ambientColor = 0x00FFFFFF;
  scene_.ambientEnvelope = Ramp(0, 1);
  light_.flags = kLightIntensityEnvelope | kLightRangeEnvelope;
  light_.intensityEnvelope = Ramp(1, 0);
  light_.rangeEnvelope = Ramp(0, 50);
  scene_.camera.flags = kCameraZoomEnvelope;
  scene_.camera.zoomEnvelope = Ramp(1, 3);
  scene_.fogFlags = kFogStartEnvelope;  // fog off: the envelope is not evaluated
  scene_.fogStart = 42;
  scene_.fogStartEnvelope = Ramp(0, 1);

  EvaluateScene(&scene_, 5);
  EXPECT_FLOAT_EQ(objects_[0].morphAmount, 0.5f);
  EXPECT_FLOAT_EQ(working_.x, 5.0f);
  EXPECT_FLOAT_EQ(objects_[0].dissolve, 0.5f);
  EXPECT_FLOAT_EQ(scene_.ambientIntensity, 0.5f);
  EXPECT_FLOAT_EQ(scene_.ambientValue[0], 0.5f);
  EXPECT_FLOAT_EQ(light_.range, 25.0f);
  EXPECT_TRUE(light_.flags & kLightOn);
  EXPECT_FLOAT_EQ(scene_.camera.zoom, 2.0f);
  EXPECT_FLOAT_EQ(scene_.camera.projection.m[1][1], 2.0f);
  EXPECT_EQ(scene_.fogStart, 42.0f);

  EvaluateScene(&scene_, 10);
  EXPECT_FALSE(light_.flags & kLightOn);
  scene_.fogFlags |= kFogOn;
  EvaluateScene(&scene_, 10);
  EXPECT_FLOAT_EQ(scene_.fogStart, 1.0f);
}

}  // namespace
