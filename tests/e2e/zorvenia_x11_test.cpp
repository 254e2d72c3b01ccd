// The real zorvenia on a real window system, driven as a person would: the
// setup dialog appears, Enter starts the show, the screen shows the show a
// few seconds in, and Esc ends it with status 1 and no message box; Exit in
// the setup dialog ends it with status 1 and no message; a missing archive
// is said in the "Demo Exit Message" box. Windows are found by their titles,
// clicked with xdotool and looked at with ffmpeg's x11grab. Runs under its
// own Xvfb (CTest's ZorveniaUnderX11); without an X display it skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/dialog_templates.h"
#include "tests/e2e/capture_files.h"
#include "tests/os/temp_config_home.h"
#include "tests/support/loose_files.h"
#include "tests/support/program_run.h"

namespace {

TEST(ZorveniaUnderX11, EnterStartsTheShowAndEscEndsItWithStatus1) {
  const char* display = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!display || !driver || std::string(driver) != "x11")
    GTEST_SKIP() << "needs an X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
  TempConfigHome settings;  // the built-in defaults, whatever this machine saved

  // The script prints "dialog", then, once the dialog has gone, from
  // screenshots of the whole screen twice a second: "loading" once the
  // loading picture shows, "dark" once it
  // has faded out, and "bright" once the show lights the screen again (up
  // to 120 s in all).
  const std::string out = settings.Root() + "/zorvenia.out";
  const std::string command =
      ShellQuoted(ZORVENIA) + " > " + ShellQuoted(out) + " 2>&1 & pid=$!; " +
      "id=$(timeout 60 xdotool search --sync --onlyvisible --name '^VantorII version 0.56 beta$' | "
      "head -n 1); "
      "[ -n \"$id\" ] || { echo 'no setup dialog'; kill $pid; exit 99; }; echo dialog; "
      "xdotool windowfocus --sync \"$id\"; sleep 0.3; xdotool key Return; "
      "for i in $(seq 60); do xdotool search --onlyvisible --name '^VantorII version 0.56 beta$' "
      ">/dev/null || break; "
      "  sleep 0.5; done; "
      "phase=0; for i in $(seq 240); do sleep 0.5; "
      "  mean=$(ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size 1024x768 -i "
      "\"$DISPLAY\" "
      "    -frames:v 1 -vf scale=64:48 -pix_fmt gray -f rawvideo - | od -An -v -tu1 | "
      "    awk '{for (i = 1; i <= NF; ++i) {s += $i; n++}} END {print (n ? int(s / n) : 0)}'); "
      "  if [ $phase = 0 ] && [ \"$mean\" -gt 20 ]; then phase=1; echo \"loading after $i half "
      "seconds\"; "
      "  elif [ $phase = 1 ] && [ \"$mean\" -lt 10 ]; then phase=2; echo \"dark after $i half "
      "seconds\"; "
      "  elif [ $phase = 2 ] && [ \"$mean\" -gt 20 ]; then echo \"bright after $i half seconds\"; "
      "break; fi; "
      "done; "
      "xdotool key Escape; "
      "timeout 30 tail --pid=$pid -f /dev/null; "
      "if kill -0 $pid 2>/dev/null; then echo 'still running (a message box?)'; kill $pid; fi; "
      "wait $pid; status=$?; cat " +
      ShellQuoted(out) + "; exit $status";
  const ProgramRun run = RunProgram(command);
  EXPECT_NE(run.output.find("dialog"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("loading after"), std::string::npos) << "no loading picture\n"
                                                                 << run.output;
  EXPECT_NE(run.output.find("dark after"), std::string::npos) << "the loading picture never faded\n"
                                                              << run.output;
  EXPECT_NE(run.output.find("bright after"), std::string::npos) << "the show stayed black\n"
                                                                << run.output;
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output.find("Demo Exit Message"), std::string::npos) << run.output;
}

// Shell functions for the scripts below. find_window waits up to 180 s (a
// sanitizer build on a loaded machine is that slow) for a window titled exactly $1 and prints its
// id (xdotool's --name search misses SDL's message boxes, so every window's name is compared); grab
// saves the window $1 as the PNG $2.
constexpr const char kShellHelpers[] = R"sh(
find_window() {
  for n in $(seq 1800); do
    for i in $(xdotool search --class '.*' 2>/dev/null); do
      [ "$(xdotool getwindowname "$i" 2>/dev/null)" = "$1" ] && { echo "$i"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
grab() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  ffmpeg -v error -y -f x11grab -video_size "${WIDTH}x${HEIGHT}" -i "$DISPLAY+$X,$Y" \
    -frames:v 1 "$2"
}
# ends_alone PID: the program ends within 30 s; its status.
ends_alone() {
  timeout 120 tail --pid="$1" -f /dev/null || kill "$1"
  wait "$1"
}
)sh";

