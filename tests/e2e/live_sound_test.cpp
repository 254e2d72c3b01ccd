// The real zorvenia with a real sound server: a PulseAudio server, and
// PipeWire with its PulseAudio service as current desktops run it, each of
// the test's own (a null sink, its monitor recorded with parecord), and an
// Xvfb of its own, driven as a person would. The monitor holds the show's music at
// the level of the capture's WAV of the same orders; the sink removed, the
// show goes on presenting and says so once; a new sink loaded, the music is
// back on it; Esc ends the show with status 1. With no output at all, one
// line of the program's own and none of the libraries'.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/version.h"
#include "tests/e2e/capture_files.h"
#include "tests/e2e/real_demo.h"
#include "tests/support/pulse_server.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

constexpr double kStartUpSeconds = 240;  // only catches a hang (a sanitizer build loads slowly)
constexpr int kStartOrder = 12;
constexpr uint32_t kRate = 44100;
constexpr double kLevelSeconds = 3;
// The level is taken this long after the music starts, past the start's
// load (the show starting on a busy machine may make the server run dry once).
constexpr double kLevelFrom = 1;

// Occurrences of `part` in `text`.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Interleaved stereo 16-bit samples from a raw recording.
std::vector<int16_t> ReadRaw(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Index of the first sample that is not (near) silence, or the size.
size_t FirstSound(const std::vector<int16_t>& samples) {
  size_t i = 0;
  while (i < samples.size() && std::abs(samples[i]) < 64) ++i;
  return i;
}

// RMS level in dB (full scale 0) of `seconds` of stereo samples from
// `from`, kLevelFrom seconds on; -inf when there are not that many. Blocks
// of 10 ms of digital silence count for nothing: a dropout is not a level.
double LevelDb(const std::vector<int16_t>& samples, size_t from, double seconds) {
  from += static_cast<size_t>(kLevelFrom * kRate) * 2;
  const size_t count = static_cast<size_t>(seconds * kRate) * 2;
  if (from + count > samples.size()) return -INFINITY;
  constexpr size_t kBlock = kRate / 100 * 2;
  double sum = 0;
  size_t counted = 0;
  for (size_t block = from; block + kBlock <= from + count; block += kBlock) {
    double blockSum = 0;
    for (size_t i = block; i < block + kBlock; ++i)
      blockSum += static_cast<double>(samples[i]) * samples[i];
    if (blockSum == 0) continue;
    sum += blockSum;
    counted += kBlock;
  }
  return counted ? 10 * std::log10(sum / counted / (32768.0 * 32768.0)) : -INFINITY;
}

// Records a sink's monitor into a raw file until the object goes (or the sink does).
class MonitorRecording {
 public:
  MonitorRecording(const PulseServer& server, const std::string& sink, const fs::path& file)
      : file_(file),
        recorder_({"parecord", "--device=" + sink + ".monitor", "--raw", "--format=s16le",
                   "--rate=44100", "--channels=2", "--latency-msec=20", file.string()},
                  {"PULSE_SERVER=" + server.Address()}, file.string() + ".log") {}
  std::vector<int16_t> Samples() const { return ReadRaw(file_); }
  // Waits until the recording holds `seconds` of sound after its leading silence.
  bool WaitForSound(double seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < giveUp) {
      const std::vector<int16_t> samples = Samples();
      if (FirstSound(samples) + static_cast<size_t>(seconds * kRate) * 2 < samples.size())
        return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

 private:
  fs::path file_;
  e2e::ChildProcess recorder_;
};

// A screenshot's bytes, to see that the show still presents new frames.
std::string ScreenBytes(const VirtualDisplay& display) {
  return RunProgram("ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size 1024x768 -i " +
                    display.Name() +
                    " -frames:v 1 -vf scale=64:48 -pix_fmt gray -f rawvideo - </dev/null")
      .output;
}

// The capture tool's WAV of the show from kStartOrder: the music as mixed.
Wav CapturedMusic(const DemoFolder& folder) {
  const fs::path wav = folder.Root() / "capture.wav";
  const ProgramRun run =
      RunProgram("XDG_CONFIG_HOME=" + ShellQuoted(folder.ConfigHome().string()) + " " +
                 ShellQuoted((BuildDir() / "zorvenia-capture").string()) +
                 " --fps 5 --size 320x240 --from " + std::to_string(kStartOrder) + " --to " +
                 std::to_string(kStartOrder + 1) + " --wav " + ShellQuoted(wav.string()) + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  return ReadWav(wav);
}

class LiveSound : public ::testing::TestWithParam<PulseServer::Kind> {};

TEST_P(LiveSound, MusicOnTheSinkLostAndBackAndEscEndsTheShow) {
  if (!PulseServer::Installed(GetParam()))
    GTEST_SKIP() << "no " << PulseServer::Name(GetParam())
                 << " here (scripts/install-deps.sh installs it)";
  PulseServer server(GetParam());
  ASSERT_TRUE(server.Ready()) << "the server did not start; its logs: " << server.Logs();
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
  DemoFolder folder;
  folder.CopyBuiltArchive();
  folder.WriteSettings("\"ModeWidth\" = dword 320\n\"ModeHeight\" = dword 240\n");

  MonitorRecording first(server, "testsink", folder.Root() / "first.raw");
  const fs::path output = folder.Root() / "output.txt";
  e2e::ChildProcess program(
      {folder.Program().string()},
      {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=pulseaudio",
       "PULSE_SERVER=" + server.Address(), "XDG_CONFIG_HOME=" + folder.ConfigHome().string(),
       "ZORVENIA_START_ORDER=" + std::to_string(kStartOrder), "PULSE_LATENCY_MSEC"},
      output);
  ASSERT_TRUE(program.Started());
  const std::string dialog = display.WaitForWindow(program, VantorVersionText, kStartUpSeconds);
  ASSERT_FALSE(dialog.empty()) << "no setup dialog: " << ReadFile(output);
  display.PressKeys(dialog, "Return");

  ASSERT_TRUE(first.WaitForSound(kLevelFrom + kLevelSeconds + 1))
      << "the monitor stayed silent: " << ReadFile(output);
  const std::vector<int16_t> heard = first.Samples();
  const Wav mixed = CapturedMusic(folder);
  ASSERT_EQ(mixed.channels, 2);
  const double heardDb = LevelDb(heard, FirstSound(heard), kLevelSeconds);
  const double mixedDb = LevelDb(mixed.samples, FirstSound(mixed.samples), kLevelSeconds);
  EXPECT_NEAR(heardDb, mixedDb, 3.0) << "the music on the sink, against the capture's";

  ASSERT_TRUE(server.RemoveSink());
  // PulseAudio ends the stream with its sink; PipeWire keeps it, unplayed,
  // and the program notices that it no longer moves.
  const auto giveUp = std::chrono::steady_clock::now() + 60s;
  while (program.Running() && Count(ReadFile(output), "the sound output was lost") == 0 &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(program.Running()) << ReadFile(output);
  const std::string before = ScreenBytes(display);
  std::this_thread::sleep_for(1s);
  EXPECT_NE(ScreenBytes(display), before) << "the show goes on presenting frames";
  EXPECT_EQ(Count(ReadFile(output), "the sound output was lost"), 1) << ReadFile(output);

  ASSERT_TRUE(server.AddSink("newsink"));
  MonitorRecording second(server, "newsink", folder.Root() / "second.raw");
  EXPECT_TRUE(second.WaitForSound(1))
      << "the music came back on the new sink: " << ReadFile(output);

  display.PressKey("Escape");
  ASSERT_TRUE(program.Wait(60)) << "Esc did not end the show";
  EXPECT_EQ(program.ExitStatus(), 1) << Ending(program);
  const std::string printed = ReadFile(output);
  EXPECT_EQ(Count(printed, "the sound output was lost"), 1) << printed;
}

INSTANTIATE_TEST_SUITE_P(Servers, LiveSound,
                         ::testing::Values(PulseServer::Kind::PulseAudio,
                                           PulseServer::Kind::PipeWire),
                         [](const auto& info) {
                           return std::string(PulseServer::Name(info.param));
                         });

// No server where PULSE_SERVER points and no driver chosen: SDL tries its
// drivers (ALSA finds no card here), and the program says one line of its own.
TEST(LiveSoundFault, NoOutputIsOneLineOfTheProgramsOwn) {
  DemoFolder folder;
  folder.CopyBuiltArchive();
  folder.WriteSettings("\"ModeWidth\" = dword 320\n\"ModeHeight\" = dword 240\n");
  const fs::path output = folder.Root() / "output.txt";
  e2e::ChildProcess program(
      {folder.Program().string()},
      {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER", "PULSE_SERVER=unix:/nonexistent/pulse.sock",
       "XDG_CONFIG_HOME=" + folder.ConfigHome().string(), "ZORVENIA_START_ORDER=44"},
      output);
  ASSERT_TRUE(program.Started());
  const auto giveUp =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartUpSeconds);
  while (program.Running() && ReadFile(output).find("the show plays silent") == std::string::npos &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(1s);  // anything a library would print after it
  const std::string printed = ReadFile(output);
  if (Count(printed, "zorvenia: no audio output (") == 0 && program.Running())
    GTEST_SKIP() << "this machine has an audio output";
  EXPECT_EQ(Count(printed, "zorvenia: no audio output ("), 1) << printed;
  EXPECT_EQ(Count(printed, "); the show plays silent\n"), 1) << printed;
  EXPECT_EQ(Count(printed, "ALSA lib"), 0) << printed;
}

}  // namespace
