// The timeline: which event is current for a music position, activation,
// local clocks, the row, the end marker, syncs, playback start and stop,
// and the list's ownership. The music position is scripted through the
// sound library's position call; the clock is scripted too.
#include <gtest/gtest.h>

#include "tests/demo/demo_test_support.h"

namespace {

constexpr HMUSIC kMusic = 0x5eed;  // never a real module: every other library call ignores it

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seams::Reset();
    seams::scriptPosition = true;
    app_ = std::make_unique<TestApp>();
    // Events at orders 2, 5 and 9; the last is the end marker.
    for (auto [name, order] : {std::pair{"A", 2u}, {"B", 5u}, {"End", 9u}}) {
      auto* event = new LoggingEvent(&log_, name, order);
      events_.push_back(event);
      app_->AddEvent(event);
    }
    app_->music = kMusic;
    app_->StartPlayback();
    log_.clear();
  }
  void TearDown() override {
    if (app_) app_->music = 0;
    app_.reset();
    seams::Reset();
  }

  // One frame with the music at (order, row x 10) and the clock at `now`.
  void FrameAt(uint32_t order, uint32_t scaledRow, uint32_t now) {
    seams::scriptedPosition = seams::LibraryPosition(order, scaledRow);
    clock_.now = now;
    app_->AdvanceFrame();
  }

  ScriptedClock clock_{1000};
  std::vector<std::string> log_;
  std::unique_ptr<TestApp> app_;
  std::vector<LoggingEvent*> events_;
};

using Log = std::vector<std::string>;

TEST_F(TimelineTest, APositionBeforeTheFirstStartPlaysTheFirstEvent) {
  FrameAt(0, 0, 1000);
  EXPECT_EQ(log_, (Log{"A Activate", "A Update 0", "A Render 0", "A Present 0"}));
  EXPECT_EQ(app_->currentEvent, events_[0]);
}

TEST_F(TimelineTest, AStartIsInsideItsOwnEvent) {
  FrameAt(5, 0, 1000);
  EXPECT_EQ(app_->currentEvent, events_[1]);
  FrameAt(4, 639, 1040);  // backwards, one tenth of a row before B
  EXPECT_EQ(app_->currentEvent, events_[0]);
}

TEST_F(TimelineTest, TheEndMarkerIsNeverCurrentAndNothingIsDrawnFromItsStart) {
  for (uint32_t order : {9u, 10u, 0xFFFFu}) {
    log_.clear();
    FrameAt(order, 0, 1000);
    EXPECT_TRUE(log_.empty()) << "order " << order << ": " << ::testing::PrintToString(log_);
  }
  EXPECT_FALSE(events_[2]->flags & TimelineEvent::Active);
}

TEST_F(TimelineTest, EachEventRunsWithTheMillisecondsSinceItBecameCurrent) {
  FrameAt(2, 0, 1000);
  FrameAt(3, 15, 1250);
  FrameAt(5, 0, 2000);  // B becomes current
  FrameAt(5, 20, 2100);
  EXPECT_EQ(log_, (Log{"A Activate", "A Update 0", "A Render 0", "A Present 0",  //
                       "A Update 250", "A Render 250", "A Present 250",          //
                       "A Deactivate", "B Activate", "B Update 0", "B Render 0", "B Present 0",
                       "B Update 100", "B Render 100", "B Present 100"}));
  EXPECT_EQ(app_->frameTime, 2100u);
}

TEST_F(TimelineTest, GoingBackRestartsTheEarlierEventsClockWithoutASecondActivate) {
  FrameAt(2, 0, 1000);
  FrameAt(6, 0, 3000);
  log_.clear();
  FrameAt(3, 0, 5000);  // back across B's start
  FrameAt(3, 10, 5040);
  EXPECT_EQ(log_, (Log{"B Deactivate", "A Update 0", "A Render 0", "A Present 0",  //
                       "A Update 40", "A Render 40", "A Present 40"}));
  EXPECT_EQ(events_[0]->startTime, 5000u);
}

TEST_F(TimelineTest, AnEventThatKeepsStartedKeepsItsClockOverAnotherStay) {
  // An event whose Deactivate leaves the flags (the scene-less events) resumes its clock.
  struct KeepsClock : LoggingEvent {
    using LoggingEvent::LoggingEvent;
    void Deactivate() override {}
  };
  std::vector<std::string> log;
  TestApp app;
  auto* first = new KeepsClock(&log, "K", 0);
  app.AddEvent(first);
  app.AddEvent(new LoggingEvent(&log, "L", 4));
  app.AddEvent(new LoggingEvent(&log, "End", 8));
  app.music = kMusic;
  app.StartPlayback();
  seams::scriptedPosition = seams::LibraryPosition(1, 0);
  clock_.now = 100;
  app.AdvanceFrame();
  seams::scriptedPosition = seams::LibraryPosition(4, 0);
  clock_.now = 200;
  app.AdvanceFrame();
  seams::scriptedPosition = seams::LibraryPosition(1, 0);
  clock_.now = 700;
  app.AdvanceFrame();
  EXPECT_EQ(first->startTime, 100u);
  EXPECT_EQ(log.back(), "K Present 600");
  app.music = 0;
}

