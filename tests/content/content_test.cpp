// The show's archive as the build packs it (ZORVENIA_BUILD_DIR/Zorvenia.alf).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive/archive.h"
#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "engine/textures/texture_entry.h"
#include "engine/textures/texture_table.h"
#include "tests/content/show_archive.h"
#include "tests/support/display_fixture.h"
#include "tests/support/report_recorder.h"

namespace {

// Pictures the show's events register by file name.
const char* const kRegisteredPictures[] = {
    "i_cant_find.jpg",        "noizz.jpg",         "zor_logo.jpg",      "zor_zoom.jpg",
    "vert_grad.jpg",          "mirelo1.jpg",       "digital_world.jpg", "digital_world_txt.jpg",
    "digital_world_glow.jpg", "source.jpg",        "paniena.jpg",       "paniena_mask.jpg",
    "paniena2.jpg",           "paniena2_mask.jpg", "mirelo2a.jpg",      "psychodelic.jpg",
    "psychodelic2.jpg",
};

// Tests v & (v - 1), which clears the lowest set bit, so it is zero only when exactly one bit is
// set (512 & 511 = 0, but 768 & 767 = 512); v != 0 is needed because 0 would also give zero.
bool PowerOfTwo(unsigned v) {
  return v != 0 && (v & (v - 1)) == 0;
}

// 20u << 20 is 20 × 1,048,576 = 20,971,520 bytes; the limit is strict, so an archive of exactly
// that size fails.
TEST_F(ShowArchive, StaysUnderTwentyMegabytes) {
  EXPECT_LT(std::filesystem::file_size(ArchivePath()), 20u << 20);
}

// Every name in kRegisteredPictures must be an archive member, load without a single report, and
// come back with power-of-two sides.
TEST_F(ShowArchive, HoldsEveryRegisteredPictureWithPowerOfTwoSides) {
  for (const char* name : kRegisteredPictures) {
    SCOPED_TRACE(name);
    ASSERT_EQ(ArchiveExists(name), 1);
    TextureEntry entry{};
    ReportRecorder reports;
    LoadTextureImage(name, &entry);
    // The recorder's count is checked straight after the load and must stay at zero; its details
    // are printed on failure.
    ASSERT_EQ(reports.count, 0) << reports.details;
    ASSERT_NE(entry.image, nullptr);
    EXPECT_TRUE(PowerOfTwo(entry.width) && PowerOfTwo(entry.height))
        << entry.width << " x " << entry.height;
    // Only the credits strips (three screens tall) exceed 1024.
    bool strip = std::strncmp(name, "psychodelic", 11) == 0;
    // The 11-character prefix compare matches both psychodelic.jpg and psychodelic2.jpg; a 512 x
    // 2048 strip passes, and a 2048-wide picture fails whatever its name.
    EXPECT_LE(entry.width, 1024);
    EXPECT_LE(entry.height, strip ? 2048 : 1024);
    if (strip) {
      // A strip must be at least twice as tall as it is wide: 1024 x 2048 passes, 1024 x 1024 does
      // not.
      EXPECT_GE(entry.height, 2 * entry.width);
    }
    // Reached only when none of the ASSERTs above stopped the test.
    vantor::ReleaseTextureImage(&entry);
  }
}

// Inherits ShowArchive, so SetUp mounts the archive before each parameter runs.
class SceneLoads : public ShowArchive, public ::testing::WithParamInterface<ShowScene> {};

TEST_P(SceneLoads, WithObjectsLightsAMovingCameraAndPowerOfTwoTextures) {
  LoadedScene loaded(GetParam().member);
  // A non-zero result means the scene did not load; the recorder's debug string and details say
  // why.
  ASSERT_EQ(loaded.result, 0) << loaded.reports.debug << ": " << loaded.reports.details;
  EXPECT_EQ(loaded.reports.count, 0) << loaded.reports.details;
  const Scene& s = loaded.scene;
  EXPECT_TRUE(s.flags & kSceneLoaded);
  // Exactly 25 or 30; any other rate fails.
  EXPECT_TRUE(s.framesPerSecond == 25 || s.framesPerSecond == 30);
  int drawn = 0;
  // The comparison adds 1 for each object with at least one surface group, so objects with no
  // groups are not counted as drawn.
  for (int i = 0; i < s.objectCount; ++i) drawn += s.objects[i].groupCount > 0;
  EXPECT_GT(drawn, 0);
  EXPECT_GE(s.lightCount, 1);
  // Two keys are the least the camera's motion needs to hold two different positions.
  EXPECT_GE(s.camera.node.motion.keyCount, 2) << "the camera does not move";
  // The strcmp term adds 1 only for the credits scene, so credits may have no textures while every
  // other scene needs at least one.
  EXPECT_GT(s.textureCount + (std::strcmp(GetParam().member, "scenes\\credits.lws") == 0), 0);
  for (int i = 0; i < s.textureCount; ++i) {
    const TextureEntry& t = s.textures[i];
    SCOPED_TRACE(t.name);
    ASSERT_NE(t.image, nullptr);
    // Scene textures get no 2048 allowance: both sides must be powers of two and at most 1024.
    EXPECT_TRUE(PowerOfTwo(t.width) && PowerOfTwo(t.height) && t.width <= 1024 && t.height <= 1024)
        << t.width << " x " << t.height;
  }
}

// One test per entry of kScenes (11), named by SceneTestName, e.g. "scenes\\500.lws" becomes n500.
INSTANTIATE_TEST_SUITE_P(Show, SceneLoads, ::testing::ValuesIn(kScenes), SceneTestName);

// The common scene must have a surface named "Loading" with a colour texture whose slot image and
// inner image are both set; if several surfaces carry that name, the last one is checked.
TEST_F(ShowArchive, CommonSceneCarriesTheLoadingPicture) {
  LoadedScene loaded("scenes\\common.lws");
  ASSERT_EQ(loaded.result, 0);
  const Surface* loading = nullptr;
  for (int i = 0; i < loaded.scene.surfaceCount; ++i)
    if (std::strcmp(loaded.scene.surfaces[i].name, "Loading") == 0)
      loading = &loaded.scene.surfaces[i];
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->flags & kSurfaceColorTexture);
  ASSERT_NE(loading->colorTexture.image, nullptr);
  EXPECT_NE(loading->colorTexture.image->image, nullptr);
}

