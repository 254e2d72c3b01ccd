// The scene renderer, drawn headless and read back.
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/render/overlays.h"
#include "engine/render/scene_graph.h"
#include "engine/scene/group_cells.h"
#include "tests/render/test_scene.h"
#include "tests/support/display_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

class RendererTest : public DisplayTest {
 protected:
  void SetUp() override { BringUp(); }

  // Fills the back buffer with a colour, outside any scene.
  void Prefill(uint32_t color) {
    EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
  }

  // Uploads, records materials, renders at `time` and reads the frame back.
  void Render(TestScene& test, float time = 0.0f) {
    UploadTextures(&test.scene);
    SetupMaterials(&test.scene);
    RenderScene(&test.scene, time);
    EngineDevice->EndScene();
    ReadBack();
  }
};

TEST_F(RendererTest, SceneWithoutLoadedFlagDrawsNothingAndBeginsNoScene) {
  TestScene test;
  test.scene.flags = 0;
  test.scene.backdropColor = kBlue;
  Prefill(kRed);
  RenderScene(&test.scene, 0);
  EXPECT_EQ(EngineDevice->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  ReadBack();
  EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), 255, 0, 0));
}

struct ClearCase {
  const char* name;
  uint32_t dontClear;
  uint32_t fogFlags;
  Rgba expected;
};

TEST_F(RendererTest, ClearsByVDontClearAndFog) {
  const ClearCase cases[] = {
      {"depth only keeps the old frame", 1, 0, {255, 0, 0, 0}},
      {"backdrop without fog", 0, 0, {0, 0, 255, 0}},
      {"fog colour with fog on", 0, kFogOn | (1u << 1), {0, 255, 0, 0}},
      {"backdrop with BackdropFog", 0, kFogOn | (1u << 1) | kFogBackdrop, {0, 0, 255, 0}},
  };
  for (const ClearCase& c : cases) {
    TestScene test;
    test.scene.backdropColor = kBlue;
    test.scene.fogColor = kGreen;
    test.scene.fogFlags = c.fogFlags;
    test.scene.fogEnd = 100.0f;
    RenderSettings.VDontClear = c.dontClear;
    Prefill(kRed);
    Render(test);
    EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), c.expected.r, c.expected.g, c.expected.b)) << c.name;
  }
}

TEST_F(RendererTest, PacksTheAmbientLightAndTruncates) {
  struct {
    uint32_t color;
    float intensity;
    DWORD expected;
  } cases[] = {
      {0xC86432, 0.5f, 0xFF643219},  // (200, 100, 50) at half intensity
      {0xFFFFFF, 0.5f, 0xFF7F7F7F},  // 127.5 truncated
      {0xFFFFFF, 3.0f, 0xFFFFFFFF},  // held to full per channel, never spilling over
  };
  for (const auto& c : cases) {
    TestScene test;
    test.scene.ambientColor = c.color;
    test.scene.ambientIntensity = c.intensity;
    ColorToValue(c.color, c.intensity, test.scene.ambientValue);
    Render(test);
    DWORD ambient = 0;
    EngineDevice->GetRenderState(D3DRENDERSTATE_AMBIENT, &ambient);
    EXPECT_EQ(ambient, c.expected) << std::hex << c.color << " x " << c.intensity;
  }
}

struct LightCase {
  const char* name;
  uint32_t type;
  uint32_t flags;
  float z;  // light position along z (the quad is at z = 5)
  float range;
  uint32_t noLights;
  int expected;  // grey level of the lit quad's centre
};

TEST_F(RendererTest, LightsByTypeFalloffAndNoLights) {
  const LightCase cases[] = {
      {"distant along +z", kLightDistant, 0, 0, 0, 0, 255},
      {"NoLights leaves the ambient only", kLightDistant, 0, 0, 0, 1, 0},
      {"spot lights are switched off", kLightSpot, 0, -1000, 0, 0, 0},
      {"point without falloff reaches everything", kLightPoint, 0, -1000, 10, 0, 255},
      {"point with falloff stops at its range", kLightPoint, kLightFalloff, -1000, 500, 0, 0},
      {"point with falloff inside its range does not fade", kLightPoint, kLightFalloff, -1000, 2000,
       0, 255},
      {"no diffuse", kLightDistant, kLightNoDiffuse, 0, 0, 0, 0},
  };
  for (const LightCase& c : cases) {
    TestScene test;
    test.AddQuad(test.AddSurface("white", kWhite), 0, 0, 5, 1, 1);
    SceneLight* light = test.AddLight(c.type, kWhite, 1.0f);
    test.SetMotion(&light->node, 0, 0, c.z);
    light->flags = c.flags;
    light->range = c.range;
    RenderSettings.NoLights = c.noLights;
    Render(test);
    EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), c.expected, c.expected, c.expected)) << c.name;
  }
}