TEST_F(TimelineTest, TheRowKeepsItsTenths) {
  FrameAt(3, 127, 1000);
  EXPECT_FLOAT_EQ(app_->row, 12.7f);
  FrameAt(3, 640, 1040);
  EXPECT_FLOAT_EQ(app_->row, 64.0f);
}

TEST_F(TimelineTest, NothingHappensWithoutMusicOrBeforePlayback) {
  app_->music = 0;
  FrameAt(3, 0, 1000);
  app_->music = kMusic;
  app_->StopPlayback();
  FrameAt(3, 0, 1000);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(app_->currentEvent, nullptr);
}

TEST_F(TimelineTest, AnEventThatDoesNotBecomeActiveEndsTheDemoWithItsMessage) {
  events_[0]->setsActive = false;
  MessageBoxCatcher boxes;
  ProcessEndCatcher ending;
  EXPECT_EQ(EndStatusOf([&] { FrameAt(2, 0, 1000); }), 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Event initialization error!");
  EXPECT_EQ(log_, (Log{"A Activate"}));  // no frame of it
}

TEST_F(TimelineTest, RestartingTheMusicPlaysFromTheCurrentEventsStart) {
  FrameAt(5, 0, 1000);
  seams::recording = true;
  clock_.now = 4321;
  app_->RestartMusicAtCurrentEvent();
  // Order 5, row 0, with the order in the low half for the library.
  EXPECT_EQ(seams::calls, (Log{"BASS_ChannelStop(24301)", "BASS_MusicPlayEx(24301, 0x5, 1, 1)"}));
  EXPECT_EQ(events_[1]->startTime, 4321u);
}

TEST_F(TimelineTest, RestartingDoesNothingWithoutACurrentEventOrPlayback) {
  seams::recording = true;
  app_->RestartMusicAtCurrentEvent();
  FrameAt(5, 0, 1000);
  app_->StopPlayback();
  seams::calls.clear();
  app_->RestartMusicAtCurrentEvent();
  EXPECT_TRUE(seams::calls.empty()) << ::testing::PrintToString(seams::calls);
}

TEST_F(TimelineTest, SyncPositionsAreSwappedForTheLibraryWithTheEventAsUserValue) {
  seams::recording = true;
  events_[1]->AddSync(0x1A0008, [](HSYNC, uint32_t, uint32_t, void*) {});
  app_->secondMusic = 0;
  events_[1]->AddSecondMusicSync(0x2C0020, [](HSYNC, uint32_t, uint32_t, void*) {});
  // Order 26 row 8 -> 0x0008001A; order 44 row 32 -> 0x0020002C on the second module (none: 0).
  EXPECT_EQ(seams::calls, (Log{"BASS_ChannelSetSync(module, 0, 0x8001a, event)",
                               "BASS_ChannelSetSync(0, 0, 0x20002c, event)"}));
}

TEST_F(TimelineTest, EventStartsAreOrderAndTenthsOfRows) {
  EXPECT_EQ(events_[1]->start, 0x50000u);
  events_[1]->SetStart(7, 127);
  EXPECT_EQ(events_[1]->start, 0x704F6u);
  EXPECT_EQ(SwapPositionHalves(0x1A0008u), 0x8001Au);
}

TEST_F(TimelineTest, PrepareEventsReachesEveryEventInOrder) {
  app_->PrepareEvents();
  EXPECT_EQ(log_, (Log{"A Prepare", "B Prepare", "End Prepare"}));
}

TEST_F(TimelineTest, TheApplicationDestroysEveryEventExactlyOnce) {
  app_->music = 0;
  app_.reset();
  EXPECT_EQ(log_, (Log{"A destroyed", "B destroyed", "End destroyed"}));
}

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override { seams::Reset(); }
  void TearDown() override { seams::Reset(); }
  ScriptedClock clock_{0};
};

TEST_F(PlaybackTest, StartAndStopCallTheLibraryInOrder) {
  std::vector<std::string> log;
  TestApp app;
  app.AddEvent(new LoggingEvent(&log, "A", 0));
  app.music = kMusic;
  seams::recording = true;
  app.StartPlayback();
  EXPECT_EQ(app.playStart, 1u);  // a start time of 0 reads as "stopped": stored as 1
  app.StartPlayback();           // playing already: nothing
  app.StopPlayback();
  app.StopPlayback();  // stopped already: nothing
  EXPECT_EQ(seams::calls, (Log{"timeBeginPeriod(1)", "BASS_Start", "BASS_SetVolume(100)",
                               "BASS_MusicSetAmplify(65)", "BASS_MusicPlay",
                               "BASS_ChannelStop(24301)", "BASS_Stop", "timeEndPeriod(1)"}));
  EXPECT_EQ(app.playStart, 0u);
  app.music = 0;
}

TEST_F(PlaybackTest, NothingStartsWithAnEmptyTimeline) {
  TestApp app;
  app.music = kMusic;
  seams::recording = true;
  app.StartPlayback();
  EXPECT_EQ(app.playStart, 0u);
  EXPECT_TRUE(seams::calls.empty());
  app.music = 0;
}

}  // namespace