// Every feature the readers and the renderer offer appears somewhere in the show.
TEST_F(ShowArchive, UsesEveryFeatureOfTheReaders) {
  // Each flag starts false and is only ever OR-ed with true, so it ends true if any scene shows
  // the feature once; every flag must be true at the end.
  struct {
    bool morphEnvelope = false, morphChain = false, dissolveEnvelope = false, parent = false,
         cameraTarget = false, cameraParent = false, lightParent = false, lightEnvelope = false,
         lightRange = false, zoomEnvelope = false, ambientEnvelope = false, fog = false,
         fogEnvelope = false, unaffectedByFog = false, additive = false, transparent = false,
         colourMap = false, luminosityMap = false, reflectionMap = false, scrolling = false,
         pointLight = false, distantLight = false;
  } seen;
  for (const ShowScene& show : kScenes) {
    LoadedScene loaded(show.member);
    // An ASSERT here stops the whole sweep at the first scene that fails to load.
    ASSERT_EQ(loaded.result, 0) << show.member;
    const Scene& s = loaded.scene;
    for (int i = 0; i < s.objectCount; ++i) {
      const SceneObject& o = s.objects[i];
      // Needs both the morphing flag and the morph-envelope flag on the same object.
      seen.morphEnvelope |= (o.flags & kObjectMorphing) && (o.flags & kObjectMorphEnvelope);
      // A chain means a single-envelope object whose morph target has a morph target of its own,
      // so at least three objects are linked.
      seen.morphChain |=
          (o.flags & kObjectSingleMorphEnvelope) && o.morphTarget && o.morphTarget->morphTarget;
      seen.dissolveEnvelope |= (o.flags & kObjectDissolveEnvelope) != 0;
      seen.parent |= o.node.parent != nullptr;
      seen.unaffectedByFog |= (o.flags & kObjectUnaffectedByFog) != 0;
    }
    for (int i = 0; i < s.lightCount; ++i) {
      const SceneLight& l = s.lights[i];
      seen.lightParent |= l.node.parent != nullptr;
      seen.lightEnvelope |= (l.flags & kLightIntensityEnvelope) != 0;
      seen.lightRange |= (l.flags & kLightFalloff) != 0;
      seen.pointLight |= l.type == kLightPoint;
      seen.distantLight |= l.type == kLightDistant;
    }
    for (int i = 0; i < s.surfaceCount; ++i) {
      const Surface& f = s.surfaces[i];
      seen.additive |= (f.flags & kSurfaceAdditive) != 0;
      // Any transparency above zero counts, whatever the surface's flags say.
      seen.transparent |= f.transparency > 0;
      seen.colourMap |= (f.flags & kSurfaceColorTexture) != 0;
      seen.luminosityMap |= (f.flags & kSurfaceLuminosityTexture) != 0;
      seen.reflectionMap |= (f.flags & kSurfaceReflectionTexture) != 0;
      // Only the colour and luminosity slots are checked for scrolling, even when their texture
      // flag is off; one non-zero velocity component in either is enough.
      for (const TextureSlot* slot : {&f.colorTexture, &f.luminosityTexture})
        seen.scrolling |= slot->mapping.velocity.x != 0 || slot->mapping.velocity.y != 0 ||
                          slot->mapping.velocity.z != 0;
    }
    seen.cameraTarget |= s.camera.node.target != nullptr;
    seen.cameraParent |= s.camera.node.parent != nullptr;
    seen.zoomEnvelope |= (s.camera.flags & kCameraZoomEnvelope) != 0;
    seen.ambientEnvelope |= (s.sceneFlags & kSceneAmbientEnvelope) != 0;
    seen.fog |= (s.fogFlags & kFogOn) != 0;
    // Either a start or an end fog envelope counts.
    seen.fogEnvelope |= (s.fogFlags & (kFogStartEnvelope | kFogEndEnvelope)) != 0;
  }
  EXPECT_TRUE(seen.morphEnvelope);
  EXPECT_TRUE(seen.morphChain);
  EXPECT_TRUE(seen.dissolveEnvelope);
  EXPECT_TRUE(seen.parent);
  EXPECT_TRUE(seen.cameraTarget);
  EXPECT_TRUE(seen.cameraParent);
  EXPECT_TRUE(seen.lightParent);
  EXPECT_TRUE(seen.lightEnvelope);
  EXPECT_TRUE(seen.lightRange);
  EXPECT_TRUE(seen.zoomEnvelope);
  EXPECT_TRUE(seen.ambientEnvelope);
  EXPECT_TRUE(seen.fog);
  EXPECT_TRUE(seen.fogEnvelope);
  EXPECT_TRUE(seen.unaffectedByFog);
  EXPECT_TRUE(seen.additive);
  EXPECT_TRUE(seen.transparent);
  EXPECT_TRUE(seen.colourMap);
  EXPECT_TRUE(seen.luminosityMap);
  EXPECT_TRUE(seen.reflectionMap);
  EXPECT_TRUE(seen.scrolling);
  EXPECT_TRUE(seen.pointLight);
  EXPECT_TRUE(seen.distantLight);
}