TEST_F(RendererTest, UsesTheFirst32LightsAndDisablesTheRestEveryFrame) {
  for (int bright : {31, 32}) {  // the one white light at slot 31 counts, at slot 32 not
    TestScene test;
    test.AddQuad(test.AddSurface("white", kWhite), 0, 0, 5, 1, 1);
    for (int i = 0; i <= bright; ++i) test.AddLight(kLightDistant, i == bright ? kWhite : 0, 1.0f);
    Render(test);
    const int expected = bright < 32 ? 255 : 0;
    EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), expected, expected, expected)) << bright;
  }
  TestScene three;
  for (int i = 0; i < 3; ++i) three.AddLight(kLightDistant, kWhite, 1.0f);
  Render(three);
  for (DWORD slot = 0; slot < 32; ++slot) {
    BOOL enabled = FALSE;
    EngineDevice->GetLightEnable(slot, &enabled);
    EXPECT_EQ(enabled != FALSE, slot < 3) << "slot " << slot;
  }
}

TEST_F(RendererTest, SpecularFollowsNoSpecular) {
  for (uint32_t noSpecular : {0u, 1u}) {
    RenderSettings.NoSpecular = noSpecular;
    TestScene test;
    Render(test);
    DWORD enabled = 2;
    EngineDevice->GetRenderState(D3DRENDERSTATE_SPECULARENABLE, &enabled);
    EXPECT_EQ(enabled, noSpecular ? DWORD{FALSE} : DWORD{TRUE});
  }
}

TEST_F(RendererTest, DrawsOpaqueThenBlendedSurfaces) {
  struct {
    const char* name;
    float transparency;
    uint32_t extraFlags;
    Rgba expected;
  } cases[] = {
      {"half transparent over opaque", 0.5f, 0, {127, 127, 0, 0}},
      {"additive with transparency 0", 0.0f, kSurfaceAdditive, {255, 255, 0, 0}},
  };
  for (const auto& c : cases) {
    TestScene test;
    // Listed first and nearer: a single pass in list order would let the
    // opaque quad behind overwrite it.
    Surface* front = test.AddGlowSurface("front", kGreen);
    front->transparency = c.transparency;
    front->flags |= c.extraFlags;
    test.AddQuad(front, 0, 0, 5, 1, 1);
    test.AddQuad(test.AddGlowSurface("back", kRed), 0, 0, 10, 4, 4);
    Render(test);
    EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), c.expected.r, c.expected.g, c.expected.b)) << c.name;
  }
}

TEST_F(RendererTest, DissolveIsASwitch) {
  for (float dissolve : {1.0f, 1.5f, 0.99f}) {
    TestScene test;
    test.scene.backdropColor = kBlue;
    RenderSettings.VDontClear = 0;
    test.AddQuad(test.AddGlowSurface("red", kRed), 0, 0, 5, 1, 1)->dissolve = dissolve;
    Render(test);
    if (dissolve >= 1.0f) {
      EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), 0, 0, 255)) << dissolve;
    } else {
      EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), 255, 0, 0)) << dissolve;
    }
  }
}

TEST_F(RendererTest, UnaffectedByFogObjectsAndTheNextFoggedOne) {
  TestScene test;
  test.scene.fogFlags = kFogOn | (1u << 1);  // linear
  test.scene.fogColor = kBlue;
  test.scene.fogStart = 0.0f;
  test.scene.fogEnd = 1.0f;  // everything at z = 5 is fully fogged
  Surface* white = test.AddGlowSurface("white", kWhite);
  test.AddQuad(white, -1, 0, 5, 0.5f, 1)->flags |= kObjectUnaffectedByFog;
  test.AddQuad(white, 1, 0, 5, 0.5f, 1);
  Render(test);
  // x = -1 and 1 at z = 5 land at 0.5 -+ 0.75 / 5 / 2 of the width.
  EXPECT_TRUE(NearColor(PixelAt(0.425f, 0.5f), 255, 255, 255));
  EXPECT_TRUE(NearColor(PixelAt(0.575f, 0.5f), 0, 0, 255));
}

