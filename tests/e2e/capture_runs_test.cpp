// zorvenia-capture run as a person runs it, on parts of the show: two runs
// give the same bytes, a part starts with the show's fade in, --out makes
// an MP4 of H.264 and AAC without the ffmpeg program, the ways a capture
// ends early end with the tools' statuses (10 + an engine report's number)
// and say why, its command line follows the tools' rules,
// and an interrupted capture leaves whole files and says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "tests/e2e/capture_files.h"
#include "tests/support/command_line_cases.h"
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
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

class CaptureRun : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return scratch_.Root() / name; }
  std::string Quoted(const std::string& name) const { return ShellQuoted(Path(name).string()); }
  ProgramRun Run(const std::string& arguments) const {
    return RunProgram(Capture(Path("config"), arguments));
  }

  LooseFiles scratch_;
};

TEST_F(CaptureRun, TwoRunsWithTheSameOptionsGiveTheSameFramesAndAudio) {
  // The landscape's opening: the noise burst draws random numbers every frame.
  for (const char* run : {"a", "b"}) {
    const ProgramRun capture = Run("--from 8 --to 9 --fps 10 --size 320x240 --frames " +
                                   Quoted(run) + " --log " + Quoted(std::string(run) + ".log"));
    ASSERT_EQ(capture.status, 0) << capture.output;
  }
  const auto a = FilesIn(Path("a")), b = FilesIn(Path("b"));
  ASSERT_GT(a.size(), 60u);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) EXPECT_TRUE(bytes == b.at(name)) << name << " differs";
  EXPECT_EQ(ReadFile(Path("a.log")), ReadFile(Path("b.log")));
}

TEST_F(CaptureRun, APartOpensWithTheShowsFadeInFromBlack) {
  const ProgramRun capture = Run("--from 8 --to 9 --fps 10 --size 320x240 --frames " + Quoted("f") +
                                 " --log " + Quoted("f.log"));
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
  return RunProgram(
             "ffprobe -v error -count_frames -show_entries "
             "stream=codec_name,width,height,nb_read_frames "
             "-of csv=p=0 " +
             ShellQuoted(path.string()))
      .output;
}

TEST_F(CaptureRun, OutMakesAnMp4OfH264AndAacWithEveryFrame) {
  const ProgramRun capture = Run("--from 26 --to 27 --fps 10 --size 320x240 --out " +
                                 Quoted("balls.mp4") + " --log " + Quoted("balls.log"));
  ASSERT_EQ(capture.status, 0) << capture.output;
  CaptureLog log;
  ASSERT_TRUE(ReadCaptureLog(Path("balls.log"), &log));
  const std::string streams = Probe(Path("balls.mp4"));
  EXPECT_NE(streams.find("h264,320,240," + std::to_string(log.endFrames) + "\n"), std::string::npos)
      << streams;
  EXPECT_NE(streams.find("aac,"), std::string::npos) << streams;
  EXPECT_NE(capture.output.find("balls.mp4"), std::string::npos) << "says where the video is:\n"
                                                                 << capture.output;
  // Nothing else is left beside it.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(scratch_.Root()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"balls.log", "balls.mp4"}));
}

TEST_F(CaptureRun, OutNeedsNoFfmpegProgram) {
  // A PATH with the shell alone: the video is encoded in the program.
  fs::create_directories(Path("bin"));
  fs::create_symlink("/bin/sh", Path("bin") / "sh");
  const ProgramRun capture = RunProgram(
      "PATH=" + Quoted("bin") + " " + ShellQuoted((BuildDir() / "zorvenia-capture").string()) +
      " --from 26 --to 27 --fps 5 --size 320x240 --out " + Quoted("show.mkv") + " 2>&1");
  EXPECT_EQ(capture.status, 0) << capture.output;
  EXPECT_NE(Probe(Path("show.mkv")).find("h264,320,240,"), std::string::npos);
}