// A cylindrical or spherical layer's coordinates jump from 1 back to 0 where
// the image wraps round; a triangle across that line would show the whole
// image squeezed into it. Only hair-thin or hair-small triangles (the seam
// strips and the fans at the poles) may span more than half the image.
TEST_F(ShowArchive, NoVisibleTriangleWrapsAroundItsTexture) {
  // For every scene, object, surface group, and colour or luminosity layer, each triangle whose
  // texture coordinates span more than half the image must be tiny or a sliver.
  for (const ShowScene& show : kScenes) {
    LoadedScene loaded(show.member);
    ASSERT_EQ(loaded.result, 0) << show.member;
    const Scene& s = loaded.scene;
    for (int o = 0; o < s.objectCount; ++o) {
      const SceneObject& object = s.objects[o];
      if (object.groupCount == 0) continue;
      // corners[0] is taken as the low corner and corners[7] as the high one; size is the box's
      // longest side, e.g. a 2 x 1 x 0.5 box gives 2.
      Vector3 lo = object.corners[0], hi = object.corners[7];
      float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
      for (int g = 0; g < object.groupCount; ++g) {
        const SurfaceGroup& group = object.groups[g];
        const Surface& f = *group.surface;
        // The colour layer reads u and v, and the luminosity layer (second) reads u2 and v2; a
        // layer whose texture flag is off gets a null slot and is skipped.
        struct Layer {
          const TextureSlot* slot;
          bool second;
        } layers[2] = {
            {(f.flags & kSurfaceColorTexture) ? &f.colorTexture : nullptr, false},
            {(f.flags & kSurfaceLuminosityTexture) ? &f.luminosityTexture : nullptr, true}};
        for (const Layer& layer : layers) {
          // Planar layers are skipped, and only spherical layers have their vertical span checked.
          if (!layer.slot || layer.slot->mapping.mappingType == kMappingPlanar) continue;
          bool spherical = layer.slot->mapping.mappingType == kMappingSpherical;
          for (int t = 0; t < group.triangleCount; ++t) {
            const MeshVertex* v[3];
            for (int k = 0; k < 3; ++k) v[k] = &group.baseVertices[group.indices[t * 3 + k]];
            // Gives one coordinate's max minus min over the triangle's three vertices, e.g. u of
            // 0.95, 0.02 and 0.97 gives 0.95.
            auto span = [&](auto coord) {
              float a = coord(v[0]), b = coord(v[1]), c = coord(v[2]);
              return std::max({a, b, c}) - std::min({a, b, c});
            };
            float du = layer.second ? span([](const MeshVertex* x) { return x->u2; })
                                    : span([](const MeshVertex* x) { return x->u; });
            float dv = layer.second ? span([](const MeshVertex* x) { return x->v2; })
                                    : span([](const MeshVertex* x) { return x->v; });
            // With widthWraps 1, the 0.95 span above exceeds 0.5 and counts as a wrap; heightWraps
            // scales the limit in the same way for v.
            bool wraps = du > 0.5f * layer.slot->mapping.widthWraps ||
                         (spherical && dv > 0.5f * layer.slot->mapping.heightWraps);
            if (!wraps) continue;
            auto edge = [&](int a, int b) {
              return std::hypot(v[a]->x - v[b]->x, v[a]->y - v[b]->y, v[a]->z - v[b]->z);
            };
            // Heron's formula: p is the semi-perimeter. For sides 3, 4, 5, p = 6, area =
            // sqrt(6·3·2·1) = 6, and the height over the longest side is 2·6/5 = 2.4.
            float e0 = edge(0, 1), e1 = edge(1, 2), e2 = edge(2, 0),
                  longest = std::max({e0, e1, e2});
            float p = (e0 + e1 + e2) / 2;
            // Rounding can push the product slightly below zero for a flat triangle; clamping it
            // keeps sqrt from returning NaN.
            float area = std::sqrt(std::max(0.0f, p * (p - e0) * (p - e1) * (p - e2)));
            float height = longest > 0 ? 2 * area / longest : 0;
            // Passes when the longest edge is under 0.1% of the object's size, or the height is
            // under 0.1% of the longest edge; the message numbers objects from 1 and triangles
            // from 0.
            EXPECT_TRUE(longest < 1e-3f * size || height < 1e-3f * longest)
                << show.member << ": object " << o + 1 << ", surface " << f.name << ", triangle "
                << t;
          }
        }
      }
    }
  }
}

