// The capture's files: numbered PNG frames that read back as written, a WAV
// of exactly the samples given, an MP4 with H.264 video and AAC audio of the
// right length through libavcodec (checked with ffprobe), encoder settings
// taken or refused in words, and failures that say what failed.
#include "tools/zorvenia-capture/capture_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/png_picture.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

class CaptureOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);  // as the tool does
    dir_ = fs::temp_directory_path() /
           ("capture-output-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A 64 x 48 frame: a colour per frame on the left, its inverse on the right.
  static std::vector<uint8_t> Frame(uint8_t shade) {
    std::vector<uint8_t> rgba(64 * 48 * 4);
    for (size_t p = 0; p < 64 * 48; ++p) {
      const bool right = p % 64 >= 32;
      rgba[4 * p] = right ? 255 - shade : shade;
      rgba[4 * p + 1] = static_cast<uint8_t>(shade / 2);
      rgba[4 * p + 2] = right ? shade : 255 - shade;
      rgba[4 * p + 3] = 255;
    }
    return rgba;
  }

  // Writes `frames` frames with 1/10 s of audio after each (10 fps).
  bool Capture(const CaptureOptions& options, int frames, std::string* error) {
    CaptureOutput output;
    if (!output.Open(options, error)) return false;
    std::vector<int16_t> tenth(2 * 4410);
    for (size_t i = 0; i < tenth.size(); ++i) tenth[i] = static_cast<int16_t>(i * 7);
    for (int k = 0; k < frames; ++k) {
      const auto rgba = Frame(static_cast<uint8_t>(k * 20));
      if (!output.WriteFrame(k, rgba.data(), 64, 48, error) ||
          !output.WriteAudio(tenth.data(), 4410, error))
        return false;
    }
    return output.Finish(error);
  }

  fs::path dir_;
};

// More frames than the output holds at once: each file is its own frame's
// picture, whatever buffer carried it.
TEST_F(CaptureOutputTest, FramesAreNumberedPngsThatReadBackExactlyBesideTheWav) {
  CaptureOptions options;
  options.fps = 10;
  options.framesDir = (dir_ / "frames").string();
  std::string error;
  ASSERT_TRUE(Capture(options, 10, &error)) << error;
  for (int k = 0; k < 10; ++k) {
    const auto rgb = ReadPicture(dir_ / "frames" / FrameFileName(k)).rgb;
    ASSERT_EQ(rgb.size(), 64u * 48 * 3) << FrameFileName(k);
    const auto rgba = Frame(static_cast<uint8_t>(k * 20));
    for (size_t p = 0; p < 64 * 48; ++p)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(rgb[3 * p + c], rgba[4 * p + c]) << "frame " << k << " pixel " << p;
  }
  EXPECT_EQ(FrameFileName(0), "frame000000.png");
  EXPECT_EQ(FrameFileName(123456), "frame123456.png");
  // 44-byte header, then 10 x 4410 stereo 16-bit frames.
  const std::string wav = ReadFile(dir_ / "frames" / "audio.wav");
  ASSERT_EQ(wav.size(), 44u + 10 * 4410 * 4);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  int16_t second;
  std::memcpy(&second, wav.data() + 44 + 2, 2);
  EXPECT_EQ(second, 7);
}

// The streams of a media file as ffprobe lists them, one "codec,frames,duration" line each.
std::string Probe(const fs::path& path) {
  return RunProgram(
             "ffprobe -v error -count_frames -show_entries "
             "stream=codec_name,nb_read_frames:format=duration -of csv=p=0 " +
             ShellQuoted(path.string()))
      .output;
}

TEST_F(CaptureOutputTest, TheVideoIsH264AndAacInMp4AndItsTemporariesAreGone) {
  CaptureOptions options;
  options.fps = 10;
  options.out = (dir_ / "show.mp4").string();
  options.wav = (dir_ / "kept.wav").string();
  std::string error;
  ASSERT_TRUE(Capture(options, 20, &error)) << error;
  const std::string streams = Probe(dir_ / "show.mp4");
  EXPECT_NE(streams.find("h264,20"), std::string::npos) << streams;
  EXPECT_NE(streams.find("aac,"), std::string::npos) << streams;
  // Two seconds of both (AAC's priming may add a frame's worth).
  EXPECT_NE(streams.find("\n2.0"), std::string::npos) << streams;
  EXPECT_TRUE(fs::exists(dir_ / "kept.wav"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"kept.wav", "show.mp4"}));
}

