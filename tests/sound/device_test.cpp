// The real outputs: device -2 decodes on a clock without sound, device 0 opens
// SDL's output (the dummy driver in tests). Neither test measures time: each
// waits, with a generous bound, until the position has moved on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/sound/test_modules.h"

namespace soundtest {
namespace {

struct ThreadSeen {
  std::atomic<int> calls{0};
  std::atomic<bool> onCallerThread{false};
  std::thread::id caller = std::this_thread::get_id();
};

void RecordThread(HSYNC, uint32_t, uint32_t, void* user) {
  auto* seen = static_cast<ThreadSeen*>(user);
  if (std::this_thread::get_id() == seen->caller) seen->onCallerThread = true;
  ++seen->calls;
}

// Polls until the module has passed row 2 and fired its syncs, or gives up.
void ExpectPositionAdvances(HMUSIC music, ThreadSeen& seen) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((BASS_ChannelGetPosition(music) >> 16) < 3 * 10 || seen.calls < 3) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the position never moved on";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(seen.onCallerThread) << "callbacks run on the library's audio thread";
}

class DeviceTest : public ::testing::TestWithParam<int> {
 protected:
  // Headless: SDL's dummy driver unless the environment names another.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
  void TearDown() override { BASS_Free(); }
};

TEST_P(DeviceTest, PositionAdvancesAndSyncsFireOnTheAudioThread) {
  if (!BASS_Init(GetParam(), kRate, 0, nullptr)) {
    ASSERT_NE(GetParam(), BASS_DEVICE_NOSOUND) << "device -2 needs no hardware";
    GTEST_SKIP() << "no audio output here";
  }
  EXPECT_FALSE(BASS_Init(GetParam(), kRate, 0, nullptr)) << "already initialised";
  const HMUSIC music = LoadModule(BuildModule({}));
  ASSERT_TRUE(music);
  BASS_MusicSetPositionScaler(music, 10);
  ThreadSeen seen;
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 0), RecordThread, &seen);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 1), RecordThread, &seen);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 2), RecordThread, &seen);
  ASSERT_TRUE(BASS_Start());
  ASSERT_TRUE(BASS_SetVolume(100));
  ASSERT_TRUE(BASS_MusicSetAmplify(music, 65));
  ASSERT_TRUE(BASS_MusicPlay(music));
  ExpectPositionAdvances(music, seen);

  ASSERT_TRUE(BASS_ChannelStop(music));
  ASSERT_TRUE(BASS_Stop());
  const uint32_t stopped = BASS_ChannelGetPosition(music);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(BASS_ChannelGetPosition(music), stopped) << "a stopped module stays put";
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceTest,
                         ::testing::Values(BASS_DEVICE_DEFAULT, BASS_DEVICE_NOSOUND),
                         [](const auto& info) { return info.param == 0 ? "Default" : "NoSound"; });

}  // namespace
}  // namespace soundtest
