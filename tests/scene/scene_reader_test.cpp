// LightWave scene reader: the passes, the keywords, and the refusal of
// malformed scenes.

#include <string>

#include "tests/scene/loader_fixture.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/lws_builder.h"

namespace {

// Before each test, two object files are written into files_ for the scenes to load: box.lwo and
// big.lwo. Both name their single surface "Box", and big.lwo is built with the extra argument
// 2.0f. Later tests use big.lwo as a morph target, and the reader accepts it as one.
class SceneReaderTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    files_.Write("objects\\box.lwo", LwobBox("Box").Build());
    files_.Write("objects\\big.lwo", LwobBox("Box", 2.0f).Build());
  }

  // A complete scene with one box object: `objectLines` go into its block,
  // `lightLines` after the light, `cameraLines` after the camera.
  static std::string OneBox(const std::string& objectLines = "", const std::string& lightLines = "",
                            const std::string& cameraLines = "") {
    // The builder emits the header at 25 frames per second, one box object, ambient (255, 128, 0)
    // at 0.5, one light and the camera. Each caller line goes right after its own section. An
    // empty argument skips the Line call, so no blank line enters the text.
    LwsBuilder scene;
    scene.Header(25).Object("objects\\box.lwo");
    if (!objectLines.empty()) scene.Line(objectLines);
    scene.EndObject().Ambient(255, 128, 0, 0.5f).Light();
    if (!lightLines.empty()) scene.Line(lightLines);
    scene.Camera();
    if (!cameraLines.empty()) scene.Line(cameraLines);
    return scene.End().Text();
  }
};

// Object, light and camera references are 1-based. "ParentObject 1" in the null object's block
// points at index 0, and "TargetObject 3" points at index 2.
TEST_F(SceneReaderTest, LoadsObjectsLightsCameraAndAmbient) {
  LwsBuilder scene;
  scene.Header(25)
      .Object("objects\\box.lwo", 1, 2, 3)
      .Line("PivotPoint 0.5 0 -0.5")
      .Line("UnaffectedByFog 1")
      .EndObject()
      .NullObject("Pivot")
      .Line("ParentObject 1")
      .EndObject()
      .Object("objects\\box.lwo")
      .Line("ParentObject 2")
      .Line("ObjDissolve 0.5")
      .EndObject()
      .Ambient(255, 128, 0, 0.5f)
      .Light()
      .Line("LightColor 255 0 0")
      .Line("LgtIntensity 0.5")
      .Line("LightType 3")
      .Line("NoSpecular 1")
      .Line("LightFalloff 1")
      .Line("LightRange 20")
      .Line("TargetObject 3")
      .Light()
      .Line("NoDiffuse 2")
      .Camera()
      .Line("ZoomFactor 3.2")
      .Line("BackdropColor 1 2 3")
      .End();
  // LoadSceneText returns 0 on success. The scene's path is stored exactly as given here.
  ASSERT_EQ(LoadSceneText("scenes\\one.lws", scene.Text()), 0);
  EXPECT_EQ(reports_.count, 0);
  EXPECT_EQ(scene_.flags & kSceneLoaded, kSceneLoaded);
  EXPECT_STREQ(scene_.path, "scenes\\one.lws");
  EXPECT_STREQ(Report.debugText, "");
  EXPECT_EQ(scene_.framesPerSecond, 25.0f);
  ASSERT_EQ(scene_.objectCount, 3);
  EXPECT_EQ(Object(0).groupCount, 1);
  EXPECT_EQ(Object(0).node.motion.keyCount, 1);
  EXPECT_EQ(Object(0).node.pivot.x, 0.5f);
  EXPECT_EQ(Object(0).node.pivot.z, -0.5f);
  // The flags are exactly the fog opt-out. PivotPoint sets only the pivot and adds no flag.
  EXPECT_EQ(Object(0).flags, kObjectUnaffectedByFog);
  EXPECT_EQ(Object(1).groupCount, 0);  // the null object
  EXPECT_EQ(Object(1).node.parent, &Object(0).node);
  EXPECT_EQ(Object(2).node.parent, &Object(1).node);  // "ParentObject 2" is the null object
  EXPECT_EQ(Object(2).flags, kObjectDissolve);
  EXPECT_EQ(Object(2).dissolve, 0.5f);
  // Only one surface is counted even though "Box" comes from two loads of the same file.
  EXPECT_EQ(scene_.surfaceCount, 1);  // both boxes share "Box"
  EXPECT_EQ(scene_.ambientColor, 0x00FF8000u);
  EXPECT_EQ(scene_.ambientIntensity, 0.5f);
  // Each ambient channel is its byte over 255 times the intensity. Green is 128 / 255 × 0.5 ≈
  // 0.251. Red lands in index 2: 255 / 255 × 0.5 = 0.5.
  EXPECT_FLOAT_EQ(scene_.ambientValue[1], 128.0f / 255 * 0.5f);
  EXPECT_FLOAT_EQ(scene_.ambientValue[2], 0.5f);
  ASSERT_EQ(scene_.lightCount, 2);
  const SceneLight& light = scene_.lights[0];
  EXPECT_EQ(light.type, 3u);
  EXPECT_EQ(light.color, 0x00FF0000u);
  // The light follows the same channel order: red 255 at intensity 0.5 gives 0.5 in index 2.
  EXPECT_FLOAT_EQ(light.value[2], 0.5f);
  EXPECT_EQ(light.flags, kLightNoSpecular | kLightFalloff);
  EXPECT_EQ(light.range, 20.0f);
  EXPECT_EQ(light.node.target, &Object(2).node);
  // The second light's "NoDiffuse 2" leaves its flags at zero.
  EXPECT_EQ(scene_.lights[1].flags, 0u);  // "NoDiffuse" counts only with the value 1
  // With no ZClipNear or ZClipFar lines, the camera gets near 1 and far 5000.
  EXPECT_EQ(scene_.camera.near, 1.0f);
  EXPECT_EQ(scene_.camera.far, 5000.0f);
  EXPECT_EQ(scene_.camera.zoom, 3.2f);
  EXPECT_EQ(scene_.camera.node.motion.keyCount, 1);
  // Each key holds five leading values before its channels, so offset 5 + 2 is the third channel,
  // z.
  EXPECT_EQ(scene_.camera.node.motion.keys[5 + 2], -10.0f);  // z of the camera's key
  // "BackdropColor 1 2 3" packs one byte per channel, giving 0x00010203.
  EXPECT_EQ(scene_.backdropColor, 0x00010203u);
  EXPECT_EQ(scene_.fogFlags, 0u);
}

