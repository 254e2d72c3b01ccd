// vantor-play as the musician runs it: from an archive member on the clock,
// and offline into a WAV file; errors end with a message and a failure status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/sound/test_modules.h"
#include "tests/support/command_line_cases.h"
#include "tests/support/file_bytes.h"
#include "tests/support/program_run.h"
#include "tools/alf/alf_writer.h"

namespace soundtest {
namespace {

namespace fs = std::filesystem;

// The status and what the player printed, standard output and error.
ProgramRun RunPlayer(const std::string& arguments) {
  // The player is taken from the folder named by ZORVENIA_BUILD_DIR, or the current folder when it
  // is unset; "2>&1" merges standard error into the captured output, so messages and sync lines
  // are checked in one text.
  const char* build = std::getenv("ZORVENIA_BUILD_DIR");
  return RunProgram(std::string(build ? build : ".") + "/vantor-play " + arguments + " 2>&1");
}

class VantorPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id and test name, so tests never share files; TearDown
    // removes it with everything the player wrote.
    dir_ = fs::temp_directory_path() /
           ("vantor-play-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Speed 2: two patterns last 2 x 64 x 2 x 882 frames, 5.1 s, short enough
    // to play on the clock.
    module_ = BuildModule(
        {.format = Format::It, .speed = 2, .syncs = {{0, 4, 1, 2}, {0, 4, 2, 5}, {1, 10, 1, 1}}});
    // The bytes are kept in module_ as well, so FailuresEndWithAMessage can derive a truncated
    // copy without rereading the file.
    std::ofstream(dir_ / "song.it", std::ios::binary)
        .write(reinterpret_cast<const char*>(module_.data()), static_cast<long>(module_.size()));
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
  std::vector<uint8_t> module_;
};

// A full run must print a position sync at row 0 of each of the two orders and one line for each
// of the three S2x commands from SetUp: 2 + 3 = 5 syncs. If the S30 decoy in pattern 0, row 1 were
// counted, the total would read 6.
void ExpectSyncLines(const std::string& output) {
  for (const char* line : {"  sync position  order 0 row 0\n", "  sync effect 2  order 0 row 4\n",
                           "  sync effect 5  order 0 row 4\n", "  sync position  order 1 row 0\n",
                           "  sync effect 1  order 1 row 10\n", "order   1 row  63\n",
                           "end at order 1 row 63, 5 syncs\n"})
    EXPECT_NE(output.find(line), std::string::npos) << "missing: " << line << "in:\n" << output;
  // Both effects sit on order 0, row 4; channel 1's value 2 must print before channel 2's value 5,
  // so syncs on one row come out in channel order.
  EXPECT_LT(output.find("sync effect 2"), output.find("sync effect 5")) << "channel order";
}

TEST_F(VantorPlayTest, PlaysAnArchiveMemberOnTheClockAndPrintsEverySync) {
  std::string error;
  ASSERT_TRUE(WriteAlfArchive(dir_ / "music.alf", {{"tunes\\song.it", dir_ / "song.it"}}, &error))
      << error;
  // Archive and member are joined by a colon; the single quotes keep the shell from taking the
  // backslash. --no-audio plays on the clock, so this test lasts about the module's 5.1 s.
  const ProgramRun run = RunPlayer("'" + Path("music.alf") + ":tunes\\song.it' --no-audio");
  EXPECT_EQ(run.status, 0) << run.output;
  ExpectSyncLines(run.output);
}

TEST_F(VantorPlayTest, RendersAWavFileOfTheWholeModule) {
  // The offline render must report exactly the same syncs as the clocked run.
  const ProgramRun run = RunPlayer(Path("song.it") + " --wav " + Path("song.wav"));
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectSyncLines(run.output);

  std::ifstream in(dir_ / "song.wav", std::ios::binary);
  std::vector<uint8_t> wav{std::istreambuf_iterator<char>(in), {}};
  // 44 bytes is a RIFF header with fmt followed directly by data; every offset read below assumes
  // that layout.
  ASSERT_GE(wav.size(), 44u);
  // Little-endian reads; the top byte is widened to uint32_t before the shift by 24, so a byte of
  // 0x80 or more cannot land in the sign bit of int.
  auto u32 = [&](size_t at) {
    return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 |
           static_cast<uint32_t>(wav[at + 3]) << 24;
  };
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(wav[at] | wav[at + 1] << 8); };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  // The RIFF size counts everything after the 'RIFF' tag and the size field itself, and the data
  // size at offset 40 counts everything after the 44-byte header.
  EXPECT_EQ(u32(4), wav.size() - 8);
  // Format tag 1 (PCM), then 2 channels, 44100 Hz and 16 bits per sample.
  EXPECT_EQ(u16(20), 1u) << "PCM";
  EXPECT_EQ(u16(22), 2u);
  EXPECT_EQ(u32(24), kRate);
  EXPECT_EQ(u16(34), 16u);
  EXPECT_EQ(u32(40), wav.size() - 44);
  // A 16-bit stereo frame is 4 bytes. The module lasts 2 orders x 64 rows x speed 2 x 882 = 225792
  // frames, and the file may run past that by less than 4096 frames.
  const uint32_t frames = u32(40) / 4;
  EXPECT_GE(frames, 2 * 64 * 2 * kTickFrames) << "the whole module";
  EXPECT_LT(frames, 2 * 64 * 2 * kTickFrames + 4096) << "and no more than one block after it";
  std::vector<int16_t> samples(frames * 2);
  std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
  // The tone plays at a quarter of full scale, so an RMS above 500 means real sound, not silence.
  EXPECT_GT(Rms(samples), 500.0);
}

TEST_F(VantorPlayTest, FailuresEndWithAMessage) {
  // Cutting the last 100 bytes leaves a file the player must reject as "not a module".
  std::vector<uint8_t> cut(module_.begin(), module_.end() - 100);
  std::ofstream(dir_ / "cut.it", std::ios::binary)
      .write(reinterpret_cast<const char*>(cut.data()), static_cast<long>(cut.size()));
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  // Status 1 is for failures while running; status 2 is for a wrong command line. The song has
  // only orders 0 and 1, so --from 2 fails.
  const Case cases[] = {
      {Path("missing.it") + " --no-audio", 1, "missing.it': No such file or directory"},
      {Path("cut.it") + " --no-audio", 1, "is not a module"},
      {Path("song.it") + " --no-audio --from 2", 1, "has no order 2"},
      {Path("missing.alf") + ":x.it --no-audio", 1,
       "cannot open '" + Path("missing.alf") + "': No such file or directory"},
      {dir_.string() + " --no-audio", 1, "cannot read '" + dir_.string() + "': Is a directory"},
      {"--no-audio", 2, "no module given"},
      {Path("song.it") + " --from x", 2, "Try 'vantor-play --help'."},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunPlayer(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
}

// The command line as every tool reads it.
TEST_F(VantorPlayTest, CommandLineFollowsTheToolsRules) {
  std::string error;
  ASSERT_TRUE(WriteAlfArchive(dir_ / "music.alf", {{"tunes\\song.it", dir_ / "song.it"}}, &error))
      << error;
  const char* build = std::getenv("ZORVENIA_BUILD_DIR");
  // archive leaves its quote open on purpose: each case appends ":member" and closes the quote
  // itself.
  const std::string song = "'" + Path("song.it") + "'", archive = "'" + Path("music.alf");
  // Standard output and standard error are checked apart, and an empty error text demands an empty
  // standard error. A normal run therefore prints its lines on standard output, except with "--wav
  // -", where the WAV takes standard output.
  ExpectCommandLineCases(
      std::string(build ? build : ".") + "/vantor-play",
      {
          {"--help", 0, "usage: vantor-play", ""},
          {"-h", 0, "--no-audio", ""},
          {"--version", 0, "vantor-play (Zorvenia) ", ""},
          {"-V " + song, 0, "vantor-play (Zorvenia) ", ""},
          {"--wav=" + Path("a.wav") + " --from=1 " + song, 0, "end at order 1 row 63", ""},
          {"-w " + Path("b.wav") + " -- " + archive + ":tunes/song.it'", 0, "wrote ", ""},
          // The WAV on standard output, the printed lines on standard error.
          {"--wav - " + song, 0, "RIFF", "end at order 1 row 63, 5 syncs"},
          {song + " --from abc", 2, "", "--from takes a whole number from 0 to 65534, not 'abc'"},
          {song + " --from=1x", 2, "", "not '1x'"},
          {song + " --from -1", 2, "", "--from takes a whole number"},
          {song + " --from", 2, "", "--from needs a value"},
          {song + " --loud", 2, "", "unknown option '--loud'"},
          {song + " -x", 2, "", "unknown option '-x'"},
          {"--no-audio=yes " + song, 2, "", "--no-audio takes no value"},
          {"-", 2, "", "not standard input ('-')"},
          {archive + ":none.it' --no-audio", 1, "",
           "no member 'none.it' in '" + Path("music.alf") + "'"},
      },
      dir_);
  // -q: nothing printed, the file written all the same.
  const ProgramRun quiet = RunPlayer("-q --wav " + Path("quiet.wav") + " " + song);
  // With -q nothing at all is printed, yet the WAV is still longer than its 44-byte header.
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.output, "");
  EXPECT_GT(ReadFile(dir_ / "quiet.wav").size(), 44u);
  // Into a pipe the WAV cannot be completed afterwards: its header says
  // "length unknown", as streaming readers expect.
  const ProgramRun piped = RunProgram(std::string(build ? build : ".") + "/vantor-play --wav - " +
                                      song + " 2>/dev/null | cat >'" + Path("piped.wav") + "'");
  ASSERT_EQ(piped.status, 0);
  const std::string wav = ReadFile(dir_ / "piped.wav");
  ASSERT_GT(wav.size(), 44u);
  // A pipe cannot be rewound to patch the sizes, so the RIFF size field holds 0xFFFFFFFF, and the
  // data chunk still starts at offset 36.
  EXPECT_EQ(wav.substr(0, 8), std::string("RIFF\xff\xff\xff\xff", 8));
  EXPECT_EQ(wav.substr(36, 4), "data");
}

}  // namespace
}  // namespace soundtest
