// SoundStepper: the track reaches the sink whole and in order, the mixer
// stays one sample ahead, and a sync lands in the first frame at or after
// its row, with a scripted mixer and with the real library offline.
#include "tools/zorvenia-capture/sound_stepper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/sound/test_modules.h"
#include "tools/zorvenia-capture/frame_step.h"

namespace {

// Mixes a counting signal (both channels = the frame's index, wrapped) and
// notes, for each scripted sync frame, the call in which it was mixed.
struct ScriptedMixer {
  std::vector<uint64_t> syncFrames;
  std::vector<int> firedInCall;  // per sync: the call number, -1 not yet
  uint64_t made = 0;
  int calls = 0;

  uint32_t Mix(int16_t* out, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i)
      out[2 * i] = out[2 * i + 1] = static_cast<int16_t>((made + i) & 0x7FFF);
    for (size_t s = 0; s < syncFrames.size(); ++s)
      if (syncFrames[s] >= made && syncFrames[s] < made + frames) firedInCall[s] = calls;
    made += frames;
    ++calls;
    return frames;
  }
};

TEST(SoundStepper, TrackIsEverySampleOnceInOrderAndEndsAtTheLastFramesTime) {
  ScriptedMixer mixer;
  std::vector<int16_t> track;
  SoundStepper stepper(
      [&](int16_t* out, uint32_t n) { return mixer.Mix(out, n); },
      [&](const int16_t* s, uint32_t n) { track.insert(track.end(), s, s + 2 * n); });
  const FrameStep step{24};  // 1837.5 samples a frame: steps of 1837 and 1838
  for (uint64_t k = 1; k <= 100; ++k) {
    ASSERT_TRUE(stepper.AdvanceTo(step.Samples(k)));
    EXPECT_EQ(stepper.trackFrames(), step.Samples(k));
    EXPECT_EQ(stepper.mixedFrames(), step.Samples(k) + 1) << "one sample ahead";
  }
  ASSERT_EQ(track.size(), 2 * step.Samples(100));
  for (size_t i = 0; i < track.size() / 2; ++i)
    ASSERT_EQ(track[2 * i], static_cast<int16_t>(i & 0x7FFF)) << i;
  // Asking for the present or the past mixes nothing more.
  EXPECT_TRUE(stepper.AdvanceTo(step.Samples(50)));
  EXPECT_EQ(stepper.mixedFrames(), step.Samples(100) + 1);
}

TEST(SoundStepper, ASyncFiresBeforeTheFirstFrameAtOrAfterIt) {
  const FrameStep step{10};  // frames at samples 0, 4410, 8820, ...
  ScriptedMixer mixer;
  // On a frame's sample, one after, one before, and sample 0.
  mixer.syncFrames = {0, 4410, 4411, 8819, 13230};
  mixer.firedInCall.assign(mixer.syncFrames.size(), -1);
  SoundStepper stepper([&](int16_t* out, uint32_t n) { return mixer.Mix(out, n); },
                       [](const int16_t*, uint32_t) {});
  // Call c of the mixer happens in the advance made before frame c + 1 is drawn.
  for (uint64_t k = 1; k <= 4; ++k) ASSERT_TRUE(stepper.AdvanceTo(step.Samples(k)));
  const int expectedFrame[] = {1, 1, 2, 2, 3};
  for (size_t s = 0; s < mixer.syncFrames.size(); ++s)
    EXPECT_EQ(mixer.firedInCall[s] + 1, expectedFrame[s])
        << "sync at sample " << mixer.syncFrames[s];
}

TEST(SoundStepper, AMixerThatFailsStopsTheStepping) {
  SoundStepper stepper([](int16_t*, uint32_t) { return 0u; }, [](const int16_t*, uint32_t) {});
  EXPECT_FALSE(stepper.AdvanceTo(100));
  EXPECT_EQ(stepper.trackFrames(), 0u);
}

// The real library: rows of 5292 samples (speed 6, 125 BPM). At 25 fps a
// frame is 1764 samples, so every row starts exactly on the time of frame 3r;
// at 30 fps (1470) only every fifth row does.
class OfflineStepping : public soundtest::OfflineSound,
                        public ::testing::WithParamInterface<uint32_t> {};

TEST_P(OfflineStepping, RowsAndTheirSyncsShowInTheFirstFrameAtOrAfterTheirStart) {
  using namespace soundtest;
  const FrameStep step{GetParam()};
  std::vector<SyncCommand> commands;
  for (int row = 1; row < 20; ++row) commands.push_back({0, row, 1, row % 15 + 1});
  const HMUSIC music = LoadModule(BuildModule({.format = Format::It, .syncs = commands}));
  ASSERT_TRUE(music);
  std::vector<SyncSeen> seen;
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 0, RecordSync, &seen);
  SoundStepper stepper([](int16_t* out, uint32_t n) { return SoundRender(out, n); },
                       [](const int16_t*, uint32_t) {});
  // The music starts with the track, so its rows fall on frame times.
  ASSERT_TRUE(BASS_MusicPlay(music));
  for (uint64_t k = 1; seen.size() < commands.size() && k < 2000; ++k) {
    const size_t before = seen.size();
    ASSERT_TRUE(stepper.AdvanceTo(step.Samples(k)));
    const uint32_t heardRow = BASS_ChannelGetPosition(music) >> 16;
    for (size_t i = before; i < seen.size(); ++i) {
      const uint64_t rowStart = (seen[i].data >> 16) * kRowFrames;
      EXPECT_EQ(seen[i].frame, rowStart);
      // Frame k is the first whose sample is at or after the row's start.
      EXPECT_GE(step.Samples(k), rowStart) << "row " << (seen[i].data >> 16) << " early";
      EXPECT_LT(step.Samples(k - 1), rowStart) << "row " << (seen[i].data >> 16) << " late";
      EXPECT_EQ(heardRow, seen[i].data >> 16) << "the frame reads the row its sync came from";
    }
  }
  EXPECT_EQ(seen.size(), commands.size());
}

INSTANTIATE_TEST_SUITE_P(Rates, OfflineStepping, ::testing::Values(25u, 30u, 60u));

}  // namespace
