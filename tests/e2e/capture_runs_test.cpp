// zorvenia-capture run as a person runs it, on parts of the show: two runs
// give the same bytes, a part starts with the show's fade in, --out makes
// an MP4 of H.264 and AAC, and the ways a capture ends early end with the
// show's own status and message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/e2e/capture_files.h"
#include "tests/support/loose_files.h"
#include "tests/support/program_run.h"
#include "tools/zorvenia-capture/frame_step.h"

namespace e2e {
namespace {

// The tool (by default the one in the build folder, beside the archive), with
// the defaults for settings (an empty settings folder) and no start order
// from outside.
std::string Capture(const fs::path& config, const std::string& arguments,
                    const fs::path& program = BuildDir() / "zorvenia-capture") {
  return "unset ZORVENIA_START_ORDER; XDG_CONFIG_HOME=" + ShellQuoted(config.string()) + " " +
         ShellQuoted(program.string()) + " " + arguments + " 2>&1";
}

std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

class CaptureRun : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return scratch_.Root() / name; }
  std::string Quoted(const std::string& name) const { return ShellQuoted(Path(name).string()); }
  ProgramRun Run(const std::string& arguments) const { return RunProgram(Capture(Path("config"), arguments)); }

  LooseFiles scratch_;
};

TEST_F(CaptureRun, TwoRunsWithTheSameOptionsGiveTheSameFramesAndAudio) {
  // The landscape's opening: the noise burst draws random numbers every frame.
  for (const char* run : {"a", "b"}) {
    const ProgramRun capture =
        Run("--from 8 --to 9 --fps 10 --size 320x240 --frames " + Quoted(run) + " --log " + Quoted(std::string(run) + ".log"));
    ASSERT_EQ(capture.status, 0) << capture.output;
  }
  const auto a = FilesIn(Path("a")), b = FilesIn(Path("b"));
  ASSERT_GT(a.size(), 60u);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) EXPECT_TRUE(bytes == b.at(name)) << name << " differs";
  EXPECT_EQ(ReadFile(Path("a.log")), ReadFile(Path("b.log")));
}

TEST_F(CaptureRun, APartOpensWithTheShowsFadeInFromBlack) {
  const ProgramRun capture = Run("--from 8 --to 9 --fps 10 --size 320x240 --frames " + Quoted("f") + " --log " +
                                 Quoted("f.log"));
  ASSERT_EQ(capture.status, 0) << capture.output;
  CaptureLog log;
  ASSERT_TRUE(ReadCaptureLog(Path("f.log"), &log));
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events.front().name, "LandscapeEvent");
  EXPECT_EQ(log.events.front().order, 8u);
  // Black at the start, then brighter every half second for 2.5 s.
  const uint64_t start = log.events.front().frame;
  EXPECT_LT(ReadFrame(Path("f"), start).Mean(), 1.0);
  double previous = 0;
  for (uint64_t k = start + 5; k <= start + 25; k += 5) {
    const double mean = ReadFrame(Path("f"), k).Mean();
    EXPECT_GT(mean, previous) << "frame " << k;
    previous = mean;
  }
}

// The streams of a media file, one "codec,width,height,frames" line each.
std::string Probe(const fs::path& path) {
  return RunProgram("ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,nb_read_frames "
                    "-of csv=p=0 " + ShellQuoted(path.string()))
      .output;
}

TEST_F(CaptureRun, OutMakesAnMp4OfH264AndAacWithEveryFrame) {
  const ProgramRun capture =
      Run("--from 26 --to 27 --fps 10 --size 320x240 --out " + Quoted("balls.mp4") + " --log " + Quoted("balls.log"));
  ASSERT_EQ(capture.status, 0) << capture.output;
  CaptureLog log;
  ASSERT_TRUE(ReadCaptureLog(Path("balls.log"), &log));
  const std::string streams = Probe(Path("balls.mp4"));
  EXPECT_NE(streams.find("h264,320,240," + std::to_string(log.endFrames) + "\n"), std::string::npos) << streams;
  EXPECT_NE(streams.find("aac,"), std::string::npos) << streams;
  EXPECT_NE(capture.output.find("balls.mp4"), std::string::npos) << "says where the video is:\n" << capture.output;
  // Nothing else is left beside it.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(scratch_.Root())) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"balls.log", "balls.mp4"}));
}

