// zorvenia's command line, read the tools' way: its options, parts by name,
// --list-parts, and everything else refused with status 2 before anything is
// shown. The show without options is the e2e tests' (tests/e2e).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/command_line_cases.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

std::string Zorvenia() {
  return std::string(std::getenv("ZORVENIA_BUILD_DIR")) + "/zorvenia";
}

class ZorveniaCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvenia-command-line-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ZorveniaCommandLine, WrongLinesAreRefusedAndNothingIsShown) {
  ExpectCommandLineCases(
      Zorvenia(),
      {
          {"--bogus", 2, "", "zorvenia: unknown option '--bogus'"},
          {"-x", 2, "", "zorvenia: unknown option '-x'"},
          {"some.file", 2, "", "zorvenia: unexpected argument 'some.file'"},
          {"--windowed=yes", 2, "", "zorvenia: --windowed takes no value"},
          {"--from", 2, "", "zorvenia: --from needs a value"},
          {"--from nowhere", 2, "",
           "zorvenia: --from takes a part (tunnel, landscape, picture, cube-world, zoom-blur, "
           "balls, sss, hidden-world, last-action, credits) or an order from 0 to 65535, not "
           "'nowhere'"},
          {"--from 65536", 2, "", "not '65536'"},
          {"--help", 0, "  -f, --from PART", ""},
      },
      dir_);
}

// The parts in play order with their orders and the times they start in
// the music, read from the modules in the show's archive.
TEST_F(ZorveniaCommandLine, ListPartsPrintsNamesOrdersAndTimes) {
  const ProgramRun run = RunProgram(ShellQuoted(Zorvenia()) + " --list-parts 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  // Each part on its line, in play order, its time "m:ss.s" after the order,
  // the times rising.
  const std::regex line(R"(([a-z-]+) +(\d+)  (\d+):(\d\d\.\d)\n)");
  std::vector<std::string> names;
  double previous = -1;
  for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), line);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1].str() + " " + (*it)[2].str());
    const double seconds = std::stoi((*it)[3].str()) * 60 + std::stod((*it)[4].str());
    EXPECT_GT(seconds, previous) << (*it)[0].str();
    previous = seconds;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"tunnel 1", "landscape 8", "picture 16",
                                             "cube-world 19", "zoom-blur 23", "balls 26", "sss 28",
                                             "hidden-world 38", "last-action 40", "credits 44"}))
      << run.output;
  EXPECT_EQ(run.output.find('?'), std::string::npos) << "every time known:\n" << run.output;
}

}  // namespace
