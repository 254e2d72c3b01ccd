// The scene model: the surface table, colour values and the release of
// everything a scene owns.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/memory.h"
#include "engine/scene/scene.h"
#include "tests/support/report_recorder.h"

namespace {

template <typename T>
T* Allocate(int count) {
  // Blocks come from EngineAlloc, so EngineBytesInUse counts them and FreeScene can give them
  // back. The byte count is narrowed to uint32_t.
  return static_cast<T*>(EngineAlloc(static_cast<uint32_t>(count * sizeof(T))));
}

// Each key holds its channels plus kKeyHeaderFloats floats. For example, 9 channels and 4 keys
// allocate 4 × (9 + kKeyHeaderFloats) floats.
void GiveKeys(Motion* motion, int channels, int keys) {
  *motion = {channels + kKeyHeaderFloats, keys, kEndBehaviorStop,
             Allocate<float>(keys * (channels + kKeyHeaderFloats))};
}

// A scene with the two tables allocated, as LoadScene starts it.
struct TableScene {
  Scene scene = {};
  TableScene() {
    scene.surfaces = Allocate<Surface>(kSceneSurfaceCapacity);
    scene.textures = Allocate<TextureEntry>(kSceneTextureCapacity);
  }
  // FreeScene is skipped when there is no surface table, which is how a scene with nothing
  // allocated looks.
  ~TableScene() {
    if (scene.surfaces != nullptr) FreeScene(&scene);
  }
};

// A new entry starts with flags 0, and the same name returns the same pointer. Entries sit in the
// order they are added, so "wood" lands right after "Wood".
TEST(FindSurface, AddsEachNameOnceAndSharesIt) {
  TableScene t;
  Surface* wood = FindSurface(&t.scene, "Wood");
  ASSERT_NE(wood, nullptr);
  EXPECT_STREQ(wood->name, "Wood");
  EXPECT_EQ(wood->flags, 0u);
  wood->color = 0x00112233;
  // A second object naming the same surface gets the same entry.
  EXPECT_EQ(FindSurface(&t.scene, "Wood"), wood);
  EXPECT_EQ(FindSurface(&t.scene, "Wood")->color, 0x00112233u);
  // Names compare case-sensitively.
  Surface* lower = FindSurface(&t.scene, "wood");
  EXPECT_NE(lower, wood);
  EXPECT_EQ(lower, wood + 1);
  EXPECT_EQ(t.scene.surfaceCount, 2);
}

TEST(FindSurface, TableHoldsExactly128Names) {
  TableScene t;
  ReportRecorder reports;
  for (int i = 0; i < kSceneSurfaceCapacity; ++i) {
    ASSERT_NE(FindSurface(&t.scene, ("Surface " + std::to_string(i)).c_str()), nullptr) << i;
  }
  EXPECT_EQ(reports.count, 0);
  EXPECT_EQ(FindSurface(&t.scene, "Surface 77"), &t.scene.surfaces[77]);  // known names still found
  // The table takes exactly kSceneSurfaceCapacity names. The next one returns null with a single
  // StructuresOverflow report and leaves the count unchanged, while known names are still matched
  // first.
  EXPECT_EQ(FindSurface(&t.scene, "Surface 128"), nullptr);
  EXPECT_EQ(reports.count, 1);
  EXPECT_EQ(reports.code, StructuresOverflow);
  EXPECT_EQ(t.scene.surfaceCount, kSceneSurfaceCapacity);
}

TEST(FindSurface, NameOf256CharactersIsRefused) {
  TableScene t;
  ReportRecorder reports;
  // The activity text is set directly in Report, so it can be checked that the refusal leaves it
  // alone.
  std::strcpy(Report.debugText, "Loading object file 'long.lwo'");
  const std::string longest(255, 'n');
  Surface* surface = FindSurface(&t.scene, longest.c_str());
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(std::string(surface->name), longest);
  // A name of 256 characters is refused as InvalidStructure without taking a slot, so surfaceCount
  // stays 1.
  EXPECT_EQ(FindSurface(&t.scene, std::string(256, 'n').c_str()), nullptr);
  EXPECT_EQ(reports.count, 1);
  EXPECT_EQ(reports.code, InvalidStructure);
  EXPECT_STREQ(reports.debug, "Loading object file 'long.lwo'");  // texts unchanged
  EXPECT_EQ(t.scene.surfaceCount, 1);
}

TEST(ColorToValue, ScalesBlueGreenRedAlphaBytes) {
  // Bytes 255, 128, 0, 0 in memory order: blue 255, green 128.
  float out[4] = {-1, -1, -1, -1};
  // Each out[i] is a byte divided by 255 and multiplied by the scale. The bytes go in memory
  // order: blue, green, red, alpha. A zero byte gives exactly 0.
  ColorToValue(0x000080FFu, 0.5f, out);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 128.0f / 255.0f * 0.5f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(out[3], 0.0f);

  // Blue 0x60 with scale 2 gives 0x60 / 255 × 2 ≈ 0.753, and alpha 0xFF gives exactly 2.
  ColorToValue(0xFF204060u, 2.0f, out);
  EXPECT_FLOAT_EQ(out[0], 0x60 / 255.0f * 2);
  EXPECT_FLOAT_EQ(out[1], 0x40 / 255.0f * 2);
  EXPECT_FLOAT_EQ(out[2], 0x20 / 255.0f * 2);
  EXPECT_FLOAT_EQ(out[3], 2.0f);
}

// A scene shaped as the readers leave it: two objects (one morphing with its
// own working vertices, one null object), two lights with envelopes, camera
// and fog envelopes, and textures with decoded images.
void FillScene(Scene* scene) {
  scene->surfaces = Allocate<Surface>(kSceneSurfaceCapacity);
  scene->textures = Allocate<TextureEntry>(kSceneTextureCapacity);
  scene->textureCount = 2;
  scene->textures[0].image = Allocate<uint32_t>(16 * 16);
  // FreeScene has to pass over a texture whose image is null.
  scene->textures[1].image = nullptr;  // already released after upload
  Surface* surface = FindSurface(scene, "Shared");

  scene->objectCount = 2;
  scene->objects = Allocate<SceneObject>(2);
  SceneObject* mesh = &scene->objects[0];
  mesh->flags = kObjectMorphing | kObjectMorphEnvelope | kObjectDissolve | kObjectDissolveEnvelope;
  mesh->groupCount = 2;
  mesh->groups = Allocate<SurfaceGroup>(2);
  for (int g = 0; g < 2; ++g) {
    SurfaceGroup* group = &mesh->groups[g];
    group->surface = surface;
    group->vertexCount = 3;
    group->baseVertices = Allocate<MeshVertex>(3);
    // Group 0 has its own working buffer, while group 1 shares its base vertices. The byte count
    // comes back exactly only if that shared buffer is given back once.
    group->workingVertices = g == 0 ? Allocate<MeshVertex>(3) : group->baseVertices;
    group->triangleCount = 1;
    group->indices = Allocate<uint16_t>(3);
  }
  GiveKeys(&mesh->node.motion, 9, 4);
  GiveKeys(&mesh->dissolveEnvelope, 1, 2);
  GiveKeys(&mesh->morphEnvelope, 1, 3);
  // The morph target, parent and target all point into the scene's own objects, not at separate
  // blocks.
  mesh->morphTarget = &scene->objects[1];
  SceneObject* null = &scene->objects[1];
  GiveKeys(&null->node.motion, 9, 1);
  mesh->node.parent = &null->node;
  mesh->node.target = &null->node;

  scene->lightCount = 2;
  scene->lights = Allocate<SceneLight>(2);
  scene->lights[0].flags = kLightIntensityEnvelope | kLightRangeEnvelope;
  GiveKeys(&scene->lights[0].intensityEnvelope, 1, 2);
  GiveKeys(&scene->lights[0].rangeEnvelope, 1, 2);
  GiveKeys(&scene->lights[0].node.motion, 9, 2);
  GiveKeys(&scene->lights[1].node.motion, 9, 1);

  scene->sceneFlags = kSceneAmbientEnvelope;
  GiveKeys(&scene->ambientEnvelope, 1, 2);
  scene->camera.flags = kCameraZoomEnvelope;
  GiveKeys(&scene->camera.zoomEnvelope, 1, 2);
  GiveKeys(&scene->camera.node.motion, 9, 3);
  scene->fogFlags = kFogOn | kFogStartEnvelope | kFogEndEnvelope;
  GiveKeys(&scene->fogStartEnvelope, 1, 2);
  GiveKeys(&scene->fogEndEnvelope, 1, 2);
  scene->flags = kSceneLoaded;
}

// FreeScene gives back every block made by FillScene, clears the flags and nulls the objects and
// surfaces pointers.
TEST(FreeScene, GivesBackEveryBlockAndClearsTheFlags) {
  const uint32_t before = EngineBytesInUse;
  Scene scene = {};
  FillScene(&scene);
  ASSERT_GT(EngineBytesInUse, before);
  FreeScene(&scene);
  EXPECT_EQ(EngineBytesInUse, before);
  EXPECT_EQ(scene.flags, 0u);
  EXPECT_EQ(scene.objects, nullptr);
  EXPECT_EQ(scene.surfaces, nullptr);
}

TEST(FreeScene, ReleasesEnvelopeKeysWhoseFlagWasRewritten) {
  // "FogType" after an enveloped "FogMinDist" rewrites the fog flags word;
  // the envelope's keys still belong to the scene.
  const uint32_t before = EngineBytesInUse;
  Scene scene = {};
  FillScene(&scene);
  // The fog, object and light flags lose their envelope bits, yet every block still comes back. So
  // whether keys are released does not depend on those flags.
  scene.fogFlags = kFogOn | 2;
  scene.objects[0].flags = 0;
  scene.lights[0].flags = 0;
  FreeScene(&scene);
  EXPECT_EQ(EngineBytesInUse, before);
}

TEST(FreeObject, NullObjectAndMorphingObject) {
  const uint32_t before = EngineBytesInUse;
  Scene scene = {};
  FillScene(&scene);
  SceneObject* mesh = &scene.objects[0];
  // Freeing the null object, which has no groups, must not touch anything else.
  FreeObject(&scene.objects[1]);  // no groups
  FreeObject(mesh);
  EXPECT_EQ(mesh->groups, nullptr);
  EXPECT_EQ(mesh->node.motion.keys, nullptr);
  // FreeObject nulls the pointers but keeps the counts, and the later FreeScene must treat the
  // nulled pointers as empty, without freeing twice.
  EXPECT_EQ(mesh->groupCount, 2);  // counts stay
  FreeScene(&scene);               // the objects are already empty
  EXPECT_EQ(EngineBytesInUse, before);
}

TEST(FreeScene, PartlyLoadedSceneIsReleasedToo) {
  const uint32_t before = EngineBytesInUse;
  Scene scene = {};
  scene.surfaces = Allocate<Surface>(kSceneSurfaceCapacity);
  scene.textures = Allocate<TextureEntry>(kSceneTextureCapacity);
  // The counts are set while their arrays stay null, so FreeScene must not walk a count without
  // its array.
  scene.objectCount = 3;  // the objects array was never allocated
  scene.lightCount = 1;
  FreeScene(&scene);
  EXPECT_EQ(EngineBytesInUse, before);
}

}  // namespace
