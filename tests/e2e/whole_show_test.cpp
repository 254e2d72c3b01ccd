// The whole show as zorvenia-capture records it at 320 x 240, 10 fps: the
// run itself is the e2e_whole_show fixture (CMakeLists.txt); these checks
// read what it left: the log, the PNG frames and the WAV.
//
// At 10 fps a frame is 100 ms and 4410 samples: a flash shows white in
// exactly one frame (the next is 200 ms into it, alpha cos(pi/4)), and the
// credits move 1.8 pixels a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/capture_files.h"
#include "tools/zorvenia-capture/frame_step.h"

namespace e2e {
namespace {

fs::path WholeShowDir() {
  const char* dir = std::getenv("E2E_WHOLE_SHOW_DIR");
  return dir ? dir : E2E_WHOLE_SHOW_DIR;
}

class WholeShow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    log_ = new CaptureLog;
    loaded_ = ReadCaptureLog(WholeShowDir() / "capture.log", log_);
  }
  static void TearDownTestSuite() {
    delete log_;
    log_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(loaded_) << "no readable log in " << WholeShowDir()
                         << " (the e2e_whole_show run makes it)";
    ASSERT_EQ(log_->fps, 10u);
    ASSERT_TRUE(log_->ended);
  }
  static const CaptureLog& Log() { return *log_; }
  static Picture Frame(uint64_t k) { return ReadFrame(WholeShowDir() / "frames", k); }
  static FrameStep Step() { return FrameStep{Log().fps}; }

  // The first frame whose time is at or after track sample `sample`.
  static uint64_t FirstFrameAtOrAfter(uint64_t sample) {
    uint64_t k = sample * Log().fps / kCaptureSampleRate;
    while (Step().Samples(k) < sample) ++k;
    return k;
  }

  // The first frame of event `index` (1 = the show's first).
  static uint64_t EventFrame(int index) {
    for (const auto& e : Log().events)
      if (e.index == index) return e.frame;
    return 0;
  }

 private:
  static CaptureLog* log_;
  static bool loaded_;
};

CaptureLog* WholeShow::log_ = nullptr;
bool WholeShow::loaded_ = false;

TEST_F(WholeShow, TheTimelineVisitsEveryEventInOrderAndTheExitEventEndsIt) {
  struct Expected {
    const char* name;
    uint32_t order;
  };
  const Expected expected[] = {
      {"BlankEvent", 0},        {"TunnelEvent", 1},      {"LandscapeEvent", 8}, {"SceneEvent", 16},
      {"SceneEvent", 19},       {"ZoomBlurEvent", 23},   {"BallsEvent", 26},    {"SssEvent", 28},
      {"HiddenWorldEvent", 38}, {"LastActionEvent", 40}, {"CreditsEvent", 44},  {"ExitEvent", 56}};
  ASSERT_EQ(Log().events.size(), std::size(expected));
  uint64_t previous = 0;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& event = Log().events[i];
    SCOPED_TRACE("event " + std::to_string(i + 1));
    EXPECT_EQ(event.index, static_cast<int>(i + 1));
    EXPECT_EQ(event.name, expected[i].name);
    EXPECT_EQ(event.order, expected[i].order);
    EXPECT_GT(event.frame, previous);
    previous = event.frame;
  }
  // The exit event became current at the frame that was never drawn: the end.
  EXPECT_EQ(Log().events.back().frame, Log().endFrames);
  EXPECT_EQ(Log().endStatus, 0);
  EXPECT_EQ(Log().frames.size(), Log().endFrames);
  EXPECT_FALSE(Frame(Log().endFrames - 1).empty());
  EXPECT_TRUE(Frame(Log().endFrames).empty()) << "no frame after the end";
  // Every frame before the show's first event is loading: the picture, then
  // the one-second fade of `fps` frames.
  EXPECT_EQ(EventFrame(1), 1 + Log().fps);
}

// Once the show has ended and is freed (its timeline with every event and
// scene, the common scene, both modules), the engine holds no more memory
// than before the show was built: every allocation had its owner.
TEST_F(WholeShow, TheEngineHoldsNoMemoryOnceTheShowIsFreed) {
  EXPECT_EQ(Log().engineBytesHeld, 0);
}