class ZorveniaEndsUnderX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || !driver || std::string(driver) != "x11")
      GTEST_SKIP() << "needs an X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
  }

  // Runs `script` (bash, with the helpers above) in the scratch folder, with
  // the default settings; answers its status and everything it printed.
  ProgramRun Script(const std::string& script) const {
    std::ofstream(scratch_.Root() / "run.sh")
        << kShellHelpers
        << "export XDG_CONFIG_HOME=" << ShellQuoted((scratch_.Root() / "config").string()) << "\n"
        << script;
    return RunProgram("cd " + ShellQuoted(scratch_.Root().string()) + " && bash run.sh 2>&1");
  }

  LooseFiles scratch_;
};

TEST_F(ZorveniaEndsUnderX11, ExitInTheSetupDialogEndsWithStatusOneAndNoMessage) {
  const ui::DialogTemplate& setup = *ui::FindDialogTemplate(119);
  // The Exit button: 50 x 14 dialog units at (30, 215).
  const int x = ui::DialogUnitsToPixelsX(setup, 55), y = ui::DialogUnitsToPixelsY(setup, 222);
  const ProgramRun run =
      Script(ShellQuoted(ZORVENIA) + " > zorvenia.out 2>&1 & pid=$!\n" +
             "id=$(find_window 'VantorII version 0.56 beta') || { kill $pid; exit 99; }\n" +
             "sleep 0.3; xdotool mousemove --window \"$id\" " + std::to_string(x) + " " +
             std::to_string(y) + " click 1\n" +
             "ends_alone $pid; status=$?; cat zorvenia.out; exit $status\n");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output.find("Demo Exit Message"), std::string::npos) << run.output;
}

TEST_F(ZorveniaEndsUnderX11, AMissingArchiveIsSaidInTheDemoExitMessageBox) {
  // The program alone in a folder: no Zorvenia.alf beside it.
  std::filesystem::create_directories(scratch_.Root() / "alone");
  std::filesystem::copy_file(ZORVENIA, scratch_.Root() / "alone" / "zorvenia");
  const std::string caption = "Demo Exit Message",
                    text = "Can't open resource file (Zorvenia.alf)!";
  // The box the show put up, and the same box shown with the expected text
  // through the same call, each looked at and then answered with a click on OK.
  const std::string answer =
      "id=$(find_window " + ShellQuoted(caption) +
      ") || { kill $pid; exit 99; }\n"
      "sleep 0.5; grab \"$id\" $shot\n"
      "eval \"$(xdotool getwindowgeometry --shell \"$id\")\"\n"
      "xdotool mousemove --window \"$id\" $((WIDTH / 2)) $((HEIGHT - 25)) click 1\n"
      "ends_alone $pid; status=$?\n";
  const ProgramRun run =
      Script("alone/zorvenia > zorvenia.out 2>&1 & pid=$!; shot=show.png\n" + answer +
             "cat zorvenia.out; [ $status = 1 ] || exit $status\n" + ShellQuoted(MESSAGE_BOX_HOST) +
             " " + ShellQuoted(caption) + " " + ShellQuoted(text) +
             " & pid=$!; shot=expected.png\n" + answer + "exit $status\n");
  EXPECT_EQ(run.status, 0) << "the show ended with status 1, the expected box was answered:\n"
                           << run.output;
  EXPECT_EQ(run.output.find("no display"), std::string::npos) << "the box was shown, not written:\n"
                                                              << run.output;
  const Picture shown = ReadPicture(scratch_.Root() / "show.png"),
                expected = ReadPicture(scratch_.Root() / "expected.png");
  ASSERT_FALSE(shown.empty() || expected.empty()) << run.output;
  EXPECT_GT(shown.ShareAtLeast(128), 0.0) << "text and button are drawn";
  EXPECT_TRUE(shown.width == expected.width && shown.height == expected.height &&
              shown.rgb == expected.rgb)
      << "the show's box (show.png) differs from one with \"" << text << "\" (expected.png)";
}

}  // namespace