TEST_F(RendererTest, ScrollsTextureLayersByVelocityOverSize) {
  RenderSettings.FilterMethod = 1;  // nearest point: no blending across the halves
  RenderSettings.UseMipMaps = 0;
  // size 2 in x, velocity 0.5 in x on the y axis: one repeat every 4 frames.
  struct {
    float time;
    bool swapped;
  } cases[] = {{0.0f, false}, {2.0f, true}, {4.0f, false}, {6.0f, true}};
  for (const auto& c : cases) {
    TestScene test;
    TextureEntry* picture = test.AddTexture(
        "halves", 64, 64, [](uint32_t x, uint32_t) { return x < 32 ? kRed : kGreen; });
    Surface* surface = test.AddGlowSurface("scrolling", kWhite);
    surface->flags |= kSurfaceColorTexture;
    surface->colorTexture.image = picture;
    TextureMapping& mapping = surface->colorTexture.mapping;
    mapping.axis = kAxisY;
    mapping.wrapU = mapping.wrapV = 2;
    mapping.size = {2, 1, 1};
    mapping.velocity = {0.5f, 0, 0};
    test.AddQuad(surface, 0, 0, 2, 2.7f, 2.1f);  // just wider than the screen at z = 2
    Render(test, c.time);
    const Rgba left = PixelAt(0.25f, 0.5f), right = PixelAt(0.75f, 0.5f);
    if (c.swapped) {
      EXPECT_TRUE(NearColor(left, 0, 255, 0)) << "time " << c.time;
      EXPECT_TRUE(NearColor(right, 255, 0, 0)) << "time " << c.time;
    } else {
      EXPECT_TRUE(NearColor(left, 255, 0, 0)) << "time " << c.time;
      EXPECT_TRUE(NearColor(right, 0, 255, 0)) << "time " << c.time;
    }
  }
}

// A textured, lit floor reaching behind the camera, seen from above it.
class FloorTest : public RendererTest {
 protected:
  SceneObject* floor = nullptr;

  void Build(TestScene& test) {
    TextureEntry* checker = test.AddTexture("checker", 16, 16, [](uint32_t x, uint32_t y) {
      return ((x / 4 + y / 4) % 2) ? kWhite : 0x3060C0u;
    });
    Surface* ground = test.AddSurface("ground", kWhite);
    ground->flags |= kSurfaceColorTexture | kSurfaceDoubleSided;
    ground->colorTexture.image = checker;
    ground->colorTexture.mapping.wrapU = ground->colorTexture.mapping.wrapV = 2;
    test.AddLight(kLightDistant, kWhite, 1.0f);
    test.SetMotion(&test.scene.lights[0].node, 0, 0, 0, 30, 60, 0);
    test.scene.ambientValue[0] = test.scene.ambientValue[1] = test.scene.ambientValue[2] = 0.2f;
    // 64 x 64 quads, 8192 triangles: eight or more cells.
    floor = test.AddFloor(ground, 64, 50, -2);
    test.SetMotion(&test.scene.camera.node, 3, 0, -4, 20, 15, 5);
    RenderSettings.VDontClear = 0;
    test.scene.backdropColor = kBlue;
  }

  // Renders and answers the draws it took.
  uint64_t RenderCounted(TestScene& test) {
    UploadTextures(&test.scene);
    SetupMaterials(&test.scene);
    const uint64_t before = GfxGetCounters().draws;
    RenderScene(&test.scene, 0);
    const uint64_t draws = GfxGetCounters().draws - before;
    EngineDevice->EndScene();
    ReadBack();
    return draws;
  }
};

TEST_F(FloorTest, CellsInViewDrawTheSamePictureAsTheWholeGroup) {
  TestScene test;
  Build(test);
  SurfaceGroup* group = &floor->groups[0];
  RenderCounted(test);
  const std::vector<uint8_t> whole = pixels_;

  ASSERT_EQ(BuildGroupCells(group), 0);
  int leaves = 0;
  for (int n = 0; n < group->cells->nodeCount; ++n) leaves += group->cells->nodes[n].low < 0;
  const uint64_t draws = RenderCounted(test);
  FreeGroupCells(group);

  // Behind the camera and off to the sides, cells are left out.
  EXPECT_GE(draws, 1u);
  EXPECT_LT(draws, static_cast<uint64_t>(leaves));
  ASSERT_EQ(pixels_.size(), whole.size());
  size_t differing = 0;
  for (size_t i = 0; i < whole.size(); ++i) differing += pixels_[i] != whole[i];
  EXPECT_EQ(differing, 0u);
  // The floor is in the picture: the lower half is not the backdrop.
  EXPECT_FALSE(NearColor(PixelAt(0.5f, 0.9f), 0, 0, 255));
}

