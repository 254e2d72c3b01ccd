// The real zorvenia on real desktops, each started by the test itself:
// full screen under a window manager and a panel (openbox and tint2 on an
// Xvfb), the show on Wayland (weston on its X11 back end, SDL's Wayland
// driver), and the command line answered with no display at all. The
// scripts in tests/e2e/desktop/ drive the programs and print NAME=value
// lines; the judging is here. Screenshots stay in the build folder
// (tests/e2e/desktop/<test>/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs tests/e2e/desktop/SCRIPT with the program and a fresh output folder;
// answers the NAME=value lines it printed (everything under "output").
std::map<std::string, std::string> RunDesktopScript(const std::string& script,
                                                    const std::string& folder) {
  const fs::path out = fs::path(DESKTOP_OUT) / folder;
  fs::remove_all(out);
  fs::create_directories(out);
  const ProgramRun run =
      RunProgram("bash " + ShellQuoted(std::string(DESKTOP_SCRIPTS) + "/" + script) + " " +
                 ShellQuoted(ZORVENIA) + " " + ShellQuoted(out.string()) + " 2>&1");
  std::map<std::string, std::string> found;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos && line.find(' ') > equals)
      found[line.substr(0, equals)] = line.substr(equals + 1);
  }
  found["output"] = run.output;
  return found;
}

TEST(DesktopFullScreen, UnderAWindowManagerThePanelGivesWayAndComesBack) {
  for (const char* tool : {"Xvfb", "openbox", "tint2", "xdotool", "xprop", "import"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
  auto found = RunDesktopScript("openbox_fullscreen.sh", "openbox");
  const std::string& output = found["output"];
  ASSERT_EQ(found["panel_before"], "100") << "the panel never showed\n" << output;
  EXPECT_EQ(found["wm_class"], "\"zorvenia\", \"zorvenia\"") << output;
  EXPECT_NE(found["net_wm_state"].find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << output;
  EXPECT_EQ(found["panel_during"], "0") << "the panel stayed over the show\n" << output;
  EXPECT_GE(std::atoi(found["strip_brightness"].c_str()), 12) << "the panel's place stayed dark\n"
                                                              << output;
  EXPECT_EQ(found["status"], "1") << output;
  EXPECT_EQ(found["panel_after"], "100") << "the panel did not come back\n" << output;
}

TEST(DesktopWayland, TheShowRunsUnderWestonAndEscEndsIt) {
  for (const char* tool : {"Xvfb", "weston", "xdotool", "import", "compare"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
  auto found = RunDesktopScript("weston_show.sh", "weston");
  const std::string& output = found["output"];
  ASSERT_EQ(found["dialog"], "1") << "no setup dialog on weston's screen\n" << output;
  EXPECT_EQ(found["dark"], "1") << "the show never covered the screen\n" << output;
  EXPECT_EQ(found["lit"], "1") << "the show never lit the screen\n" << output;
  EXPECT_EQ(found["status"], "1") << output;
}

// --help and --version with no display at all: the answer on standard
// output, nothing on standard error (no window was tried), status 0.
TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
  struct Case {
    const char* arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"--help", "Usage: zorvenia"},
      {"--version", "zorvenia " ZORVENIA_VERSION "\n"},
      {"some.file --help", "ZORVENIA_START_ORDER"},  // after another argument too
      {"-h", "XDG_CONFIG_HOME"},
      {"--help", "ZORVENIA_GL "},
  };
  const fs::path errors = fs::path(DESKTOP_OUT) / "help.err";
  fs::create_directories(errors.parent_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run =
        RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + ShellQuoted(ZORVENIA) +
                   " " + c.arguments + " 2>" + ShellQuoted(errors.string()));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(errors), "");
  }
}

}  // namespace