// A keyword followed by "(envelope)" makes the reader load keys instead of a single number. It
// also sets the matching envelope flag beside the plain one, as with kObjectDissolve plus
// kObjectDissolveEnvelope.
TEST_F(SceneReaderTest, EnvelopesAreReadWhereTheLineAnnouncesOne) {
  LwsBuilder scene;
  scene.Header()
      .Object("objects\\box.lwo")
      .Envelope("ObjDissolve", {{0, 0}, {30, 1}})
      .EndObject()
      .Line("AmbientColor 255 255 255")
      .Envelope("AmbIntensity", {{0, 0.2f}})
      .Light()
      .Envelope("LgtIntensity", {{0, 1}})
      .Envelope("LightRange", {{0, 5}})
      .Camera()
      .Envelope("ZoomFactor", {{0, 2}})
      .Line("FogType 1")
      .Envelope("FogMinDist", {{0, 1}})
      .Envelope("FogMaxDist", {{0, 9}})
      .End();
  ASSERT_EQ(LoadSceneText("env.lws", scene.Text()), 0);
  EXPECT_EQ(Object(0).flags, kObjectDissolve | kObjectDissolveEnvelope);
  EXPECT_EQ(Object(0).dissolveEnvelope.keyCount, 2);
  // A one-channel envelope has a key stride of 6 floats.
  EXPECT_EQ(Object(0).dissolveEnvelope.keyStride, 6);
  EXPECT_EQ(scene_.sceneFlags, kSceneAmbientEnvelope);
  EXPECT_EQ(scene_.lights[0].flags, kLightIntensityEnvelope | kLightRangeEnvelope);
  EXPECT_EQ(scene_.camera.flags, kCameraZoomEnvelope);
  // "FogType 1" gives kFogOn | 2. The two distance envelopes add their bits only because the type
  // line came first.
  EXPECT_EQ(scene_.fogFlags, kFogOn | 2u | kFogStartEnvelope | kFogEndEnvelope);
}

// Each case holds one scene text, the fog flags expected after loading it, and the expected
// clipping planes.
struct KeywordCase {
  const char* name;
  std::string text;
  uint32_t fogFlags;
  float near, far;
};