TEST_F(FloorTest, NothingOfAGroupOutOfViewIsDrawn) {
  TestScene test;
  Build(test);
  // Behind the floor's near edge, looking up and away from it; the object's
  // box, given taller than the floor, stays in view.
  test.SetMotion(&test.scene.camera.node, 0, 0, -60, 0, -60, 0);
  for (int c = 0; c < 8; ++c) floor->corners[c].y = (c & 2) ? 100.0f : -2.0f;
  SurfaceGroup* group = &floor->groups[0];
  ASSERT_EQ(BuildGroupCells(group), 0);
  EvaluateScene(&test.scene, 0);
  ASSERT_TRUE(IsObjectVisible(&test.scene, floor));
  EXPECT_EQ(RenderCounted(test), 0u);
  FreeGroupCells(group);
  EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), 0, 0, 255));
}

TEST_F(RendererTest, ObjectsNearestFirstAndEnclosuresLast) {
  TestScene test;
  test.GiveDrawOrder();
  Surface* red = test.AddGlowSurface("red", kRed);
  Surface* green = test.AddGlowSurface("green", kGreen);
  Surface* glass = test.AddGlowSurface("glass", kBlue);
  glass->transparency = 0.5f;
  // Listed: the room around the camera, a far quad, a near one, a dissolved
  // one, one behind the camera.
  SceneObject* room = test.AddQuad(red, 0, 0, 40, 30, 30);
  for (int c = 0; c < 8; ++c)
    room->corners[c] = {(c & 1) ? 30.0f : -30.0f, (c & 2) ? 30.0f : -30.0f,
                        (c & 4) ? 10.0f : -50.0f};
  test.AddQuad(green, 0, 0, 20, 1, 1);
  test.AddQuad(glass, 0, 0, 5, 1, 1);
  test.AddQuad(green, 0, 0, 6, 1, 1)->dissolve = 1.0f;
  test.AddQuad(green, 0, 0, -6, 1, 1);
  EvaluateScene(&test.scene, 0);
  const int count = OrderObjectsNearestFirst(&test.scene);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(test.scene.drawOrder[0].object, 2);
  EXPECT_EQ(test.scene.drawOrder[1].object, 1);
  EXPECT_EQ(test.scene.drawOrder[2].object, 0);

  // The order does not show: the room, drawn last, stays behind the quad.
  Render(test);
  EXPECT_TRUE(NearColor(PixelAt(0.3f, 0.3f), 255, 0, 0));
  const Rgba centre = PixelAt(0.5f, 0.5f);  // the glass over green, not over the red room
  EXPECT_GT(centre.g, 100);
  EXPECT_GT(centre.b, 100);
  EXPECT_LT(centre.r, 20);
}

TEST(EnvironmentCoords, SphereMapFromViewSpaceNormals) {
  struct {
    Vector3 normal;
    uint32_t nodeFlags;
    float u, v;
  } cases[] = {
      {{0, 0, -1}, 0, 0.5f, 0.5f},  // straight at the viewer
      {{1, 0, 0}, 0, 1.0f, 0.5f},   // right
      {{0, 1, 0}, 0, 0.5f, 0.0f},   // up
      {{2, 0, 0}, 0, 1.5f, 0.5f},   // unscaled objects are not renormalised
      {{2, 0, 0}, kNodeScaled, 1.0f, 0.5f},
      {{0, 0, 0}, kNodeNonUniformScale, 0.5f, 0.5f},  // a zero length is not divided by
  };
  for (const auto& c : cases) {
    TestScene test;
    Surface* surface = test.AddSurface("chrome", kWhite);
    SceneObject* object = test.AddQuad(surface, 0, 0, 5, 1, 1);
    SetIdentity(&object->node.world);
    SetIdentity(&test.scene.camera.view);
    object->node.flags = c.nodeFlags;
    object->flags &= ~kObjectWorldViewCurrent;
    MeshVertex& vertex = object->groups[0].baseVertices[0];
    vertex.nx = c.normal.x;
    vertex.ny = c.normal.y;
    vertex.nz = c.normal.z;
    ComputeEnvironmentCoords(&test.scene, object, 0);
    EXPECT_FLOAT_EQ(vertex.u2, c.u);
    EXPECT_FLOAT_EQ(vertex.v2, c.v);
  }
}

}  // namespace