TEST_F(CaptureRun, ASizeTheDeviceDoesNotListIsRefused) {
  const ProgramRun capture = Run("--size 333x250 --fps 10 --wav " + Quoted("a.wav"));
  EXPECT_EQ(capture.status, 2) << capture.output;
  EXPECT_NE(capture.output.find("--size 333x250 is not a display mode"), std::string::npos)
      << capture.output;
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

TEST_F(CaptureElsewhere, AMissingArchiveEndsWithThePlacesLookedInAndStatusOne) {
  const ProgramRun capture = RunCopy("--fps 10 --size 320x240 --wav " + Quoted("a.wav"));
  EXPECT_EQ(capture.status, 1) << capture.output;
  EXPECT_NE(capture.output.find("zorvenia-capture: cannot find the show's archive Zorvenia.alf; "
                                "looked in:\n  cannot open '"),
            std::string::npos)
      << capture.output;
  EXPECT_NE(
      capture.output.find("/tool/../share/zorvenia/Zorvenia.alf': No such file or directory\n"),
      std::string::npos)
      << capture.output;
  EXPECT_FALSE(fs::exists(Path("a.wav"))) << "nothing was captured, nothing is left";
}

TEST_F(CaptureElsewhere, AnEngineErrorEndsWithTenPlusTheErrorsNumber) {
  // The show's archive with its common scene replaced by something that is no scene.
  ASSERT_EQ(
      RunProgram(ShellQuoted((BuildDir() / "alf").string()) + " extract " +
                 ShellQuoted((BuildDir() / "Zorvenia.alf").string()) + " " + Quoted("content"))
          .status,
      0);
  const fs::path common = Path("content") / "scenes" / "common.lws";
  ASSERT_TRUE(fs::exists(common));
  std::ofstream(common, std::ios::trunc) << "not a scene\n";
  ASSERT_EQ(RunProgram(ShellQuoted((BuildDir() / "alf").string()) + " pack " +
                       Quoted("tool/Zorvenia.alf") + " " + Quoted("content"))
                .status,
            0);
  const ProgramRun capture = RunCopy("--fps 10 --size 320x240 --wav " + Quoted("a.wav"));
  EXPECT_EQ(capture.status, 12) << "IncorrectFile (-2) is status 12, as in the other tools:\n"
                                << capture.output;
  EXPECT_NE(capture.output.find("common.lws"), std::string::npos) << capture.output;
}

// The command line as every tool reads it.
TEST_F(CaptureRun, CommandLineFollowsTheToolsRules) {
  const std::string tool = (BuildDir() / "zorvenia-capture").string();
  ExpectCommandLineCases(
      tool,
      {
          {"--help", 0, "usage: zorvenia-capture", ""},
          {"-h --fps 0", 0, "--frames DIR", ""},
          {"--version", 0, "zorvenia-capture (Zorvenia) ", ""},
          {"-V", 0, "zorvenia-capture (Zorvenia) ", ""},
          {"--fps=abc --wav a.wav", 2, "", "--fps takes a whole number from 1 to 1000, not 'abc'"},
          {"--fps 10x --wav a.wav", 2, "", "not '10x'"},
          {"--from=-1 --wav a.wav", 2, "", "--from takes a part (tunnel, "},
          {"--fr 1 --wav a.wav", 2, "", "ambiguous option '--fr' (--from or --frames)"},
          {"--size=320 --wav a.wav", 2, "", "--size takes WIDTHxHEIGHT"},
          {"--speed 2 --wav a.wav", 2, "", "unknown option '--speed'"},
          {"-x --wav a.wav", 2, "", "unknown option '-x'"},
          {"--wav a.wav -- --fps", 2, "", "unexpected argument '--fps'"},
          {"--frames -", 2, "", "--frames writes a folder of files, not standard output ('-')"},
          {"--wav - --log -", 2, "",
           "only one of --out, --wav and --log can go to standard output"},
          // The track on standard output; the closing lines stay on standard error.
          {"--from=44 --to=45 -r 5 -s 320x240 --wav -", 0, "RIFF", "zorvenia-capture: "},
      },
      scratch_.Root());
  EXPECT_FALSE(fs::exists(Path("a.wav")));
  EXPECT_FALSE(fs::exists(Path("-")));
}

// A capture started in the background, to be interrupted.
class InterruptedCapture : public CaptureRun {
 protected:
  // The shell execs the tool, so pid_ is the capture's own.
  void Start(const std::string& arguments) {
    const std::string command = "unset ZORVENIA_START_ORDER; XDG_CONFIG_HOME=" + Quoted("config") +
                                " exec " + ShellQuoted((BuildDir() / "zorvenia-capture").string()) +
                                " " + arguments + " 2>" + Quoted("err.txt");
    pid_ = fork();
    if (pid_ == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // Waits, without a deadline worth the name, until `ready` holds or the
  // capture ended by itself; true when it is still running.
  template <typename Ready>
  bool WaitUntil(Ready ready) {
    for (int i = 0; i < 6000; ++i) {
      if (ready()) return true;
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Sends `signal` and answers the exit status (-1: killed, not exited).
  int Interrupt(int signal) {
    kill(pid_, signal);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
    }
  }
  // What the run left in the scratch folder (the settings folder aside).
  std::vector<std::string> Left() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch_.Root()))
      if (entry.path().filename() != "config") left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    return left;
  }

  pid_t pid_ = -1;
  int status_ = 0;
};

TEST_F(InterruptedCapture, SigintDuringOutLeavesAPlayableMp4OfTheFramesSoFar) {
  Start("--from 8 --fps 10 --size 320x240 --out " + Quoted("show.mp4") + " --log " +
        Quoted("show.log"));
  // The log is written in blocks, into its temporary beside show.log: a
  // first block is some hundred frames in.
  ASSERT_TRUE(WaitUntil([&] {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(scratch_.Root()))
      if (entry.path().filename().string().rfind(".show.log.", 0) == 0 &&
          fs::file_size(entry.path(), ignored) >= 4096)
        return true;
    return false;
  })) << ReadFile(Path("err.txt"));
  EXPECT_EQ(Interrupt(SIGINT), 130) << ReadFile(Path("err.txt"));

  CaptureLog log;
  ASSERT_TRUE(ReadCaptureLog(Path("show.log"), &log));
  ASSERT_TRUE(log.ended);
  EXPECT_EQ(log.endStatus, 130);
  EXPECT_GT(log.endFrames, 10u);
  const std::string streams = Probe(Path("show.mp4"));
  EXPECT_NE(streams.find("h264,320,240," + std::to_string(log.endFrames) + "\n"), std::string::npos)
      << streams;
  EXPECT_NE(streams.find("aac,"), std::string::npos) << streams;
  const std::string err = ReadFile(Path("err.txt"));
  EXPECT_NE(err.find("interrupted (SIGINT) after " + std::to_string(log.endFrames) + " frames"),
            std::string::npos)
      << err;

  // The temporaries are gone.
  EXPECT_EQ(Left(), (std::vector<std::string>{"err.txt", "show.log", "show.mp4"}));
}

