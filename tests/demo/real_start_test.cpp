// The real start-up sequence against the built archive, headless, on a fixed
// frame clock, up to the first frames of the show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/os/message_loop.h"
#include "tests/demo/demo_test_support.h"
#include "tests/support/headless_demo.h"

namespace {

struct FrameStats {
  double meanLuma = 0;
  double lumaSpread = 0;  // standard deviation
};

FrameStats ShownFrameStats(std::vector<uint8_t>* pixels) {
  DWORD width = 0, height = 0;
  EXPECT_EQ(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, nullptr, 0), DD_OK);
  pixels->resize(size_t{width} * height * 4);
  EXPECT_EQ(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, pixels->data(), pixels->size()),
            DD_OK);
  double sum = 0, sumSquares = 0;
  const size_t count = size_t{width} * height;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &(*pixels)[i * 4];
    const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    sum += luma;
    sumSquares += luma * luma;
  }
  FrameStats stats;
  stats.meanLuma = sum / count;
  stats.lumaSpread = std::sqrt(std::max(0.0, sumSquares / count - stats.meanLuma * stats.meanLuma));
  return stats;
}

TEST(RealStartUp, LoadsTheShowFadesTheLoadingPictureAndPlaysTheTunnel) {
  seams::Reset();
  TempConfigHome settings;
  ProcessEndCatcher ending;  // any end of the process fails the test below instead of exiting
  HeadlessDemo demo(40);
  try {
    demo.Start(HeadlessDemo::Options(320, 240));
  } catch (const ProcessEnded& ended) {
    FAIL() << "the start-up ended the process with status " << ended.status << ": "
           << ending.fields.description << " / " << ending.fields.debugText;
  }
  DemoApp* app = demo.app();
  // The first loading frame, then one second of fade at 40 ms a frame.
  EXPECT_EQ(demo.presentedFrames(), 1u + 25u);
  EXPECT_EQ(app->fadeOutActive, 0u);
  ASSERT_NE(app->firstEvent, nullptr);

  // Play into the tunnel (event 2, order 1), three seconds in.
  int frames = 0;
  while (!(CurrentEventIndex(app) == 1 && demo.now() - app->currentEvent->startTime >= 3000)) {
    ASSERT_LT(++frames, 2000) << "the tunnel never came; position 0x" << std::hex
                              << CurrentTimelinePosition(app);
    demo.Frame();
  }
  std::vector<uint8_t> pixels;
  const FrameStats stats = ShownFrameStats(&pixels);
  EXPECT_GT(stats.meanLuma, 20.0) << "the tunnel frame is (nearly) black";
  EXPECT_GT(stats.lumaSpread, 10.0) << "the tunnel frame is flat";
}

}  // namespace

