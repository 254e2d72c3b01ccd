// The dialogs on a real window system, driven as a person would: dialog-host
// shows a dialog under X11, xdotool finds its window by its title and types
// or clicks into it, and the test reads how the program ended. Runs under
// its own Xvfb (CTest's DialogsUnderX11); without an X display it skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ui/dialog_templates.h"
#include "tests/os/temp_config_home.h"
#include "tests/support/program_run.h"

namespace {

// What a person does once the window titled `title` shows: `keys` for
// xdotool key, or a left click at dialog units (x, y) of template `layout`.
struct Action {
  const char* title;
  std::string keys;
  int layout = 0;
  int x = 0, y = 0;
};

class DialogsUnderX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") ||
        std::string(std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "") != "x11")
      GTEST_SKIP() << "needs an X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
  }

  // Runs dialog-host with `args`, acts on its window, and answers how it ended
  // with what it printed. The window's title must match exactly.
  ProgramRun Run(const std::string& args, const Action& act) {
    const std::string host = ShellQuoted(DIALOG_HOST);
    std::string input;
    if (!act.keys.empty()) {
      input = "xdotool key --delay 50 " + act.keys;
    } else {
      const ui::DialogTemplate& layout = *ui::FindDialogTemplate(act.layout);
      input = "xdotool mousemove --window \"$id\" " +
              std::to_string(ui::DialogUnitsToPixelsX(layout, act.x)) + " " +
              std::to_string(ui::DialogUnitsToPixelsY(layout, act.y)) + " click 1";
    }
    const std::string out = store_.Root() + "/host.out";
    const std::string command =
        "XDG_CONFIG_HOME=" + ShellQuoted(store_.Root()) + " " + host + " " + args + " > " +
        ShellQuoted(out) + " 2>&1 & pid=$!; " +
        "id=$(timeout 30 xdotool search --sync --onlyvisible --name " +
        ShellQuoted(std::string("^") + act.title + "$") + " | head -n 1); " +
        "[ -n \"$id\" ] || { echo 'no window'; kill $pid; exit 99; }; " +
        "xdotool windowfocus --sync \"$id\"; xdotool mousemove --window \"$id\" 1 1; sleep 0.3; " +
        input + "; timeout 30 tail --pid=$pid -f /dev/null; wait $pid; status=$?; cat " +
        ShellQuoted(out) + "; exit $status";
    return RunProgram(command);
  }

  TempConfigHome store_;
};

TEST_F(DialogsUnderX11, SetupDialogShowsItsCaptionAndEnterConfirmsIt) {
  const ProgramRun run = Run("setup", {"VantorII version 0.56 beta", "Return"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("RunSetupDialog: 0"), std::string::npos) << run.output;
}

TEST_F(DialogsUnderX11, EscapeLeavesTheSetupDialogWithUserQuit) {
  const ProgramRun run = Run("setup", {"VantorII version 0.56 beta", "Escape"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("RunSetupDialog: -256"), std::string::npos) << run.output;
}

TEST_F(DialogsUnderX11, KeyboardPicksAModeAndTheSaveBox) {
  // Tab to the mode list, one entry down, Alt+S ticks the save box, Enter.
  const ProgramRun run = Run("setup", {"VantorII version 0.56 beta", "Tab Down alt+s Return"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("mode: 640 x 480 x 16"), std::string::npos) << run.output;
  const std::string saved = store_.ReadFile();
  EXPECT_NE(saved.find("\"ModeWidth\""), std::string::npos) << saved;
}

TEST_F(DialogsUnderX11, ErrorDialogsExitButtonEndsWithTheCodesStatus) {
  // A click on "Exit program" (218,88; 50 x 14 units); NotEnoughMemory is 3.
  const ProgramRun run = Run("error", {"Vantor II - ERROR", "", 105, 243, 95});
  EXPECT_EQ(run.status, 3) << run.output;
}

TEST_F(DialogsUnderX11, WarningDialogsIgnoreGoesOn) {
  const ProgramRun run = Run("warning", {"Vantor II - WARNING", "", 118, 189, 95});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("EngineWarning: -2"), std::string::npos) << run.output;
}

}  // namespace