TEST_F(WholeShow, TheAudioIsExactlyAsLongAsTheVideoAndSilentUntilTheMusicStarts) {
  const Wav wav = ReadWav(WholeShowDir() / "audio.wav");
  EXPECT_EQ(wav.rate, kCaptureSampleRate);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.frames(), Step().Samples(Log().endFrames));
  EXPECT_EQ(wav.frames(), Log().endSamples);
  // The music starts right after the first frame of the show; the first
  // module's fade-in code is on its first row.
  const uint64_t musicStart = Step().Samples(EventFrame(1)) + 1;
  ASSERT_FALSE(Log().syncs.empty());
  EXPECT_EQ(Log().syncs.front().code, 4u);
  EXPECT_EQ(Log().syncs.front().sample, musicStart);
  ASSERT_GT(wav.frames(), musicStart + kCaptureSampleRate);
  EXPECT_TRUE(std::all_of(wav.samples.begin(), wav.samples.begin() + 2 * musicStart,
                          [](int16_t s) { return s == 0; }));
  double energy = 0;
  for (uint64_t i = 2 * musicStart; i < 2 * (musicStart + kCaptureSampleRate); ++i)
    energy += static_cast<double>(wav.samples[i]) * wav.samples[i];
  EXPECT_GT(std::sqrt(energy / (2 * kCaptureSampleRate)), 300.0)
      << "the first second of music is heard";
}

TEST_F(WholeShow, OpensWithTheLoadingPictureFadingToBlackOverOneSecond) {
  // Frame 0 is the picture as loading begins; frames 1 .. fps fade it with
  // alpha 1 - m / 1000, m the milliseconds since the fade's first frame.
  const Picture picture = Frame(0);
  ASSERT_FALSE(picture.empty());
  ASSERT_GT(picture.Mean(), 10.0) << "the loading picture shows";
  for (uint32_t i = 1; i <= Log().fps; ++i) {
    const Picture faded = Frame(i);
    // Over the picture's bright pixels, the frame is the picture times alpha.
    double picked = 0, kept = 0;
    for (size_t c = 0; c < picture.rgb.size(); ++c)
      if (picture.rgb[c] > 150) picked += picture.rgb[c], kept += faded.rgb[c];
    const double alpha = 1.0 - (Step().Millis(i) - Step().Millis(1)) * 0.001;
    EXPECT_NEAR(kept / picked, alpha, 0.03) << "fade frame " << i;
  }
}

// The flashes of the modules' code-2 syncs, each checked where nothing else
// decides the picture: no fade to white was on before its row, no fade to
// black is on, the fade in has ended, no other flash still shows, and the
// event draws overlays (the first, scene-less event does not).
TEST_F(WholeShow, EachUncoveredFlashIsWhiteFromTheFirstFrameAtOrAfterItsSyncNotBefore) {
  const int64_t rate = kCaptureSampleRate;
  const auto& syncs = Log().syncs;
  bool whiteOut = false, blackOut = false, whiteAtRowStart = false;
  int64_t fadeIn = static_cast<int64_t>(Step().Samples(EventFrame(1))), lastFlash = -rate;
  int checked = 0;
  std::string seen;
  for (size_t i = 0; i < syncs.size(); ++i) {
    const auto& sync = syncs[i];
    const int64_t at = static_cast<int64_t>(sync.sample);
    if (i == 0 || syncs[i - 1].sample != sync.sample) whiteAtRowStart = whiteOut;
    if (sync.code == 1) blackOut = true;
    if (sync.code == 3) blackOut = whiteOut = false;
    if (sync.code == 4) fadeIn = at;
    if (sync.code == 5) whiteOut = true;
    if (sync.code != 2) continue;
    const int64_t previousFlash = lastFlash;
    lastFlash = at;
    const uint64_t k = FirstFrameAtOrAfter(sync.sample);
    const bool covered = whiteAtRowStart || blackOut || at < fadeIn + rate * 26 / 10 ||
                         at - previousFlash < rate / 2 || k >= Log().frames.size() ||
                         Log().frames[k].event == 1;
    if (covered) continue;
    const std::string where = std::to_string(sync.order) + "/" + std::to_string(sync.row) +
                              " (frame " + std::to_string(k) + ")";
    SCOPED_TRACE(testing::Message() << "code 2 of module " << sync.module << " at order/row "
                                    << where << ", sample " << sync.sample);
    EXPECT_TRUE(Frame(k).White()) << "the first frame at or after the sync is white";
    EXPECT_FALSE(Frame(k - 1).White()) << "the frame before it is not";
    ++checked;
    seen.append(" ").append(where);
  }
  EXPECT_GE(checked, 8) << "flashes checked:" << seen;
  RecordProperty("flashes", seen);
}