TEST_F(SceneReaderTest, CameraBlockKeywords) {
  // Types 1 to 3 expect 3, 5 and 7, that is 2·type + 1; types 0 and 4 leave fog off. A fog-start
  // envelope read before the FogType line keeps the value 3 and drops kFogStartEnvelope. That is
  // the same result as the previous test without its start bit.
  const KeywordCase cases[] = {
      {"fog type 0 is off", OneBox("", "", "FogType 0"), 0, 1, 5000},
      {"fog type 2", OneBox("", "", "FogType 2"), 5, 1, 5000},
      {"fog type 3 with backdrop", OneBox("", "", "FogType 3\nBackdropFog 1"), 7 | kFogBackdrop, 1,
       5000},
      {"fog type 4 is off", OneBox("", "", "FogType 4"), 0, 1, 5000},
      {"enveloped start before the type loses its bit",
       OneBox("", "", "FogMinDist (envelope)\n1\n1\n5\n0 0 0 0 0\nEndBehavior 1\nFogType 1"), 3, 1,
       5000},
      {"clipping planes", OneBox("", "", "ZClipNear 0.5\nZClipFar 800"), 0, 0.5f, 800},
  };
  for (const KeywordCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case loads into the same scene_, so FreeScene at the end of each pass must release it
    // before the next load.
    ASSERT_EQ(LoadSceneText("k.lws", c.text), 0);
    EXPECT_EQ(scene_.fogFlags, c.fogFlags);
    EXPECT_EQ(scene_.camera.near, c.near);
    EXPECT_EQ(scene_.camera.far, c.far);
    FreeScene(&scene_);
  }
}

TEST_F(SceneReaderTest, ReadingRulesOfTheKeywordPasses) {
  // Windows line ends pass; keywords after "ShadowOptions" and before the
  // first "AddLight" belong to nobody; a keyword anywhere in a line counts.
  LwsBuilder scene;
  // The text uses CRLF line ends. The lines between EndObject and the first Light sit outside
  // every object and light block.
  scene.WindowsLineEnds()
      .Header()
      .Object("objects\\box.lwo")
      .EndObject()
      .Line("ObjDissolve 0.75")
      .Line("AmbientColor 0 0 0")
      .Line("AmbIntensity 0")
      .Line("LightType 7")
      .Light()
      .Line("x LightRange 3")
      .Camera()
      .End();
  ASSERT_EQ(LoadSceneText("rules.lws", scene.Text()), 0);
  // The stray "ObjDissolve 0.75" does not reach object 0. The stray "LightType 7" does not reach
  // light 0.
  EXPECT_EQ(Object(0).flags, 0u);
  EXPECT_EQ(Object(0).dissolve, 0.0f);
  EXPECT_EQ(scene_.lights[0].type, 0u);
  EXPECT_EQ(scene_.lights[0].range,
            0.0f);  // "%*s %f" skips "x" and reads "LightRange" as no number
}

// "Metamorph" sets the amount and "MorphTarget 2" names index 1. "MTSEMorphing 1" adds
// kObjectSingleMorphEnvelope.
TEST_F(SceneReaderTest, MorphTargetGetsWorkingVerticesOfItsOwn) {
  LwsBuilder scene;
  scene.Header()
      .Object("objects\\box.lwo")
      .Line("Metamorph 0.25")
      .Line("MorphTarget 2")
      .Line("MorphSurfaces 0")
      .Line("MTSEMorphing 1")
      .EndObject()
      .Object("objects\\big.lwo")
      .EndObject()
      .Ambient(0, 0, 0, 0)
      .Light()
      .Camera()
      .End();
  ASSERT_EQ(LoadSceneText("morph.lws", scene.Text()), 0);
  const SceneObject& morphing = Object(0);
  EXPECT_EQ(morphing.flags, kObjectMorphing | kObjectSingleMorphEnvelope);
  EXPECT_EQ(morphing.morphAmount, 0.25f);
  EXPECT_EQ(morphing.morphTarget, &Object(1));
  // Only the morphing object gets working vertices separate from its base. They start as a copy,
  // as vertex 3 shows. The target keeps working and base as one array.
  ASSERT_NE(morphing.groups[0].workingVertices, morphing.groups[0].baseVertices);
  EXPECT_EQ(morphing.groups[0].workingVertices[3].x, morphing.groups[0].baseVertices[3].x);
  EXPECT_EQ(Object(1).groups[0].workingVertices, Object(1).groups[0].baseVertices);
}

// GoalObject produces exactly one FeatureNotSupported report, yet the load still returns 0.
TEST_F(SceneReaderTest, GoalObjectWarnsAndLoadingGoesOn) {
  ASSERT_EQ(LoadSceneText("goal.lws", OneBox("GoalObject 1")), 0);
  EXPECT_EQ(reports_.count, 1);
  EXPECT_EQ(reports_.code, FeatureNotSupported);
  EXPECT_STREQ(reports_.details, "Goal object used. Inverse Kinematics are not supported.");
}