TEST_F(CaptureRun, WithoutFfmpegOutFailsAndPointsToFrames) {
  // A PATH with the shell's tools but no ffmpeg.
  fs::create_directories(Path("bin"));
  fs::create_symlink("/bin/sh", Path("bin") / "sh");
  const ProgramRun capture = RunProgram("PATH=" + Quoted("bin") + " " +
                                        ShellQuoted((BuildDir() / "zorvenia-capture").string()) + " --out " +
                                        Quoted("show.mp4") + " 2>&1");
  EXPECT_EQ(capture.status, 1) << capture.output;
  EXPECT_NE(capture.output.find("ffmpeg"), std::string::npos) << capture.output;
  EXPECT_NE(capture.output.find("--frames"), std::string::npos) << capture.output;
  EXPECT_FALSE(fs::exists(Path("show.mp4")));
}

TEST_F(CaptureRun, ASizeTheDeviceDoesNotListIsRefused) {
  const ProgramRun capture = Run("--size 333x250 --fps 10 --wav " + Quoted("a.wav"));
  EXPECT_EQ(capture.status, 2) << capture.output;
  EXPECT_NE(capture.output.find("--size 333x250 is not a display mode"), std::string::npos) << capture.output;
  EXPECT_FALSE(fs::exists(Path("a.wav")));
}

// A copy of the tool in a folder of its own, where it looks for its archive.
class CaptureElsewhere : public CaptureRun {
 protected:
  void SetUp() override {
    fs::create_directories(Path("tool"));
    fs::copy_file(BuildDir() / "zorvenia-capture", Path("tool") / "zorvenia-capture");
  }
  ProgramRun RunCopy(const std::string& arguments) const {
    return RunProgram(Capture(Path("config"), arguments, Path("tool") / "zorvenia-capture"));
  }
};

TEST_F(CaptureElsewhere, AMissingArchiveEndsWithTheShowsMessageAndStatusOne) {
  const ProgramRun capture = RunCopy("--fps 10 --size 320x240 --wav " + Quoted("a.wav"));
  EXPECT_EQ(capture.status, 1) << capture.output;
  EXPECT_NE(capture.output.find("Can't open resource file (Zorvenia.alf)!"), std::string::npos) << capture.output;
  EXPECT_FALSE(fs::exists(Path("a.wav"))) << "nothing was captured, nothing is left";
}

TEST_F(CaptureElsewhere, AnEngineErrorEndsWithTheErrorsNumberAsStatus) {
  // The show's archive with its common scene replaced by something that is no scene.
  ASSERT_EQ(RunProgram(ShellQuoted((BuildDir() / "alf").string()) + " extract " +
                       ShellQuoted((BuildDir() / "Zorvenia.alf").string()) + " " + Quoted("content"))
                .status,
            0);
  const fs::path common = Path("content") / "scenes" / "common.lws";
  ASSERT_TRUE(fs::exists(common));
  std::ofstream(common, std::ios::trunc) << "not a scene\n";
  ASSERT_EQ(RunProgram(ShellQuoted((BuildDir() / "alf").string()) + " pack " + Quoted("tool/Zorvenia.alf") + " " +
                       Quoted("content"))
                .status,
            0);
  const ProgramRun capture = RunCopy("--fps 10 --size 320x240 --wav " + Quoted("a.wav"));
  EXPECT_EQ(capture.status, 2) << "IncorrectFile (-2) is status 2:\n" << capture.output;
  EXPECT_NE(capture.output.find("common.lws"), std::string::npos) << capture.output;
}

}  // namespace
}  // namespace e2e