// Between two neighbouring frames (100 ms apart) the picture either moved a
// little or was also turned into its negative: whichever of the frame and the
// negative of the other is closer says which.
bool Inverted(const Picture& a, const Picture& b, double* margin) {
  uint64_t same = 0, negative = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    same += std::abs(a.rgb[i] - b.rgb[i]);
    negative += std::abs(a.rgb[i] - (255 - b.rgb[i]));
  }
  *margin = static_cast<double>(std::min(same, negative)) / std::max(same, negative);
  return negative < same;
}

TEST_F(WholeShow, TheBallsPartTurnsNegativeOnEachOfItsTwentyTwoBeats) {
  // The beats, as order x 1000 + row.
  const uint32_t beats[] = {26008, 26012, 26032, 26040, 26044, 26064, 26072, 26076,
                            26096, 26104, 26108, 26124, 27000, 27008, 27012, 27032,
                            27040, 27044, 27064, 27072, 27076, 27084};
  auto beatsUpTo = [&](const CaptureLog::Frame& f) {
    return std::count_if(std::begin(beats), std::end(beats),
                         [&](uint32_t b) { return b <= f.order * 1000 + f.row; });
  };
  // From the first beat's order to a little after the last, past the opening flash.
  const uint64_t first = EventFrame(7) + 3;
  int toggles = 0;
  for (uint64_t k = first; Log().frames[k + 1].order * 1000 + Log().frames[k + 1].row <= 27090;
       ++k) {
    const bool beat = (beatsUpTo(Log().frames[k + 1]) - beatsUpTo(Log().frames[k])) % 2 == 1;
    double margin = 0;
    const bool inverted = Inverted(Frame(k), Frame(k + 1), &margin);
    EXPECT_EQ(inverted, beat) << "frames " << k << " and " << k + 1 << " at order "
                              << Log().frames[k + 1].order << " row " << Log().frames[k + 1].row;
    EXPECT_LT(margin, 0.5) << "frames " << k << " and " << k + 1
                           << " are neither alike nor negatives";
    toggles += inverted;
  }
  EXPECT_EQ(toggles, 22);
}

TEST_F(WholeShow, TheCreditsScrollUpSevenAndAHalfPercentOfTheHeightEachSecond) {
  // 0.15 screen half-heights a second: 18 pixels at 240 lines. The best
  // match of a frame with the one a second later, moved up, says how far the
  // strips went.
  const uint64_t credits = EventFrame(11);
  ASSERT_GT(credits, 0u);
  for (uint64_t k : {credits + 5, credits + 15, credits + 250}) {
    const Picture now = Frame(k), later = Frame(k + Log().fps);
    ASSERT_FALSE(now.empty() || later.empty());
    int best = -1;
    double bestDifference = 1e300;
    for (int shift = 0; shift < 60; ++shift) {
      double difference = 0;
      for (uint32_t y = 20; y + shift < now.height && y < now.height - 70; ++y)
        for (uint32_t x = 0; x < now.width; ++x)
          for (int c = 0; c < 3; ++c)
            difference += std::abs(now.at(x, y + shift)[c] - later.at(x, y)[c]);
      if (difference < bestDifference) bestDifference = difference, best = shift;
    }
    EXPECT_NEAR(best, 0.15 * now.height / 2, 1.0) << "frames " << k << " and " << k + Log().fps;
  }
}

}  // namespace
}  // namespace e2e