// Each bad scene carries the error code it must report and optional substrings to find in the
// recorded report texts.
struct BadScene {
  const char* name;
  std::string text;
  int32_t code;
  const char* details;  // substring of the details text, or null
  const char* debug;    // substring of the debug text, or null
};

// The box object is number 1 and the null object "N" is number 2. first and second go into their
// blocks, so parent and morph references have exactly two valid targets.
std::string TwoObjects(const std::string& first, const std::string& second) {
  LwsBuilder scene;
  scene.Header().Object("objects\\box.lwo");
  if (!first.empty()) scene.Line(first);
  scene.EndObject().NullObject("N");
  if (!second.empty()) scene.Line(second);
  return scene.EndObject().Ambient(0, 0, 0, 0).Light().Camera().End().Text();
}

TEST_F(SceneReaderTest, MalformedScenesAreRefusedWithTheirCode) {
  // quad.lwo has a single four-vertex polygon. Loading it is refused as "Complex [4-vertices]",
  // and the debug text names the object file.
  files_.Write("objects\\quad.lwo", LwobBuilder()
                                        .Surfaces({"S"})
                                        .Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
                                        .Polygons({{{0, 1, 2, 3}, 1}})
                                        .Build());
  LwsBuilder noCamera;
  // This scene has no Camera section at all.
  noCamera.Header().Object("objects\\box.lwo").EndObject().Ambient(0, 0, 0, 0).Light().End();
  LwsBuilder noCameraMotion;
  // A ShowCamera line without the camera's motion lines is refused as "Can't find camera motion!".
  noCameraMotion.Header()
      .Object("objects\\box.lwo")
      .EndObject()
      .Ambient(0, 0, 0, 0)
      .Light()
      .Line("ShowCamera 1 7")
      .End();
  LwsBuilder noObjects;
  noObjects.Header().Ambient(0, 0, 0, 0).Light().Camera().End();
  LwsBuilder noLights;
  noLights.Header().Object("objects\\box.lwo").EndObject().Ambient(0, 0, 0, 0).Camera().End();
  LwsBuilder quad;
  quad.Header().Object("objects\\quad.lwo").EndObject().Ambient(0, 0, 0, 0).Light().Camera().End();
  LwsBuilder missing;
  missing.Header()
      .Object("objects\\missing.lwo")
      .EndObject()
      .Ambient(0, 0, 0, 0)
      .Light()
      .Camera()
      .End();
  LwsBuilder extraObject;  // the count stops at "ViewMode ", the object pass at "AmbientColor"
  extraObject.Header()
      .Object("objects\\box.lwo")
      .EndObject()
      .Line("ViewMode 5")
      .Object("objects\\box.lwo")
      .EndObject();
  extraObject.Ambient(0, 0, 0, 0).Light().Camera().End();
  // header.substr(5) drops the first five characters of a well-formed scene. The first case
  // replaces them with an "LWSC" line that carries trailing blanks, and that line must be refused.
  const std::string header = OneBox();
  // The line is 8 + 260 = 268 characters, long enough to be refused as "longer than" the limit.
  const std::string longLine = std::string("Comment ").append(260, 'x');

  // These cases use TwoObjects numbering. "MorphTarget 1" in object 1's block is the object
  // itself, "ParentObject 1" there is its own parent, and parents or morph targets pointing 1 → 2
  // → 1 form a ring.
  const BadScene cases[] = {
      {"header with trailing blanks", std::string("LWSC  \n").append(header.substr(5)),
       IncorrectFile, nullptr, "Loading scene file 'bad.lws'"},
      {"no FramesPerSecond", "LWSC\n1\n", IncorrectFile, nullptr, nullptr},
      {"no object lines", noObjects.Text(), IncorrectFile, nullptr, nullptr},
      {"no light lines", noLights.Text(), IncorrectFile, nullptr, nullptr},
      {"light type 4", OneBox("", "LightType 4"), FeatureNotSupported, "Light type not supported",
       nullptr},
      {"no ShowCamera line", noCamera.Text(), IncorrectFile, "Can't find camera informations!",
       nullptr},
      {"no camera motion", noCameraMotion.Text(), IncorrectFile, "Can't find camera motion!",
       nullptr},
      {"object file failure names the object", quad.Text(), FeatureNotSupported,
       "Complex [4-vertices]", "Loading object file 'objects\\quad.lwo'"},
      {"missing object file", missing.Text(), FileNotFound, nullptr,
       "Loading object file 'objects\\missing.lwo'"},
      {"MorphTarget missing", TwoObjects("Metamorph 0.5", ""), IncorrectFile, nullptr, nullptr},
      {"MorphTarget 0", TwoObjects("Metamorph 0.5\nMorphTarget 0\nMorphSurfaces 0", ""),
       IncorrectFile, nullptr, nullptr},
      {"MorphSurfaces", TwoObjects("Metamorph 0.5\nMorphTarget 2\nMorphSurfaces 1", ""),
       FeatureNotSupported, "Surfaces morphing not supported! [see scene file; obj# 1]", nullptr},
      {"morph target with other groups",
       TwoObjects("Metamorph 0.5\nMorphTarget 2\nMorphSurfaces 0", ""), FeatureNotSupported,
       "You must have objects which only differ by vertices location", "Invalid morphing target!"},
      // Faults the reader guards against.
      {"ParentObject beyond the objects", TwoObjects("ParentObject 3", ""), IncorrectFile,
       "ParentObject 3", nullptr},
      {"ParentObject 0", TwoObjects("ParentObject 0", ""), IncorrectFile, "ParentObject 0",
       nullptr},
      {"TargetObject beyond the objects", OneBox("", "TargetObject 2"), IncorrectFile,
       "TargetObject 2", nullptr},
      {"camera target beyond the objects", OneBox("", "", "TargetObject 9"), IncorrectFile,
       "TargetObject 9", nullptr},
      {"MorphTarget beyond the objects",
       TwoObjects("Metamorph 0.5\nMorphTarget 3\nMorphSurfaces 0", ""), IncorrectFile,
       "MorphTarget 3", nullptr},
      {"morph target is the object itself",
       TwoObjects("Metamorph 0.5\nMorphTarget 1\nMorphSurfaces 0", ""), IncorrectFile, "itself",
       nullptr},
      {"object is its own parent", TwoObjects("ParentObject 1", ""), InvalidStructure, "object 1",
       nullptr},
      {"parents in a ring", TwoObjects("ParentObject 2", "ParentObject 1"), InvalidStructure,
       "lead back", nullptr},
      {"morph targets in a ring",
       TwoObjects("Metamorph 1\nMorphTarget 2\nMorphSurfaces 0",
                  "Metamorph 1\nMorphTarget 1\nMorphSurfaces 0"),
       InvalidStructure, "Morph targets", nullptr},
      {"an over-long line", OneBox(longLine), IncorrectFile, "longer than", nullptr},
      {"more object lines than counted", extraObject.Text(), IncorrectFile, "LoadObject", nullptr},
  };
  // Each case gets a fresh ReportRecorder. Every load must return nonzero, report its code and
  // leave kSceneLoaded clear. FreeScene then resets scene_ for the next case.
  for (const BadScene& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRecorder reports;
    EXPECT_NE(LoadSceneText("bad.lws", c.text), 0);
    EXPECT_EQ(reports.code, c.code);
    EXPECT_EQ(scene_.flags & kSceneLoaded, 0u);
    if (c.details != nullptr) {
      EXPECT_NE(std::string(reports.details).find(c.details), std::string::npos) << reports.details;
    }
    if (c.debug != nullptr) {
      EXPECT_NE(std::string(reports.debug).find(c.debug), std::string::npos) << reports.debug;
    }
    FreeScene(&scene_);
  }
}

// The return value is not checked here. The test requires one IncorrectFile report and a dissolve
// envelope left with a null key array and a key count of 0.
TEST_F(SceneReaderTest, KeyCountThatCannotFitIsReportedAndLeavesNoKeys) {
  LoadSceneText("keys.lws",
                OneBox("ObjDissolve (envelope)\n1\n99999999\n0 0 0 0 0 0\nEndBehavior 1"));
  EXPECT_EQ(reports_.count, 1);
  EXPECT_EQ(reports_.code, IncorrectFile);
  EXPECT_EQ(Object(0).dissolveEnvelope.keys, nullptr);
  EXPECT_EQ(Object(0).dissolveEnvelope.keyCount, 0);
}

TEST_F(SceneReaderTest, MissingSceneFileIsFileNotFound) {
  // LoadScene reads from the path, and a missing file is reported as FileNotFound. The debug text
  // quotes the path.
  EXPECT_NE(LoadScene("scenes\\none.lws", &scene_), 0);
  EXPECT_EQ(reports_.code, FileNotFound);
  EXPECT_STREQ(reports_.debug, "Loading scene file 'scenes\\none.lws'");
}

}  // namespace
