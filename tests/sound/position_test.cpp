// Positions in orders and rows, tenths from the tick, position syncs at the
// frame where their row starts, and playing on from another position.
#include <gtest/gtest.h>

#include "tests/sound/test_modules.h"

namespace soundtest {
namespace {

class PositionTest : public OfflineSound, public ::testing::WithParamInterface<Format> {};

// The heard position is that of the last frame produced: frame 3 x kRowFrames - 1
// still belongs to row 2 (its last tick, 5 of 6: 8 tenths).
TEST_P(PositionTest, FollowsRowsAndTicksAfterExactFrameCounts) {
  const HMUSIC music = LoadModule(BuildModule({.format = GetParam()}));
  ASSERT_TRUE(music);
  ASSERT_TRUE(BASS_MusicSetPositionScaler(music, 10));
  EXPECT_EQ(BASS_ChannelGetPosition(music), Position(0, 0)) << "before playing";
  ASSERT_TRUE(BASS_MusicPlay(music));
  struct Case {
    uint64_t framesRendered;
    uint32_t expected;
  };
  const Case cases[] = {
      {1, Position(0, 0)},
      {kTickFrames, Position(0, 0)},
      {kTickFrames + 1, Position(0, 1)},      // tick 1: 10 / 6
      {2 * kTickFrames + 1, Position(0, 3)},  // tick 2: 20 / 6
      {3 * kRowFrames, Position(0, 28)},      // row 2, tick 5
      {3 * kRowFrames + 1, Position(0, 30)},  // row 3 starts
      {3 * kRowFrames + 4 * kTickFrames + 1, Position(0, 36)},
      {64 * kRowFrames + 1, Position(1, 0)},  // next order
      {65 * kRowFrames + 3 * kTickFrames + 1, Position(1, 15)},
  };
  uint64_t rendered = 0;
  for (const Case& c : cases) {
    SoundRender(nullptr, static_cast<uint32_t>(c.framesRendered - rendered));
    rendered = c.framesRendered;
    EXPECT_EQ(BASS_ChannelGetPosition(music), c.expected) << "after " << rendered << " frames";
  }
}

TEST_P(PositionTest, PositionSyncsFireAtTheFrameTheirRowStarts) {
  const HMUSIC music = LoadModule(BuildModule({.format = GetParam(), .patterns = 3}));
  ASSERT_TRUE(music);
  BASS_MusicSetPositionScaler(music, 10);
  std::vector<SyncSeen> seen;
  const HSYNC row5 =
      BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 5), RecordSync, &seen);
  const HSYNC order1 =
      BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(1, 0), RecordSync, &seen);
  const HSYNC everyRow0 =
      BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0xFFFF, 0), RecordSync, &seen);
  ASSERT_TRUE(row5 && order1 && everyRow0);
  BASS_MusicPlay(music);
  // Odd block sizes: row starts must not depend on how the caller slices.
  for (uint32_t done = 0; done < 3 * 64 * kRowFrames + 1000; done += 777) SoundRender(nullptr, 777);

  struct Expected {
    HSYNC sync;
    uint32_t order, row;
  };
  const Expected expected[] = {
      {everyRow0, 0, 0}, {row5, 0, 5}, {order1, 1, 0}, {everyRow0, 1, 0}, {everyRow0, 2, 0}};
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].sync, e.sync);
    EXPECT_EQ(seen[i].channel, music);
    EXPECT_EQ(seen[i].frame, (e.order * 64 + e.row) * uint64_t{kRowFrames});
    EXPECT_EQ(seen[i].data, Position(e.order, e.row));
    EXPECT_EQ(seen[i].position, Position(e.order, e.row * 10));
  }
}

// A pattern delay (EEx / SEx) makes row 3 last three times as long: the next
// row starts two rows' worth later, still at its exact frame.
TEST_P(PositionTest, RowAfterAPatternDelayStartsAtItsFrame) {
  const bool it = GetParam() == Format::It;
  const HMUSIC music = LoadModule(
      BuildModule({.format = GetParam(), .commands = {{0, 3, 2, it ? 'S' : 'E', 0xE2}}}));
  ASSERT_TRUE(music);
  std::vector<SyncSeen> seen;
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 4), RecordSync, &seen);
  BASS_MusicPlay(music);
  SoundRender(nullptr, 8 * kRowFrames);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].frame, 6 * uint64_t{kRowFrames});
}

// Order 1 sets a faster tempo. Playing from order 2 with reset starts with that
// tempo (as if the music had got there), every note stopped, and syncs after
// the new position fire at the new rows' frames.
TEST_P(PositionTest, PlayFromPositionWithResetContinuesFromThere) {
  const bool it = GetParam() == Format::It;
  const HMUSIC music = LoadModule(BuildModule(
      {.format = GetParam(), .patterns = 4, .commands = {{1, 0, 2, it ? 'T' : 'F', 150}}}));
  ASSERT_TRUE(music);
  BASS_MusicSetPositionScaler(music, 10);
  std::vector<SyncSeen> seen;
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(3, 0), RecordSync, &seen);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 2), RecordSync, &seen);
  BASS_MusicPlay(music);
  SoundRender(nullptr, 10 * kRowFrames);

  ASSERT_TRUE(BASS_ChannelStop(music));
  ASSERT_TRUE(BASS_MusicPlayEx(music, Position(2, 8), 1, 1));
  const uint64_t restartFrame = SoundOutputFrame() + 1;
  EXPECT_EQ(BASS_ChannelGetPosition(music), Position(2, 80)) << "before decoding on";
  SoundRender(nullptr, 1);
  EXPECT_EQ(BASS_ChannelGetPosition(music), Position(2, 80));
  EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);

  const uint32_t fastRow = 6 * 735;  // 2.5 s / 150 BPM at 44.1 kHz = 735 frames a tick
  SoundRender(nullptr, 2 * fastRow);
  EXPECT_EQ(BASS_ChannelGetPosition(music), Position(2, 100));
  SoundRender(nullptr, 56 * fastRow);
  ASSERT_EQ(seen.size(), 2u) << "the row-2 sync once before, the order-3 sync once after";
  EXPECT_EQ(seen[0].data, Position(0, 2));
  EXPECT_EQ(seen[1].data, Position(3, 0));
  EXPECT_EQ(seen[1].frame, restartFrame + 56 * uint64_t{fastRow});
}

TEST_P(PositionTest, PlayFromPositionRefusesPositionsTheModuleLacks) {
  const HMUSIC music = LoadModule(BuildModule({.format = GetParam()}));
  ASSERT_TRUE(music);
  EXPECT_FALSE(BASS_MusicPlayEx(music, Position(2, 0), -1, 1));
  EXPECT_FALSE(BASS_MusicPlayEx(music, Position(1, 64), -1, 1));
  EXPECT_TRUE(BASS_MusicPlayEx(music, Position(1, 63), -1, 0));
}

INSTANTIATE_TEST_SUITE_P(Formats, PositionTest, ::testing::Values(Format::Mod, Format::It),
                         [](const auto& info) { return FormatName(info.param); });

}  // namespace
}  // namespace soundtest
