// The global overlays (flash, fade to black, fade to white, fade in) with
// their sync codes, checked on the quads requested and, for the way they
// combine, on the pixels; and the loading screen.
#include <gtest/gtest.h>

#include <cmath>

#include "demo/runtime/scene_event.h"
#include "engine/archive/archive.h"
#include "engine/engine_init.h"
#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/scene/scene_reader.h"
#include "tests/demo/demo_test_support.h"
#include "tests/support/display_fixture.h"
#include "tests/support/report_recorder.h"

namespace {

using Log = std::vector<std::string>;

// The four layers as DrawColorQuad is asked for them (blend 2 ONE, 1 ZERO,
// 5 SRCALPHA, 6 INVSRCALPHA).
std::string Solid(const char* grey) {
  return std::string("DrawColorQuad(0, 0, 1, 1, 1.0000, ") + grey + ", " + grey + ", " + grey +
         ", 2, 1)";
}
std::string Blended(double alpha, const char* grey) {
  char text[96];
  std::snprintf(text, sizeof text, "DrawColorQuad(0, 0, 1, 1, %.4f, %s, %s, %s, 5, 6)", alpha, grey,
                grey, grey);
  return text;
}

class OverlayTest : public DisplayTest {
 protected:
  static constexpr uint32_t kT = 100000;  // a clock well after 0, as a machine's uptime

  void SetUp() override {
    seams::Reset();
    app_ = std::make_unique<TestApp>();
    BringUp(320, 240);
    if (HasFatalFailure()) return;
    // Playback started at kT - 10 s: the opening fade in is over.
    app_->OnStart();
    app_->fadeInStart = kT - 10000;
  }
  void TearDown() override {
    app_.reset();
    DisplayTest::TearDown();
    seams::Reset();
  }

  // A fresh application and display, for each case of a table.
  void Restart() {
    TearDown();
    SetUp();
  }

  // Code `code` arriving in the frame of clock `now`.
  void Code(uint32_t code, uint32_t now) {
    app_->frameTime = now;
    app_->OnMusicSync(0, 0, code, app_.get());
  }

  // The quads of the overlay at `now`, in order.
  Log QuadsAt(uint32_t now) {
    app_->frameTime = now;
    seams::calls.clear();
    seams::recording = true;
    EngineDevice->BeginScene();
    app_->DrawGlobalOverlay();
    EngineDevice->EndScene();
    seams::recording = false;
    return seams::calls;
  }

  std::unique_ptr<TestApp> app_;
};

TEST_F(OverlayTest, TheShowOpensWithTheFadeInAlone) {
  ScriptedClock clock(kT);
  app_->AddEvent(new SceneEvent());  // something to play, no music
  app_->Start();
  EXPECT_EQ(QuadsAt(kT), Log{Blended(1.0, "0")});
  EXPECT_EQ(QuadsAt(kT + 1250), Log{Blended(0.5, "0")});
  EXPECT_EQ(QuadsAt(kT + 2499), Log{Blended(0.0004, "0")});
  EXPECT_EQ(QuadsAt(kT + 2500), Log{});
}

TEST_F(OverlayTest, EachLayerFollowsItsCurveFromItsCode) {
  struct Case {
    const char* what;
    uint32_t code;
    uint32_t after;  // ms after the code's frame
    Log quads;
  };
  const double flashAt300 = std::cos(200 * 0.007853982f);
  const Case cases[] = {
      {"flash, solid", 2, 0, {Solid("1")}},
      {"flash, solid to 99", 2, 99, {Solid("1")}},
      {"flash, fading from 100", 2, 100, {Blended(1.0, "1")}},
      {"flash, gone at 300", 2, 300, {Blended(flashAt300, "1")}},
      {"flash, past 300 it changes nothing", 2, 450, {Blended(std::cos(350 * 0.007853982f), "1")}},
      {"flash, over at 500", 2, 500, {}},
      {"fade to black, start", 1, 0, {Blended(0.0, "0")}},
      {"fade to black, halfway", 1, 1000, {Blended(std::sin(1000 * 0.0007853982f), "0")}},
      {"fade to black, black at 2 s", 1, 2000, {Blended(1.0, "0")}},
      {"fade to black, stays black", 1, 60000, {Blended(1.0, "0")}},
      {"fade to white, halfway", 5, 480, {Blended(std::sin(480 * 0.0016362462f), "1")}},
      {"fade to white, white at 0.96 s", 5, 960, {Blended(1.0, "1")}},
      {"fade to white, stays white", 5, 5000, {Blended(1.0, "1")}},
      {"fade in, again from code 4", 4, 1000, {Blended(0.6, "0")}},
  };
  for (const Case& c : cases) {
    Restart();
    Code(c.code, kT);
    EXPECT_EQ(QuadsAt(kT + c.after), c.quads) << c.what;
  }
}

TEST_F(OverlayTest, ASecondFlashWithin100MsKeepsTheScreenWhite100MsAfterIt) {
  Code(2, kT);
  Code(2, kT + 80);
  EXPECT_EQ(QuadsAt(kT + 179), Log{Solid("1")});
  EXPECT_EQ(QuadsAt(kT + 180), Log{Blended(1.0, "1")});
}

TEST_F(OverlayTest, Code3StopsBothFadesAtOnce) {
  Code(1, kT);
  Code(5, kT + 100);
  Code(3, kT + 500);
  EXPECT_EQ(QuadsAt(kT + 520), Log{});
}

TEST_F(OverlayTest, LayersComeInTheirOrder) {
  Code(1, kT);         // fade to black
  Code(5, kT + 3000);  // white over it
  Code(2, kT + 3000);  // a flash, under both
  Code(4, kT + 3000);  // and the fade in on top
  EXPECT_EQ(QuadsAt(kT + 3050),
            (Log{Solid("1"), Blended(1.0, "0"), Blended(std::sin(50 * 0.0016362462f), "1"),
                 Blended(0.98, "0")}));
}

TEST_F(OverlayTest, OtherCodesChangeNothing) {
  Code(1, kT);
  const Log before = QuadsAt(kT + 700);
  for (uint32_t code : {0u, 6u, 7u, 255u, 0xFFFFFFFFu}) Code(code, kT + 600);
  EXPECT_EQ(QuadsAt(kT + 700), before);
  EXPECT_EQ(app_->flashStart, 0u);
  EXPECT_EQ(app_->whiteOutActive, 0u);
}

TEST_F(OverlayTest, ACodeTakesTheClockOfTheLastFrame) {
  app_->frameTime = kT;
  ScriptedClock clock(kT + 35);  // the sync arrives 35 ms after that frame
  app_->OnMusicSync(0, 0, kSyncFlash, app_.get());
  EXPECT_EQ(app_->flashStart, kT);
}

TEST_F(OverlayTest, OnStartClearsTheClocksAndTheFadeToBlack) {
  Code(1, kT);
  Code(2, kT);
  Code(4, kT);
  app_->OnStart();
  EXPECT_EQ(app_->fadeOutActive, 0u);
  EXPECT_EQ(app_->fadeOutStart, 0u);
  EXPECT_EQ(app_->flashStart, 0u);
  EXPECT_EQ(app_->fadeInStart, 0u);
}

// Over a grey frame: white flash, then black and white fades on each other.
TEST_F(OverlayTest, OnScreenTheLayersCoverTheFrame) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> codes;  // (code, ms after kT)
    uint32_t at;
    int grey;
  };
  const Case cases[] = {{"nothing", {}, 0, 128},
                        {"flash", {{2, 0}}, 50, 255},
                        {"black", {{1, 0}}, 2500, 0},
                        {"white over black", {{1, 0}, {5, 0}}, 2500, 255},
                        {"fade in halfway", {{4, 0}}, 1250, 64}};
  for (const Case& c : cases) {
    Restart();
    for (auto [code, after] : c.codes) Code(code, kT + after);
    app_->frameTime = kT + c.at;
    EngineDevice->BeginScene();
    EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    EngineDevice->ApplyStateBlock(InitialStates);
    app_->DrawGlobalOverlay();
    EngineDevice->EndScene();
    ReadBack();
    EXPECT_TRUE(NearColor(PixelAt(0.5f, 0.5f), c.grey, c.grey, c.grey, 4)) << c.what;
  }
}

