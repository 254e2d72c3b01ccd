// Each tool's --help lists the options its manual page lists (the scdoc
// source under packaging/man), --version names the project's version, and
// the desktop entry passes desktop-file-validate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"

namespace {

// One row per program under test: the executable name, its scdoc page name without .scd, and
// whether this build makes it.
struct Tool {
  const char* name;
  const char* page;
  bool built;
  // One of the four tools: "NAME (Zorvenia) VERSION", and 130 / 143 when
  // interrupted. The show itself prints "zorvenia VERSION" and has its own statuses.
  bool tool = true;
};

// Lets gtest print a parameter by its name in test output instead of as raw bytes.
void PrintTo(const Tool& tool, std::ostream* out) {
  *out << tool.name;
}

// Only the last row sets tool to false. HAVE_CAPTURE and HAVE_DEMO decide whether those two rows
// are skipped.
const Tool kTools[] = {
    {"alf", "alf.1", true},
    {"vantor-scene", "vantor-scene.1", true},
    {"vantor-play", "vantor-play.1", true},
    {"zorvenia-capture", "zorvenia-capture.1", HAVE_CAPTURE},
    {"zorvenia", "zorvenia.1", HAVE_DEMO, false},
};

// Both path helpers use the environment value without a null check, so ZORVENIA_SOURCE_DIR and
// ZORVENIA_BUILD_DIR must be set.
std::string SourcePath(const std::string& relative) {
  return std::string(std::getenv("ZORVENIA_SOURCE_DIR")) + "/" + relative;
}

// Quoted because RunProgram takes a shell command line.
std::string Program(const Tool& tool) {
  return ShellQuoted(std::string(std::getenv("ZORVENIA_BUILD_DIR")) + "/" + tool.name);
}

// Every long option ("--name") that `text` mentions.
std::set<std::string> LongOptions(const std::string& text) {
  // Two dashes, then a lowercase letter: "--to" and "--fps" match, but a bare "--" or "--2" does
  // not. The set drops repeats.
  static const std::regex option("--[a-z][a-z0-9-]*");
  std::set<std::string> options;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  return options;
}

// The set's sorted order makes the joined text directly comparable, and a failure shows both lists
// as readable words.
std::string Join(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

class ToolPageTest : public ::testing::TestWithParam<Tool> {
 protected:
  void SetUp() override {
    // Skipping in SetUp ends the test before its body runs.
    if (!GetParam().built) GTEST_SKIP() << GetParam().name << " is not part of this build yet";
  }
};

TEST_P(ToolPageTest, HelpListsTheOptionsOfTheManualPage) {
  const ProgramRun help = RunProgram(Program(GetParam()) + " --help 2>/dev/null");
  ASSERT_EQ(help.status, 0) << help.output;
  std::ifstream page(SourcePath(std::string("packaging/man/") + GetParam().page + ".scd"));
  ASSERT_TRUE(page) << GetParam().page;
  std::stringstream source;
  source << page.rdbuf();

  const std::set<std::string> inHelp = LongOptions(help.output);
  const std::set<std::string> inPage = LongOptions(source.str());
  // Checked on their own, so their absence is reported even when the page lacks them as well.
  EXPECT_TRUE(inHelp.count("--help") && inHelp.count("--version")) << Join(inHelp);
  // Equal joined sets mean each option appears in both places. Order and repeats in the texts do
  // not matter.
  EXPECT_EQ(Join(inHelp), Join(inPage))
      << "--help (left) and " << GetParam().page << " (right) list different options";
}

TEST_P(ToolPageTest, VersionNamesTheProjectVersion) {
  const ProgramRun version = RunProgram(Program(GetParam()) + " --version 2>&1");
  EXPECT_EQ(version.status, 0);
  // For alf this is "alf (Zorvenia) " followed by PROJECT_VERSION_TEXT and a newline. For the show
  // it is "zorvenia " followed by the version.
  EXPECT_EQ(version.output, std::string(GetParam().name) +
                                (GetParam().tool ? " (Zorvenia) " : " ") +
                                PROJECT_VERSION_TEXT "\n");
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolPageTest, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<Tool>& info) {
                           std::string name = info.param.name;
                           // gtest names allow only letters, digits and underscores, so
                           // vantor-scene becomes vantorscene.
                           std::erase(name, '-');
                           return name;
                         });

TEST(DesktopEntryTest, PassesDesktopFileValidate) {
  const ProgramRun check = RunProgram(
      "desktop-file-validate " + ShellQuoted(SourcePath("packaging/zorvenia.desktop")) + " 2>&1");
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output, "") << "desktop-file-validate (installed by scripts/install-deps.sh)";
  // The window class the show sets, whatever name it was started by.
  std::ifstream entry(SourcePath("packaging/zorvenia.desktop"));
  std::stringstream text;
  text << entry.rdbuf();
  // The newlines on both sides make this a whole-line match, so a longer value on that line would
  // not pass.
  EXPECT_NE(text.str().find("\nStartupWMClass=zorvenia\n"), std::string::npos) << text.str();
}

TEST(MetainfoTest, PassesAppstreamValidation) {
  // Offline: the screenshot's address is checked for its form, not fetched.
  const ProgramRun check =
      RunProgram("appstreamcli validate --pedantic --no-net " + ShellQuoted(METAINFO) + " 2>&1");
  EXPECT_EQ(check.status, 0) << check.output;
  std::ifstream file(METAINFO);
  std::stringstream text;
  text << file.rdbuf();
  // The release entry must carry this build's version. Only the opening of the tag is matched, so
  // any date passes.
  EXPECT_NE(text.str().find("<release version=\"" PROJECT_VERSION_TEXT "\" date=\""),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("<content_rating type=\"oars-1.1\""), std::string::npos);
  EXPECT_NE(text.str().find("<screenshot type=\"default\">"), std::string::npos);
}

TEST_P(ToolPageTest, PageListsTheExitStatuses) {
  std::ifstream page(SourcePath(std::string("packaging/man/") + GetParam().page + ".scd"));
  std::stringstream source;
  source << page.rdbuf();
  // The statuses are written in scdoc's bold markup, with 130 and 143 expected together on one
  // line, separated by a comma.
  for (const char* status : {"*0*", "*1*", "*2*", "*130*, *143*"}) {
    // The show has its own statuses, so its page is checked only for 0, 1 and 2.
    if (!GetParam().tool && std::string(status) == "*130*, *143*") continue;
    EXPECT_NE(source.str().find(status), std::string::npos) << status << " in " << GetParam().page;
  }
}

}  // namespace
