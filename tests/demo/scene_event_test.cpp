// Scene events: scene frames from milliseconds, the local clock restarting
// with each stay, the frame's order of drawing and presenting, preparation,
// and what destruction gives back.
#include "demo/runtime/scene_event.h"

#include <gtest/gtest.h>

#include "engine/archive/archive.h"
#include "tests/demo/demo_test_support.h"
#include "tests/support/display_fixture.h"
#include "tests/support/loose_files.h"
#include "tests/support/lws_builder.h"
#include "tests/support/report_recorder.h"

namespace {

using Log = std::vector<std::string>;

class SceneEventTest : public DisplayTest {
 protected:
  void SetUp() override {
    seams::Reset();
    ArchiveUnmount();  // the scenes below are loose files
    app_ = std::make_unique<TestApp>();
    BringUp(320, 240);
  }
  void TearDown() override {
    app_.reset();
    DisplayTest::TearDown();
    seams::Reset();
  }

  // A scene file of one null object at `fps` frames per second.
  void WriteScene(const std::string& name, float fps) {
    LwsBuilder scene;
    scene.Header(fps).NullObject("pivot").EndObject().Light().Camera().End();
    files_.Write(name, scene.Text());
  }

  // The scene frames RenderScene was asked for, in order.
  static std::vector<std::string> RenderedFrames() {
    return seams::CallsStartingWith("RenderScene");
  }