TEST_F(InterruptedCapture, SigtermDuringFramesLeavesWholeFramesAndACompleteWav) {
  Start("--from 8 --fps 10 --size 320x240 --frames " + Quoted("frames") + " --log " +
        Quoted("frames.log"));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(Path("frames") / FrameFileName(30)); }))
      << ReadFile(Path("err.txt"));
  EXPECT_EQ(Interrupt(SIGTERM), 143) << ReadFile(Path("err.txt"));

  CaptureLog log;
  ASSERT_TRUE(ReadCaptureLog(Path("frames.log"), &log));
  ASSERT_TRUE(log.ended);
  EXPECT_EQ(log.endStatus, 143);
  size_t pngs = 0;
  for (const auto& entry : fs::directory_iterator(Path("frames")))
    pngs += entry.path().extension() == ".png";
  EXPECT_EQ(pngs, log.endFrames);
  // Every frame is a whole picture; the track holds the audio up to the last frame's end.
  EXPECT_EQ(ReadFrame(Path("frames"), log.endFrames - 1).width, 320u);
  const std::string wav = ReadFile(Path("frames") / "audio.wav");
  ASSERT_GE(wav.size(), 44u);
  uint32_t dataBytes = 0;
  std::memcpy(&dataBytes, wav.data() + 40, 4);
  EXPECT_EQ(dataBytes, wav.size() - 44);
  EXPECT_EQ(dataBytes, log.endSamples * 4);
  EXPECT_NE(ReadFile(Path("err.txt")).find("terminated (SIGTERM)"), std::string::npos);
}

}  // namespace
}  // namespace e2e
