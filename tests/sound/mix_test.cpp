// What reaches the output: volume, amplification and output volume measured
// on the mixed samples, two modules at once, the end of a module.
#include <gtest/gtest.h>

#include "tests/sound/test_modules.h"

namespace soundtest {
namespace {

using MixTest = OfflineSound;

// One second of the tone module with the given settings, from its start.
std::vector<int16_t> RenderTone(int volume, uint32_t amplify, uint32_t outputVolume) {
  // Loads a fresh module on each call, so every case starts at row 0 with nothing left over from
  // the last one.
  const HMUSIC music = LoadModule(BuildModule({}));
  EXPECT_TRUE(BASS_ChannelSetAttributes(music, -1, volume, -101));
  EXPECT_TRUE(BASS_MusicSetAmplify(music, amplify));
  // The output volume is global and outlives the module, so it is set again on every call.
  EXPECT_TRUE(BASS_SetVolume(outputVolume));
  BASS_MusicPlay(music);
  std::vector<int16_t> out(2 * kRate);
  SoundRender(out.data(), kRate);
  BASS_MusicFree(music);
  return out;
}

TEST_F(MixTest, VolumeAmplifyAndOutputVolumeScaleTheLevel) {
  // Volume 100, amplify 50 and output 100 form the reference; every ratio below is measured
  // against it.
  const double unity = Rms(RenderTone(100, 50, 100));
  ASSERT_GT(unity, 1000.0) << "the tone must be clearly audible";
  // Below 8000, twice the level stays under 16000, so clipping cannot bend the 2.0 ratio.
  ASSERT_LT(unity, 8000.0) << "and far from clipping even when doubled";
  struct Case {
    int volume;
    uint32_t amplify, output;
    double ratio;
  };
  // Amplify scales linearly around 50: 65 gives 1.3, 100 gives 2.0 and 0 gives silence.
  const Case cases[] = {{50, 50, 100, 0.5},  {0, 50, 100, 0.0},   {100, 100, 100, 2.0},
                        {100, 65, 100, 1.3}, {100, 50, 25, 0.25}, {100, 0, 100, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "volume " << c.volume << " amplify " << c.amplify << " output " << c.output);
    EXPECT_NEAR(Rms(RenderTone(c.volume, c.amplify, c.output)) / unity, c.ratio, 0.01);
  }
}

TEST_F(MixTest, VolumeChangeWhilePlayingReachesTheNextFrames) {
  const HMUSIC music = LoadModule(BuildModule({}));
  BASS_MusicPlay(music);
  const double before = Rms(Render(kRate / 2));
  ASSERT_TRUE(BASS_ChannelSetAttributes(music, -1, 25, -101));
  // A quarter of the level over the whole next half second, within 1%, means the new volume took
  // hold at once rather than part way through.
  EXPECT_NEAR(Rms(Render(kRate / 2)) / before, 0.25, 0.01);
  ASSERT_TRUE(BASS_ChannelSetAttributes(music, -1, 0, -101));
  EXPECT_EQ(Rms(Render(kRate / 2)), 0.0);
}

// Two modules mixed together give the sum of each one alone, keep their own
// positions (the IT runs at speed 3: rows twice as fast) and their own syncs.
TEST_F(MixTest, TwoModulesPlayTogetherWithTheirOwnPositionsAndSyncs) {
  const auto mod = BuildModule({.format = Format::Mod, .syncs = {{0, 10, 1, 3}}});
  const auto it = BuildModule({.format = Format::It, .speed = 3, .syncs = {{0, 10, 1, 7}}});
  const auto modAlone = RenderAlone(mod, 20 * kRowFrames),
             itAlone = RenderAlone(it, 20 * kRowFrames);

  const HMUSIC a = LoadModule(mod), b = LoadModule(it);
  ASSERT_TRUE(a && b);
  std::vector<SyncSeen> seen;
  BASS_ChannelSetSync(a, BASS_SYNC_MUSICFX, 1, RecordSync, &seen);
  BASS_ChannelSetSync(b, BASS_SYNC_MUSICFX, 1, RecordSync, &seen);
  BASS_MusicSetPositionScaler(a, 10);
  BASS_MusicSetPositionScaler(b, 10);
  const uint64_t start = SoundOutputFrame() + 1;  // after the two renders above
  BASS_MusicPlay(a);
  BASS_MusicPlay(b);
  const auto both = Render(20 * kRowFrames);
  for (size_t i = 0; i < both.size(); ++i)
    ASSERT_NEAR(both[i], modAlone[i] + itAlone[i], 1) << "sample " << i;
  // 20 rows of 6 ticks leave the last frame in row 19, tick 5, so the position is 190 + 50 / 6 =
  // 198.
  EXPECT_EQ(BASS_ChannelGetPosition(a), Position(0, 198));
  // At speed 3, 40 rows pass, ending in row 39, tick 2, so the position is 390 + 20 / 3 = 396.
  EXPECT_EQ(BASS_ChannelGetPosition(b), Position(0, 396));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].channel, b) << "the IT reaches its row 10 first";
  EXPECT_EQ(seen[0].data, 7u);
  // At speed 3, row 10 starts 5 rows' worth of frames in.
  EXPECT_EQ(seen[0].frame, start + 5 * kRowFrames);
  EXPECT_EQ(seen[1].channel, a);
  EXPECT_EQ(seen[1].data, 3u);
  EXPECT_EQ(seen[1].frame, start + 10 * kRowFrames);
}

TEST_F(MixTest, ModulePlaysOnceAndKeepsItsEndPosition) {
  const HMUSIC music = LoadModule(BuildModule({.patterns = 2}));
  BASS_MusicSetPositionScaler(music, 10);
  std::vector<SyncSeen> seen;
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 0), RecordSync, &seen);
  BASS_MusicPlay(music);
  // One frame short of two orders of 64 rows, so the module's last frame is still to come.
  Render(2 * 64 * kRowFrames - 1);
  EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
  const auto after = Render(kRate);
  EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(Rms(std::vector<int16_t>(after.begin() + 2 * 64, after.end())), 0.0)
      << "silence after the end: no loop";
  // The position is held at the last row, 63, and its last tick: 630 + 50 / 6 = 638.
  EXPECT_EQ(BASS_ChannelGetPosition(music), Position(1, 638));
  EXPECT_EQ(seen.size(), 1u) << "order 0 is not played again";

  ASSERT_TRUE(BASS_MusicPlay(music)) << "an ended module starts again from the top";
  // One row and a frame: row 1 starts, and row 0's sync fires again on the way.
  Render(kRowFrames + 1);
  EXPECT_EQ(BASS_ChannelGetPosition(music), Position(0, 10));
  EXPECT_EQ(seen.size(), 2u);
}

// The library keeps its own copy: the caller's image may go at once.
TEST_F(MixTest, CallerMayFreeTheImageRightAfterLoading) {
  auto image = std::make_unique<std::vector<uint8_t>>(BuildModule({}));
  const auto reference = *image;
  const HMUSIC music = LoadModule(*image);
  // The image is overwritten and freed before playing, so any read of it would change the output.
  std::fill(image->begin(), image->end(), 0xAA);
  image.reset();
  BASS_MusicPlay(music);
  const auto out = Render(kRowFrames);

  const HMUSIC again = LoadModule(reference);
  // Freed before the second module plays, so only the fresh copy is heard. Identical output shows
  // that the first module played from its own data.
  BASS_MusicFree(music);
  BASS_MusicPlay(again);
  EXPECT_EQ(Render(kRowFrames), out);
}

}  // namespace
}  // namespace soundtest
