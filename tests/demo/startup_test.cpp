// The start-up sequence: the order of its calls, and every way it can end.
// The show's own timeline is left out (the options build ShortTimeline
// instead); the rest runs for real against the built archive.
#include <gtest/gtest.h>

#include "engine/archive/archive.h"
#include "tests/demo/demo_test_support.h"
#include "tests/support/headless_demo.h"

namespace {

using Log = std::vector<std::string>;

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seams::Reset();
    options_ = HeadlessDemo::Options(320, 240);
    options_.buildTimeline = &RecordedShortTimeline;
    options_.runSetupDialog = true;  // answered by the seam
  }
  void TearDown() override { seams::Reset(); }

  // Runs the start-up; answers the end status, or -1 when it completed.
  int StartUp() {
    seams::recording = true;
    const int status = EndStatusOf([&] { demo_.Construct(options_); });
    seams::recording = false;
    return status;
  }

  // The size of an archive member of the built archive.
  static uint32_t MemberSize(const char* name) {
    const int index = ArchiveFind(name);
    return index < 0 ? 0 : static_cast<uint32_t>(ArchiveRecord(index)->size);
  }

  TempConfigHome settings_;  // the built-in defaults, whatever this machine saved
  MessageBoxCatcher boxes_;
  ProcessEndCatcher ending_;
  DemoOptions options_;
  HeadlessDemo demo_{40};
};

TEST_F(StartUpTest, EverySubsystemComesUpInItsOrder) {
  ASSERT_EQ(StartUp(), -1) << ending_.fields.debugText;
  const std::string first = std::to_string(MemberSize(kFirstMusic));
  const std::string second = std::to_string(MemberSize(kSecondMusic));
  Log expected = {"RegisterClassA(Zorvenia_WNDCLASS)",
                  "CreateWindowExA(Zorvenia_WNDCLASS, 0x80000000, 0, 0, 320, 240)",
                  "CreateDialogParamA(116, main, WaitDialogProc)",
                  "ArchiveMount(Zorvenia.alf)",
                  "InitEngine",
                  "BASS_Init(0, 44100, 0, main)",
                  "SetWindowTextA(Initializing 3D engine...)",
                  "RunSetupDialog(119)",
                  "LoadScene(scenes\\common.lws)",
                  "DestroyWindow(other)",
                  "InitDisplay",
                  "UploadTextures(scenes\\common.lws)",
                  "ReleaseImages(scenes\\common.lws)",
                  "SetupMaterials(scenes\\common.lws)",
                  "PresentFrame",  // the loading picture
                  "CreateRenderTexture(512x512)",
                  "GlobalMemoryStatus",
                  "EngineAlloc(33554432)",
                  "EngineAlloc(33554432)",
                  "BASS_MusicLoad(1, 0, " + first + ", 1)",
                  "BASS_ChannelSetSync(module, 3, 0x1, SyncForwarder)",
                  "BASS_MusicSetPositionScaler(10)",
                  "BASS_MusicLoad(1, 0, " + second + ", 1)",
                  "BASS_ChannelSetSync(module, 3, 0x1, SyncForwarder)",
                  "BASS_MusicSetPositionScaler(10)",
                  "BASS_MusicSetPanSep(25)",
                  "buildTimeline"};
  // PrepareEvents on ShortTimeline's two scene-less events, the first one's
  // first frame drawn unseen (the second ends the timeline), then one second
  // of fade at 40 ms a frame, then the flip chain cleared to black.
  for (int i = 0; i < 2; ++i)
    for (const char* step : {"UploadTextures()", "ReleaseImages()", "SetupMaterials()"})
      expected.push_back(step);
  expected.push_back("RenderScene(, 0)");
  for (int i = 0; i < 25; ++i) expected.push_back("PresentFrame");
  expected.push_back("ClearFlipChain");
  Log calls;  // the loading frames' quads are the loading screen's own test
  for (const std::string& call : seams::calls)
    if (call.rfind("DrawTextureQuad", 0) != 0) calls.push_back(call);
  EXPECT_EQ(calls, expected);
  EXPECT_NE(std::stoul(first), 0u);
  EXPECT_EQ(demo_.app()->fadeOutActive, 0u);
  EXPECT_EQ(demo_.app()->whiteOutActive, 0u);
  EXPECT_EQ(demo_.app()->waitDialog, nullptr);
}

TEST_F(StartUpTest, WithoutASoundDeviceTheMusicPlaysOnNoOutput) {
  seams::failBassDefault = true;
  ASSERT_EQ(StartUp(), -1);
  EXPECT_EQ(seams::CallsStartingWith("BASS_Init"),
            (Log{"BASS_Init(0, 44100, 0, main)", "BASS_Init(-2, 44100, 0, main)"}));
  EXPECT_NE(demo_.app()->music, 0u);
}

TEST_F(StartUpTest, ExitInTheSetupDialogEndsBeforeTheDisplayChanges) {
  seams::setupDialogAnswer = UserQuit;
  EXPECT_EQ(StartUp(), 1);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_TRUE(seams::CallsStartingWith("InitDisplay").empty());
  EXPECT_TRUE(seams::CallsStartingWith("LoadScene").empty());
}

TEST_F(StartUpTest, EveryFailureEndsWithItsMessageAndStatus1) {
  struct Case {
    const char* what;
    void (*fault)(DemoOptions* options);
    const char* message;
    size_t modulesLoaded;  // BASS_MusicLoad calls made
  };
  const Case cases[] = {
      {"no archive", [](DemoOptions* o) { o->archivePath = "/nonexistent/Zorvenia.alf"; },
       "Can't open resource file (Zorvenia.alf)!", 0},
      {"no sound at all",
       [](DemoOptions*) { seams::failBassDefault = seams::failBassNoSound = true; },
       "Can't initialize BASS!", 0},
      {"first module missing", [](DemoOptions*) { seams::missingMember = kFirstMusic; },
       "Can't load music!", 0},
      {"second module missing", [](DemoOptions*) { seams::missingMember = kSecondMusic; },
       "Can't load music!", 1},
      {"module refused", [](DemoOptions*) { seams::failMusicLoad = true; }, "Can't upload module!",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    boxes_.boxes.clear();
    c.fault(&options_);
    HeadlessDemo demo(40);
    seams::recording = true;
    EXPECT_EQ(EndStatusOf([&] { demo.Construct(options_); }), 1);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, c.message);
    EXPECT_EQ(seams::CallsStartingWith("BASS_MusicLoad").size(), c.modulesLoaded);
  }
}

TEST_F(StartUpTest, ARefusedModuleHasItsSyncEffectsRegisteredBeforeTheCheck) {
  seams::failMusicLoad = true;
  EXPECT_EQ(StartUp(), 1);
  EXPECT_EQ(seams::CallsStartingWith("BASS_ChannelSetSync"),
            Log{"BASS_ChannelSetSync(0, 3, 0x1, SyncForwarder)"});
}

TEST_F(StartUpTest, TheMemoryWarmUpNeedsMoreThan32MiB) {
  for (uint64_t total : {uint64_t{0x2000000}, uint64_t{0x2000001}}) {
    TearDown();
    SetUp();
    seams::totalPhysicalMemory = total;
    HeadlessDemo demo(40);
    seams::recording = true;
    ASSERT_EQ(EndStatusOf([&] { demo.Construct(options_); }), -1);
    EXPECT_EQ(seams::CallsStartingWith("EngineAlloc").size(), total > 0x2000000 ? 2u : 0u) << total;
  }
}

}  // namespace