// The loading screen draws the picture of surface "Loading" of the common scene.
class LoadingScreenTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    if (HasFatalFailure()) return;
    const char* build = std::getenv("ZORVENIA_BUILD_DIR");
    ASSERT_EQ(ArchiveMount((std::string(build ? build : ".") + "/Zorvenia.alf").c_str()), 1);
    static bool filesReady = false;
    if (!filesReady) InitEngineFiles();
    filesReady = true;
  }

  void LoadCommonScene() {
    ASSERT_EQ(LoadScene(kCommonScenePath, &app_->commonScene), 0);
    UploadTextures(&app_->commonScene);
    ReleaseImages(&app_->commonScene);
    SetupMaterials(&app_->commonScene);
  }

  // Mean grey of the picture last shown.
  double ShownGrey() {
    ReadBack(PrimarySurface);
    double sum = 0;
    for (size_t i = 0; i < pixels_.size(); i += 4)
      sum += (pixels_[i] + pixels_[i + 1] + pixels_[i + 2]) / 3.0;
    return sum / (pixels_.size() / 4);
  }
};

TEST_F(LoadingScreenTest, ThePictureIsShownMultipliedByAlpha) {
  LoadCommonScene();
  seams::recording = true;
  app_->DrawLoadingScreen(1.0f);
  const double full = ShownGrey();
  app_->DrawLoadingScreen(0.5f);
  const double half = ShownGrey();
  app_->DrawLoadingScreen(0.0f);
  const double none = ShownGrey();
  const TextureEntry* picture =
      FindSurface(&app_->commonScene, kLoadingSurface)->colorTexture.image;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(seams::CallsStartingWith("DrawTextureQuad")[0],
            std::string("DrawTextureQuad(0, 0, 1, 1, ") + picture->name + ", 1.0000, 0, 0, 5, 1)");
  EXPECT_EQ(seams::CallsStartingWith("PresentFrame").size(), 3u);
  EXPECT_GT(full, 20.0) << "the loading picture is (nearly) black";
  EXPECT_NEAR(half, full / 2, 2.0);
  EXPECT_LT(none, 0.5) << "alpha 0 shows black";
}

TEST_F(LoadingScreenTest, ACommonSceneWithoutThePictureIsReported) {
  ReportRecorder reports;
  app_->DrawLoadingScreen(1.0f);  // nothing loaded at all
  EXPECT_EQ(reports.code, IncorrectFile);
  EXPECT_STREQ(
      reports.debug,
      "No loading picture: surface 'Loading' of 'scenes\\common.lws' has no colour texture");
  LoadCommonScene();
  FindSurface(&app_->commonScene, kLoadingSurface)->colorTexture.image = nullptr;
  reports.count = 0;
  app_->DrawLoadingScreen(1.0f);
  EXPECT_EQ(reports.count, 1);
}

}  // namespace