  LooseFiles files_;
  std::unique_ptr<TestApp> app_;
};

TEST_F(SceneEventTest, ElapsedMillisecondsBecomeFramesOfTheScenesRate) {
  struct Case {
    float fps;
    uint32_t elapsed;
    const char* frame;
  };
  const Case cases[] = {{30, 0, "0"},    {30, 1000, "30"}, {25, 40, "1"},
                        {30, 1, "0.03"}, {24, 2500, "60"}, {30, 100000, "3000"}};
  for (const Case& c : cases) {
    WriteScene("scenes\\clock.lws", c.fps);
    SceneEvent event(0, 0, app_.get(), "scenes\\clock.lws");
    seams::calls.clear();
    seams::recording = true;
    event.Render(c.elapsed);
    EngineDevice->EndScene();
    seams::recording = false;
    EXPECT_EQ(RenderedFrames(), Log{std::string("RenderScene(scenes\\clock.lws, ") + c.frame + ")"})
        << c.fps << " fps, " << c.elapsed << " ms";
  }
}

TEST_F(SceneEventTest, EachStayStartsAgainAtSceneFrameZero) {
  WriteScene("scenes\\a.lws", 30);
  WriteScene("scenes\\b.lws", 30);
  app_->AddEvent(new SceneEvent(0, 0, app_.get(), "scenes\\a.lws"));
  app_->AddEvent(new SceneEvent(1, 0, app_.get(), "scenes\\b.lws"));
  auto* end = new SceneEvent();
  end->SetStart(3, 0);
  app_->AddEvent(end);
  app_->music = 0x5eed;
  ScriptedClock clock(1000);
  app_->StartPlayback();
  seams::scriptPosition = true;
  seams::recording = true;
  // (order, clock): A, A, B, back to A, A.
  for (auto [order, now] :
       {std::pair{0u, 1000u}, {0u, 1500u}, {1u, 2000u}, {0u, 3000u}, {0u, 3100u}}) {
    seams::scriptedPosition = seams::LibraryPosition(order, 0);
    clock.now = now;
    app_->AdvanceFrame();
  }
  EXPECT_EQ(RenderedFrames(),
            (Log{"RenderScene(scenes\\a.lws, 0)", "RenderScene(scenes\\a.lws, 15)",
                 "RenderScene(scenes\\b.lws, 0)", "RenderScene(scenes\\a.lws, 0)",
                 "RenderScene(scenes\\a.lws, 3)"}));
  app_->StopPlayback();
  app_->music = 0;
}

TEST_F(SceneEventTest, PresentDrawsTheGlobalOverlaysThenFlips) {
  SceneEvent event;
  event.owner = app_.get();
  app_->frameTime = 5000;
  app_->fadeInStart = 5000;  // the fade in, at full black
  event.Render(0);
  EngineDevice->BeginScene();
  seams::recording = true;
  event.Present(0);
  EXPECT_EQ(seams::calls,
            (Log{"DrawColorQuad(0, 0, 1, 1, 1.0000, 0, 0, 0, 5, 6)", "PresentFrame"}));
}

TEST_F(SceneEventTest, PrepareUploadsReleasesAndBuildsMaterialsInThatOrder) {
  WriteScene("scenes\\a.lws", 30);
  SceneEvent event(4, 0, app_.get(), "scenes\\a.lws");
  seams::recording = true;
  event.Prepare();
  EXPECT_EQ(seams::calls, (Log{"UploadTextures(scenes\\a.lws)", "ReleaseImages(scenes\\a.lws)",
                               "SetupMaterials(scenes\\a.lws)"}));
}

// With the display up, preparation draws each event's first frame once,
// after every event is prepared and before playback: the end marker is
// never drawn, nothing is activated or presented, and the device is left on
// the back buffer with no scene begun.
TEST_F(SceneEventTest, PreparationDrawsEachFirstFrameUnseen) {
  Log log;
  std::vector<LoggingEvent*> events;
  for (auto [name, order] : {std::pair{"A", 2u}, {"B", 5u}, {"End", 9u}}) {
    events.push_back(new LoggingEvent(&log, name, order));
    app_->AddEvent(events.back());
  }
  WriteScene("scenes\\first.lws", 30);
  auto* scene = new SceneEvent(12, 0, app_.get(), "scenes\\first.lws");
  app_->AddEvent(scene);
  app_->AddEvent(new SceneEvent());  // the end marker after it
  seams::recording = true;
  app_->PrepareEvents();
  EXPECT_EQ(log, (Log{"A Prepare", "B Prepare", "End Prepare", "A Render 0", "B Render 0",
                      "End Render 0"}));
  EXPECT_EQ(RenderedFrames(), Log{"RenderScene(scenes\\first.lws, 0)"});
  EXPECT_TRUE(seams::CallsStartingWith("PresentFrame").empty())
      << ::testing::PrintToString(seams::calls);
  for (LoggingEvent* event : events) EXPECT_FALSE(event->flags & TimelineEvent::Active);
  EXPECT_FALSE(scene->flags & TimelineEvent::Active);
  // No scene is left open: a new one begins.
  EXPECT_EQ(EngineDevice->BeginScene(), D3D_OK);
  EngineDevice->EndScene();
  app_.reset();  // its events log into `log`
}

TEST_F(SceneEventTest, ConstructionStartsAtOrderAndRowWithItsOwnerAndScene) {
  WriteScene("scenes\\a.lws", 30);
  SceneEvent event(7, 12, app_.get(), "scenes\\a.lws");
  EXPECT_EQ(event.start, 0x70078u);
  EXPECT_EQ(event.owner, app_.get());
  EXPECT_EQ(event.flags, 0u);
  EXPECT_TRUE(event.scene.flags & kSceneLoaded);
}

TEST_F(SceneEventTest, ASceneLessEventIsAllZero) {
  SceneEvent event;
  EXPECT_EQ(event.start, 0u);
  EXPECT_EQ(event.flags, 0u);
  EXPECT_EQ(event.owner, nullptr);
  EXPECT_EQ(event.next, nullptr);
  EXPECT_EQ(event.scene.flags, 0u);
}

TEST_F(SceneEventTest, DeactivateLeavesExactlyActive) {
  SceneEvent event;
  event.Activate();
  EXPECT_EQ(event.flags, TimelineEvent::Active);
  event.flags |= TimelineEvent::Started;
  event.Deactivate();
  EXPECT_EQ(event.flags, TimelineEvent::Active);
}

TEST_F(SceneEventTest, DestructionFreesOnlyALoadedScene) {
  WriteScene("scenes\\a.lws", 30);
  seams::recording = true;
  delete new SceneEvent();
  EXPECT_TRUE(seams::calls.empty()) << ::testing::PrintToString(seams::calls);
  auto* loaded = new SceneEvent(0, 0, app_.get(), "scenes\\a.lws");
  seams::calls.clear();
  delete loaded;
  EXPECT_EQ(seams::calls, Log{"FreeScene(scenes\\a.lws)"});
}

TEST_F(SceneEventTest, AMissingSceneFileIsReportedByTheEngine) {
  ReportRecorder reports;
  SceneEvent missing(0, 0, app_.get(), "scenes\\missing.lws");
  EXPECT_EQ(reports.code, FileNotFound);
  EXPECT_FALSE(missing.scene.flags & kSceneLoaded);
  SceneEvent none(0, 0, app_.get(), nullptr);
  EXPECT_EQ(reports.code, InternalFailure);
  EXPECT_STREQ(reports.debug, "Scene event without a scene file");
}

}  // namespace