// The parts drawn without colour clearing must cover every pixel, or the
// last frame shows through. Rendered with clearing on, to a colour nothing
// in the show uses: none of it may be left at the start, middle and end.
// Fogged geometry keeps its own fog colour, so only the clear is poisoned.
class SceneCoverage : public DisplayTest {};

// This fixture is a DisplayTest, not a ShowArchive, so it checks the archive itself.
TEST_F(SceneCoverage, PartsDrawnWithoutClearingCoverTheScreen) {
  ASSERT_TRUE(ArchiveReady());
  ASSERT_NO_FATAL_FAILURE(BringUp(320, 240));
  // Clearing is turned on so that every pixel the scene leaves undrawn keeps the backdrop colour.
  RenderSettings.VDontClear = 0;
  // The check below counts a pixel as poison when red and blue are above 250 and green is below 5,
  // which allows small rounding in the read-back.
  const uint32_t poison = 0xFF00FF;
  for (const ShowScene& show : kScenes) {
    // Only tunnel, landscape, picture, CubeWorld, 500 and balls are marked; the rest are skipped.
    if (!show.drawnWithoutClearing) continue;
    LoadedScene loaded(show.member);
    ASSERT_EQ(loaded.result, 0) << show.member;
    Scene& s = loaded.scene;
    // With fog on the frame is cleared to the backdrop colour only under "BackdropFog".
    s.backdropColor = poison;
    s.fogFlags |= kFogBackdrop;
    // Textures are uploaded, images released and materials set up in that order before any frame
    // is rendered.
    UploadTextures(&s);
    ReleaseImages(&s);
    SetupMaterials(&s);
    for (float at : {0.0f, 0.5f, 1.0f}) {
      // at 0, 0.5 and 1 gives the first, middle and last frame, e.g. tunnel at 25 fps: 0.5 × 42 ×
      // 25 = frame 525.
      float frame = at * show.seconds * s.framesPerSecond;
      RenderScene(&s, frame);
      // The frame is ended before ReadBack copies the back buffer that Pixel reads.
      EngineDevice->EndScene();
      ReadBack();
      int uncovered = 0;
      for (uint32_t y = 0; y < readHeight_; ++y)
        for (uint32_t x = 0; x < readWidth_; ++x) {
          Rgba p = Pixel(x, y);
          uncovered += p.r > 250 && p.g < 5 && p.b > 250;
        }
      EXPECT_EQ(uncovered, 0) << show.member << " at frame " << frame;
    }
  }
}

}  // namespace
