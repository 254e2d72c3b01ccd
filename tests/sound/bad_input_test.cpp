// Bad input: truncated and corrupt modules are refused, invalid handles and
// arguments do nothing and answer failure.
#include <gtest/gtest.h>

#include "tests/sound/test_modules.h"

namespace soundtest {
namespace {

using BadInputTest = OfflineSound;

// Little-endian 32-bit value at `at`.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened before its 24-bit shift, because a promoted int would overflow from
  // 0x80 up. For example, bytes 78 56 34 12 give 0x12345678.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST_F(BadInputTest, TruncatedOrCorruptModulesAreRefused) {
  const auto mod = BuildModule({.format = Format::Mod});
  const auto it = BuildModule({.format = Format::It});
  ASSERT_TRUE(LoadModule(mod));
  ASSERT_TRUE(LoadModule(it));
  // The IT's first pattern and first sample data, from its offset tables.
  const size_t itTables = 0xC0 + (it[0x20] | it[0x21] << 8);
  const uint32_t itSampleHeader = U32(it, itTables + 0);  // no instruments
  // Offset 0x48 of an IT sample header holds the pointer to its sample data.
  const uint32_t itSampleData = U32(it, itSampleHeader + 0x48);
  // Four bytes on, past the single sample entry, lies the first pattern's offset.
  const uint32_t itPattern = U32(it, itTables + 4);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto cut = [](const std::vector<uint8_t>& b, size_t n) {
    return std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(n));
  };
  // It takes its own copy, so the built modules stay intact for later cases. at() throws rather
  // than writing past the end.
  auto corrupt = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
    b.at(at) = v;
    return b;
  };
  // In a MOD, the orders start at 952, the tag at 1080 and the patterns at 1084. The IT pointer
  // case writes 0x7F into the top byte of the sample data pointer at 0x48.
  const std::vector<Case> cases = {
      {"ten bytes of noise", {0x13, 0x37, 0xBE, 0xEF, 0, 1, 2, 3, 4, 5}},
      {"MOD header cut", cut(mod, 500)},
      {"MOD without its tag", cut(mod, 1082)},
      {"MOD cut in a pattern", cut(mod, 1084 + 1000)},
      {"MOD one byte short", cut(mod, mod.size() - 1)},
      {"MOD naming a pattern it lacks", corrupt(mod, 952 + 1, 9)},
      {"IT header cut", cut(it, 100)},
      {"IT cut in its offset tables", cut(it, itTables + 2)},
      {"IT cut in a pattern", cut(it, itPattern + 10)},
      {"IT cut in its sample data", cut(it, itSampleData + 10)},
      {"IT one byte short", cut(it, it.size() - 1)},
      {"IT sample data pointer past the end", corrupt(it, itSampleHeader + 0x4B, 0x7F)},
      {"IT with a broken magic", corrupt(it, 0, 'X')},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadModule(c.bytes), 0u) << c.what;

  // A first argument of 1 reads a memory image; 0 reads a file path.
  EXPECT_EQ(BASS_MusicLoad(1, mod.data(), 0, 0, 0), 0u) << "a memory image needs its length";
  EXPECT_EQ(BASS_MusicLoad(1, nullptr, 0, 100, 0), 0u);
  EXPECT_EQ(BASS_MusicLoad(0, "/nonexistent/module.it", 0, 0, 0), 0u);
}

// Every call with 0, a freed or an unknown handle fails and changes nothing.
TEST_F(BadInputTest, InvalidHandlesDoNothing) {
  const HMUSIC music = LoadModule(BuildModule({}));
  ASSERT_TRUE(music);
  std::vector<SyncSeen> seen;
  const HSYNC sync =
      BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0xFFFF, 0xFFFF), RecordSync, &seen);
  BASS_MusicPlay(music);
  Render(100);
  // Drops whatever fired while playing, so the check at the end sees only calls made after the
  // free.
  seen.clear();
  ASSERT_TRUE(BASS_MusicFree(music));
  // The handles are zero, the freed channel, a sync handle that is no channel, and a number never
  // handed out.
  for (const uint32_t handle : {0u, music, sync, music + 1000}) {
    SCOPED_TRACE(handle);
    EXPECT_FALSE(BASS_MusicFree(handle));
    EXPECT_FALSE(BASS_MusicSetPositionScaler(handle, 10));
    EXPECT_FALSE(BASS_MusicSetPanSep(handle, 25));
    EXPECT_FALSE(BASS_MusicSetAmplify(handle, 65));
    EXPECT_FALSE(BASS_MusicPlay(handle));
    EXPECT_FALSE(BASS_MusicPlayEx(handle, 0, 1, 1));
    EXPECT_FALSE(BASS_ChannelSetSync(handle, BASS_SYNC_MUSICPOS, 0, RecordSync, &seen));
    EXPECT_EQ(BASS_ChannelGetPosition(handle), BASS_POSITION_ERROR);
    EXPECT_FALSE(BASS_ChannelStop(handle));
    // Volume 50 is in range, so a failure here comes from the handle alone.
    EXPECT_FALSE(BASS_ChannelSetAttributes(handle, -1, 50, -101));
    EXPECT_EQ(BASS_ChannelIsActive(handle), BASS_ACTIVE_STOPPED);
  }
  Render(2 * kRowFrames);
  EXPECT_TRUE(seen.empty()) << "a freed module's syncs are gone";
}

TEST_F(BadInputTest, OutOfRangeArgumentsFail) {
  const HMUSIC music = LoadModule(BuildModule({}));
  // 0 and 257 lie just outside the scaler's accepted span, and 101 is one past each level's top.
  EXPECT_FALSE(BASS_MusicSetPositionScaler(music, 0));
  EXPECT_FALSE(BASS_MusicSetPositionScaler(music, 257));
  EXPECT_FALSE(BASS_MusicSetPanSep(music, 101));
  EXPECT_FALSE(BASS_MusicSetAmplify(music, 101));
  EXPECT_FALSE(BASS_SetVolume(101));
  EXPECT_FALSE(BASS_ChannelSetAttributes(music, -1, 101, -101));
  EXPECT_FALSE(BASS_ChannelSetAttributes(music, -1, -2, -101));
  EXPECT_FALSE(BASS_ChannelSetSync(music, 2, 0, RecordSync, nullptr)) << "unsupported type";
  EXPECT_FALSE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 2, RecordSync, nullptr));
  EXPECT_FALSE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, 0, nullptr, nullptr));
}

// Without BASS_Init nothing loads; SoundRender works only offline.
TEST(SoundWithoutInit, CallsFail) {
  // A plain TEST has no fixture, so the library starts uninitialised here.
  const auto mod = BuildModule({});
  EXPECT_EQ(LoadModule(mod), 0u);
  EXPECT_FALSE(BASS_Start());
  EXPECT_FALSE(BASS_Stop());
  EXPECT_FALSE(BASS_Free());
  int16_t out[8];
  EXPECT_EQ(SoundRender(out, 4), 0u);
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, kRate, 0, nullptr));
  // Even an initialised, soundless device leaves SoundRender at 0 frames outside offline mode.
  EXPECT_EQ(SoundRender(out, 4), 0u) << "not offline";
  // Frees the library so that later tests start uninitialised.
  BASS_Free();
}

}  // namespace
}  // namespace soundtest
