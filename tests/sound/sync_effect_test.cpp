// Sync-effect syncs: E8x in MOD, S2x in IT, one call per command with its
// value, in row and channel order, at the frame where the row starts.
#include <gtest/gtest.h>

#include "tests/sound/test_modules.h"

namespace soundtest {
namespace {

class SyncEffectTest : public OfflineSound, public ::testing::WithParamInterface<Format> {};

const std::vector<SyncCommand> kCommands = {{0, 0, 1, 4},  {0, 16, 1, 2},  {0, 16, 2, 5},
                                            {0, 63, 1, 0}, {1, 32, 3, 15}, {1, 33, 1, 1}};

TEST_P(SyncEffectTest, EveryCommandFiresWithItsValue) {
  const HMUSIC music = LoadModule(BuildModule({.format = GetParam(), .syncs = kCommands}));
  ASSERT_TRUE(music);
  BASS_MusicSetPositionScaler(music, 10);
  std::vector<SyncSeen> values, positions;
  const HSYNC byValue = BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 1, RecordSync, &values);
  const HSYNC byPosition = BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 0, RecordSync, &positions);
  ASSERT_TRUE(byValue && byPosition);
  BASS_MusicPlay(music);
  SoundRender(nullptr, 2 * 64 * kRowFrames + 4096);

  ASSERT_EQ(values.size(), kCommands.size());
  ASSERT_EQ(positions.size(), kCommands.size());
  for (size_t i = 0; i < kCommands.size(); ++i) {
    const SyncCommand& c = kCommands[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(values[i].sync, byValue);
    EXPECT_EQ(values[i].data, static_cast<uint32_t>(c.value));
    EXPECT_EQ(values[i].frame, (c.pattern * 64 + c.row) * uint64_t{kRowFrames});
    EXPECT_EQ(values[i].position, Position(c.pattern, c.row * 10));
    EXPECT_EQ(positions[i].data, Position(c.pattern, c.row));
  }
}

TEST_P(SyncEffectTest, ModuleWithoutCommandsFiresNone) {
  const HMUSIC music = LoadModule(BuildModule({.format = GetParam()}));
  std::vector<SyncSeen> seen;
  ASSERT_TRUE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 1, RecordSync, &seen));
  BASS_MusicPlay(music);
  SoundRender(nullptr, 2 * 64 * kRowFrames);
  EXPECT_TRUE(seen.empty()) << "the other sub-command of the same letter is no sync";
}

// A sync command changes nothing audible, even on a channel that plays: the
// library the show was made with did not pan on E8x, as OpenMPT does in MODs.
TEST_P(SyncEffectTest, CommandsLeaveTheSoundAlone) {
  const auto plain = RenderAlone(BuildModule({.format = GetParam()}), 2 * kRowFrames);
  std::vector<SyncSeen> seen;
  const HMUSIC music = LoadModule(BuildModule({.format = GetParam(), .syncs = {{0, 0, 0, 15}}}));
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 1, RecordSync, &seen);
  BASS_MusicPlay(music);
  EXPECT_EQ(Render(2 * kRowFrames), plain);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].data, 15u);
}

INSTANTIATE_TEST_SUITE_P(Formats, SyncEffectTest, ::testing::Values(Format::Mod, Format::It),
                         [](const auto& info) { return FormatName(info.param); });

}  // namespace
}  // namespace soundtest