TEST_F(CaptureOutputTest, WithoutAFrameNothingIsLeft) {
  CaptureOptions options;
  options.fps = 10;
  options.out = (dir_ / "show.mp4").string();
  options.wav = (dir_ / "show.wav").string();
  std::string error;
  ASSERT_TRUE(Capture(options, 0, &error)) << error;
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(CaptureOutputTest, FailuresNameWhatCouldNotBeWritten) {
  std::ofstream(dir_ / "file") << "x";
  CaptureOptions options;
  options.fps = 10;
  std::string error;
  options.framesDir = (dir_ / "file" / "frames").string();
  EXPECT_FALSE(Capture(options, 1, &error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
  options = {};
  options.wav = (dir_ / "missing" / "a.wav").string();
  EXPECT_FALSE(Capture(options, 1, &error));
  EXPECT_NE(error.find("cannot write '" + options.wav + "'"), std::string::npos) << error;
  // An odd size is refused before the encoder starts.
  options = {};
  options.out = (dir_ / "odd.mp4").string();
  CaptureOutput output;
  ASSERT_TRUE(output.Open(options, &error)) << error;
  std::vector<uint8_t> rgba(63 * 47 * 4);
  EXPECT_FALSE(output.WriteFrame(0, rgba.data(), 63, 47, &error));
  EXPECT_NE(error.find("even width and height"), std::string::npos) << error;
}

// The WAV is written on a thread of its own: its failure comes back from a
// later call, once, or from Finish when no call came after it.
TEST_F(CaptureOutputTest, AWriterThatFailsIsReportedOnceWhenItFails) {
  CaptureOptions options;
  options.fps = 10;
  options.wav = "/dev/full";
  const std::string reason = "cannot write '/dev/full': No space left on device";
  const std::vector<uint8_t> rgba = Frame(0);
  // A second of sound at once: more than the file's buffer, so the write fails.
  const std::vector<int16_t> second(2 * 44100, 1);
  std::string error;
  {
    CaptureOutput output;
    ASSERT_TRUE(output.Open(options, &error)) << error;
    ASSERT_TRUE(output.WriteFrame(0, rgba.data(), 64, 48, &error)) << error;
    ASSERT_TRUE(output.WriteAudio(second.data(), 44100, &error)) << error;
    EXPECT_FALSE(output.Finish(&error));
    EXPECT_EQ(error, reason);
    EXPECT_TRUE(output.failed());
  }
  {
    CaptureOutput output;
    ASSERT_TRUE(output.Open(options, &error)) << error;
    ASSERT_TRUE(output.WriteAudio(second.data(), 44100, &error)) << error;
    // Later calls learn of it, the first of them with the reason.
    int calls = 0;
    error.clear();
    while (calls < 1000 && output.WriteAudio(second.data(), 10, &error)) ++calls;
    EXPECT_LT(calls, 1000);
    EXPECT_EQ(error, reason);
    error.clear();
    EXPECT_FALSE(output.WriteFrame(1, rgba.data(), 64, 48, &error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(output.Finish(&error)) << "said already: " << error;
    EXPECT_EQ(output.Describe(), "nothing written");
  }
}

TEST_F(CaptureOutputTest, EncoderSettingsAreTakenOrRefusedInWords) {
  CaptureOptions options;
  options.fps = 10;
  options.out = (dir_ / "tuned.mkv").string();
  options.encoder.crf = 30;
  options.encoder.preset = "ultrafast";
  options.encoder.audioBitrate = 96000;
  options.encoder.options = "tune=animation:g=5";
  std::string error;
  ASSERT_TRUE(Capture(options, 10, &error)) << error;
  const std::string format =
      RunProgram("ffprobe -v error -show_entries format=format_name -of csv=p=0 " +
                 ShellQuoted(options.out))
          .output;
  EXPECT_NE(format.find("matroska"), std::string::npos) << format;
  EXPECT_NE(Probe(options.out).find("h264,10"), std::string::npos);

  struct Case {
    const char* options;
    const char* says;
  };
  const Case cases[] = {
      {"no-such-option=1", "the video encoder libx264 has no option 'no-such-option'"},
      {"preset=sideways", "cannot start the video encoder libx264"},
      {"keyint", "--encoder-options takes key=value pairs joined by ':'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    options = {};
    options.fps = 10;
    options.out = (dir_ / "refused.mp4").string();
    options.encoder.options = c.options;
    EXPECT_FALSE(Capture(options, 1, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(options.out));
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, (std::vector<std::string>{"tuned.mkv"}));  // no temporaries
}

}  // namespace
