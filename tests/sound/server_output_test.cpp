// Device 0 on a PulseAudio server of the test's own (a null sink): the heard
// position counts the server's whole latency, and a stream lost in the middle
// (its sink removed, the server killed) goes on on the clock and comes back
// when the server has a sink again. Waits are generous and never measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/sound/test_modules.h"
#include "tests/support/pulse_server.h"

namespace soundtest {
namespace {

using namespace std::chrono_literals;

// Waits up to 30 s for `done`; answers whether it came.
template <typename Condition>
bool WaitFor(Condition done) {
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The lines of `text` holding `part`.
int CountLines(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class ServerOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Ready()) GTEST_SKIP() << "no pulseaudio here (scripts/install-deps.sh installs it)";
    setenv("PULSE_SERVER", server.Address().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  }
  void TearDown() override {
    BASS_Free();
    unsetenv("PULSE_SERVER");
    unsetenv("PULSE_LATENCY_MSEC");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Plays a module of `patterns` orders (7.7 s each) from its start.
  HMUSIC Play(int patterns) {
    const HMUSIC music = LoadModule(BuildModule({.patterns = patterns}));
    BASS_MusicSetPositionScaler(music, 10);
    BASS_MusicPlay(music);
    return music;
  }
  // True while the server holds a stream of ours.
  bool ServerHasStream() { return !server.Client("pactl list short sink-inputs").output.empty(); }
  // The position moves on: it passes where it is now by a row.
  static bool MovesOn(HMUSIC music) {
    const uint32_t from = BASS_ChannelGetPosition(music);
    const uint32_t target = (from & 0xFFFF) * 640 + (from >> 16) + 10;  // orders of 64 rows x 10
    return WaitFor([&] {
      const uint32_t now = BASS_ChannelGetPosition(music);
      return (now & 0xFFFF) * 640 + (now >> 16) >= target;
    });
  }

  PulseServer server;
};

TEST_F(ServerOutputTest, HeardFrameTrailsTheMixedFramesByTheServersLatency) {
  setenv("PULSE_LATENCY_MSEC", "60", 1);
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr));
  ASSERT_STREQ(SoundOutputError(), "");
  Play(2);
  ASSERT_TRUE(WaitFor([] { return SoundOutputFrame() > kRate; })) << "the stream never played";
  // The buffer is topped up in steps, so the gap saws between the latency
  // less one step and the latency: its top is the latency. A high percentile
  // rather than the largest, so that a late sample on a loaded machine counts
  // for nothing.
  std::vector<uint64_t> gaps;
  for (int i = 0; i < 400; ++i) {
    const uint64_t heard = SoundOutputFrame();
    const uint64_t mixed = SoundMixedFrames();
    gaps.push_back(mixed > heard ? mixed - heard : 0);
    std::this_thread::sleep_for(2ms);
  }
  std::sort(gaps.begin(), gaps.end());
  const double ms = gaps[gaps.size() * 9 / 10] * 1000.0 / kRate;
  EXPECT_NEAR(ms, 60.0, 5.0) << "what is heard trails what was mixed by the server's latency";
}

// The sink removed, a new one loaded; then the server killed and started again.
// Each time the music goes on on the clock, the loss is said once, and the
// stream comes back on the server.
TEST_F(ServerOutputTest, LostOutputGoesOnOnTheClockAndComesBack) {
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr));
  const HMUSIC music = Play(4);
  ASSERT_TRUE(WaitFor([&] { return ServerHasStream(); }));
  ASSERT_TRUE(MovesOn(music));

  testing::internal::CaptureStderr();
  ASSERT_TRUE(server.RemoveSink());
  ASSERT_TRUE(WaitFor([&] { return !ServerHasStream(); }));
  EXPECT_TRUE(MovesOn(music)) << "the music goes on on the clock";
  ASSERT_TRUE(server.AddSink("newsink"));
  EXPECT_TRUE(WaitFor([&] { return ServerHasStream(); }))
      << "the stream comes back on the new sink";
  EXPECT_TRUE(MovesOn(music));

  server.Stop();
  EXPECT_TRUE(MovesOn(music)) << "the music goes on without a server";
  server.Start();
  ASSERT_TRUE(server.Ready());
  EXPECT_TRUE(WaitFor([&] { return ServerHasStream(); }))
      << "the stream comes back on the restarted server";
  EXPECT_TRUE(MovesOn(music));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CountLines(said, "the sound output was lost"), 2) << said;
  EXPECT_EQ(CountLines(said, "the sound output is back"), 2) << said;
}

// No server where PULSE_SERVER points: device 0 does not open, and the reason
// names the server; ALSA, tried through SDL, prints nothing of its own.
TEST_F(ServerOutputTest, NoServerIsAReasonAndNoLibraryNoise) {
  setenv("PULSE_SERVER", "unix:/nonexistent/zorvenia-test.sock", 1);
  unsetenv("SDL_AUDIODRIVER");
  testing::internal::CaptureStderr();
  const int opened = BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  if (opened) GTEST_SKIP() << "this machine has another audio output";
  EXPECT_NE(std::string(SoundOutputError()).find("PulseAudio"), std::string::npos)
      << SoundOutputError();
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace soundtest