namespace {

// Where the show was when it ended.
uint32_t exitPosition = 0;
int exitEventIndex = -1;
void NoteExit(DemoApp* app, const char*) {
  exitPosition = CurrentTimelinePosition(app);
  exitEventIndex = CurrentEventIndex(app);
}

// The whole show in order, to its own end. On the way, the frame loop is
// checked for heap allocations: the first module's parts are played once to
// warm every cache (the graphics layer builds a shader program for each
// pipeline shape it meets, and the GL driver compiles its own variants, on
// first use), then the music is moved back to order 1 and the same parts are
// played again, where no frame may allocate, its music and syncs included.
TEST(RealShow, PlaysEveryPartInOrderWithoutHeapAllocationsAndEndsAtOrder56) {
  seams::Reset();
  TempConfigHome settings;
  MessageBoxCatcher boxes;
  ProcessEndCatcher ending;
  const DemoExitObserver savedObserver = SetDemoExitObserver(&NoteExit);
  HeadlessDemo demo(250);  // four frames a second of show time
  demo.Start(HeadlessDemo::Options(320, 240));
  DemoApp* app = demo.app();

  std::vector<int> parts;  // each event index as it becomes current
  std::vector<std::string> allocatingFrames;
  int pass = 1;
  uint64_t measuredFrames = 0;
  const int status = EndStatusOf([&] {
    for (int frame = 0; frame < 20000; ++frame) {
      const uint32_t order = CurrentTimelinePosition(app) >> 16;
      if (pass < 3 && app->music != app->secondMusic && order >= 43) {
        ++pass;  // into the last part: back to the tunnel once, then on to the end
        if (pass == 2) BASS_MusicPlayEx(app->music, 1, BASS_MUSIC_RAMP, 1);
      }
      seams::allocations = 0;
      seams::countAllocations = pass == 2;
      demo.RenderMusic();  // mixing and the syncs it fires count too
      demo.Advance();
      seams::countAllocations = false;
      const int index = CurrentEventIndex(app);
      if (parts.empty() || parts.back() != index) parts.push_back(index);
      if (pass == 2) ++measuredFrames;
      if (seams::allocations)
        allocatingFrames.push_back("event " + std::to_string(index) + ", frame " +
                                   std::to_string(frame) + ": " +
                                   std::to_string(seams::allocations));
    }
  });
  SetDemoExitObserver(savedObserver);

  EXPECT_EQ(status, 1) << "the show did not end by itself";
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(parts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The exit event (12th) became current when the second module reached order 56.
  EXPECT_EQ(exitEventIndex, 11);
  EXPECT_EQ(exitPosition >> 16, 56u);
  EXPECT_EQ(app->music, app->secondMusic);
  EXPECT_GT(measuredFrames, 500u);
  EXPECT_TRUE(allocatingFrames.empty()) << ::testing::PrintToString(allocatingFrames);
}

// Esc, posted as a key press, reaches ExitDemo through the accelerator table.
int framesPlayed = 0;  // set to 0 where a run begins
void PressEscAfterTenFrames(DemoApp* app) {
  if (app->playStart && ++framesPlayed == 10) PostMessageA(app->window, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The options of a run of ShortTimeline.
DemoOptions ShortRun() {
  DemoOptions options = HeadlessDemo::Options(320, 240);
  options.buildTimeline = &ShortTimeline;
  return options;
}

TEST(RealShow, EscEndsTheShowWithStatus1AndNoMessage) {
  seams::Reset();
  TempConfigHome settings;
  MessageBoxCatcher boxes;
  ProcessEndCatcher ending;
  HeadlessDemo demo(40);
  framesPlayed = 0;
  EXPECT_EQ(EndStatusOf([&] { demo.Run(ShortRun(), &PressEscAfterTenFrames); }), 1);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_FALSE(DisplayActive);
}

TEST(RealShow, AWindowClosedFromOutsideEndsTheLoopWithStatus0) {
  seams::Reset();
  TempConfigHome settings;
  ProcessEndCatcher ending;
  HeadlessDemo demo(40);
  int result = -1;
  EXPECT_EQ(EndStatusOf([&] {
              result = demo.Run(ShortRun(), [](DemoApp* app) {
                if (app->playStart) DestroyWindow(app->window);
              });
            }),
            -1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(TheDemo, nullptr) << "RunDemo destroys the application";
}

TEST(StartOrder, TheEnvironmentGivesAWholeOrderOrNone) {
  struct Case {
    const char* value;  // null: unset
    int32_t order;
  };
  const Case cases[] = {{nullptr, -1}, {"", -1},         {"19", 19},    {"0", 0},
                        {"44", 44},    {"65535", 65535}, {"65536", -1}, {"-3", -1},
                        {"x", -1},     {"12abc", -1},    {" 7", -1}};
  for (const Case& c : cases) {
    if (c.value)
      setenv("ZORVENIA_START_ORDER", c.value, 1);
    else
      unsetenv("ZORVENIA_START_ORDER");
    EXPECT_EQ(StartOrderFromEnvironment(), c.order) << (c.value ? c.value : "unset");
    EXPECT_EQ(DemoOptions{}.startOrder, c.order);
  }
  unsetenv("ZORVENIA_START_ORDER");
}

TEST(StartOrder, TheShowStartsAtTheOrderGivenAndFrom44InTheCredits) {
  struct Case {
    int32_t order;
    int event;         // index of the event that plays
    uint32_t music;    // 1 first module, 2 second
    uint32_t playsAt;  // order the driving module is at
  };
  for (const Case c : {Case{19, 4, 1, 19}, Case{50, 10, 2, 44}}) {
    SCOPED_TRACE(c.order);
    seams::Reset();
    TempConfigHome settings;
    ProcessEndCatcher ending;
    MessageBoxCatcher boxes;
    HeadlessDemo demo(40);
    try {
      demo.Start(HeadlessDemo::Options(320, 240, c.order));
      demo.Frame();
    } catch (const ProcessEnded& ended) {
      FAIL() << "ended with status " << ended.status << ": "
             << (boxes.boxes.empty() ? ending.fields.debugText : boxes.boxes[0].text.c_str());
    }
    DemoApp* app = demo.app();
    EXPECT_EQ(CurrentEventIndex(app), c.event);
    EXPECT_EQ(app->music, c.music == 1 ? app->firstEvent->owner->music : app->secondMusic);
    EXPECT_EQ(CurrentTimelinePosition(app) >> 16, c.playsAt);
  }
}

}  // namespace
