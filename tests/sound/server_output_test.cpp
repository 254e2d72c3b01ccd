// Device 0 on a sound server of the test's own (a null sink), PulseAudio and
// PipeWire: the heard position counts the server's whole latency, the buffer
// keeps its margin beyond the server's period and grows once when the server
// runs dry, and a stream lost in the middle (its sink removed, the server
// killed) goes on on the clock and comes back when the server has a sink
// again. Waits are generous and never measured.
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

// The gap between what was mixed and what is heard, in ms, over `samples`
// readings 2 ms apart. The buffer is topped up in steps, so the gap saws
// between the latency less one step and the latency: its top is the
// latency. A high percentile rather than the largest, so that a late sample
// on a loaded machine counts for nothing.
double LatencyMs(int samples = 400) {
  std::vector<uint64_t> gaps;
  for (int i = 0; i < samples; ++i) {
    const uint64_t heard = SoundOutputFrame();
    const uint64_t mixed = SoundMixedFrames();
    gaps.push_back(mixed > heard ? mixed - heard : 0);
    std::this_thread::sleep_for(2ms);
  }
  std::sort(gaps.begin(), gaps.end());
  return gaps[gaps.size() * 9 / 10] * 1000.0 / kRate;
}

using Kind = PulseServer::Kind;

class ServerOutputTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (!PulseServer::Installed(GetParam()))
      GTEST_SKIP() << "no " << PulseServer::Name(GetParam())
                   << " here (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(server.Ready()) << "the server did not start; its logs: " << server.Logs();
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

  // The heard frame trails the mixed one by the buffer asked for, `askedMs`,
  // give or take the server's period (taken out of the buffer when the
  // server adjusts the latency, added as the sink's latency otherwise;
  // PipeWire counts it in neither), and by the latency the server reports.
  void ExpectHeardTrailsBy(double askedMs) {
    const double ms = LatencyMs();
    const double period = server.StreamPeriodMs();
    EXPECT_LE(ms, askedMs + period + 5.0) << "the server's period: " << period << " ms";
    EXPECT_GE(ms, askedMs - period - 5.0) << "the server's period: " << period << " ms";
    // The percentile sits below the saw's top by a share of the top-up step,
    // which grows with the buffer.
    if (const double reported = server.StreamLatencyMs(); reported > 0) {
      EXPECT_NEAR(ms, reported, 5.0 + reported / 25) << "the latency the server reports";
    }
  }

  PulseServer server{GetParam()};
};

TEST_P(ServerOutputTest, HeardFrameTrailsTheMixedFramesByTheServersLatency) {
  setenv("PULSE_LATENCY_MSEC", "60", 1);
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr));
  ASSERT_STREQ(SoundOutputError(), "");
  Play(2);
  ASSERT_TRUE(WaitFor([] { return SoundOutputFrame() > kRate; })) << "the stream never played";
  // The user's choice stands: nothing fitted or grown beyond it.
  ExpectHeardTrailsBy(60.0);
}

// Without PULSE_LATENCY_MSEC the buffer holds the margin beyond the period
// the server takes at once (PipeWire's quantum).
TEST_P(ServerOutputTest, TheBufferKeepsItsMarginBeyondTheServersPeriod) {
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr));
  Play(2);
  ASSERT_TRUE(WaitFor([] { return SoundOutputFrame() > kRate; })) << "the stream never played";
  const double ms = LatencyMs();
  const double period = server.StreamPeriodMs();
  EXPECT_GT(period, 0) << "the server names a period";
  // PipeWire runs every stream at the shortest period one asks for: ours
  // keeps at least its default quantum, 1024 frames at 48 kHz.
  if (GetParam() == PulseServer::Kind::PipeWire)
    EXPECT_GE(period, 1024 / 48.0) << "the stream shortens PipeWire's quantum";
  // Less a top-up step: the gap's high percentile sits a little below its top.
  EXPECT_GE(ms, 80.0 + period - 5.0) << "the server's period: " << period << " ms";
}

// Holds the mixer up: a sync callback runs with the library's lock held, and
// the server's stream waits for the same lock to be fed.
void Stall(HSYNC, uint32_t, uint32_t, void*) {
  std::this_thread::sleep_for(400ms);
}

// The mixer held up twice, long enough for the server to run dry each time:
// the buffer grows once, that is said once, and the heard position trails
// the mixed one by the grown buffer.
TEST_P(ServerOutputTest, RunningDryGrowsTheBufferOnceAndSaysSo) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr));
  const HMUSIC music = Play(2);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 20), &Stall, nullptr);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, Position(0, 40), &Stall, nullptr);
  const bool passed = WaitFor([&] { return BASS_ChannelGetPosition(music) >> 16 >= 500; });
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(passed);
  const std::string line = "the sound server ran dry; its buffer grows to ";
  ASSERT_EQ(CountLines(said, line), 1) << said;
  ExpectHeardTrailsBy(std::atof(said.c_str() + said.find(line) + line.size()));
}

// The sink removed, a new one loaded; then the server killed and started again.
// Each time the music goes on on the clock, the loss is said once, and the
// stream comes back on the server.
TEST_P(ServerOutputTest, LostOutputGoesOnOnTheClockAndComesBack) {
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

INSTANTIATE_TEST_SUITE_P(Servers, ServerOutputTest,
                         ::testing::Values(Kind::PulseAudio, Kind::PipeWire), [](const auto& info) {
                           return std::string(PulseServer::Name(info.param));
                         });

// No server where PULSE_SERVER points: device 0 does not open, and the reason
// names the server; ALSA, tried through SDL, prints nothing of its own.
TEST(ServerOutput, NoServerIsAReasonAndNoLibraryNoise) {
  setenv("PULSE_SERVER", "unix:/nonexistent/zorvenia-test.sock", 1);
  unsetenv("SDL_AUDIODRIVER");
  testing::internal::CaptureStderr();
  const int opened = BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string reason = SoundOutputError();
  BASS_Free();
  unsetenv("PULSE_SERVER");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (opened) GTEST_SKIP() << "this machine has another audio output";
  EXPECT_NE(reason.find("PulseAudio"), std::string::npos) << reason;
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace soundtest
