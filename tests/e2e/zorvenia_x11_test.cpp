// The real zorvenia on a real window system, driven as a person would: the
// setup dialog appears, Enter starts the show, the screen shows the show a
// few seconds in, and Esc ends it with status 1 and no message box. Runs
// under its own Xvfb (CTest's ZorveniaUnderX11); without an X display it
// skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/os/temp_config_home.h"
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
      "id=$(timeout 60 xdotool search --sync --onlyvisible --name '^VantorII version 0.56 beta$' | head -n 1); "
      "[ -n \"$id\" ] || { echo 'no setup dialog'; kill $pid; exit 99; }; echo dialog; "
      "xdotool windowfocus --sync \"$id\"; sleep 0.3; xdotool key Return; "
      "for i in $(seq 60); do xdotool search --onlyvisible --name '^VantorII version 0.56 beta$' >/dev/null || break; "
      "  sleep 0.5; done; "
      "phase=0; for i in $(seq 240); do sleep 0.5; "
      "  mean=$(ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size 1024x768 -i \"$DISPLAY\" "
      "    -frames:v 1 -vf scale=64:48 -pix_fmt gray -f rawvideo - | od -An -v -tu1 | "
      "    awk '{for (i = 1; i <= NF; ++i) {s += $i; n++}} END {print (n ? int(s / n) : 0)}'); "
      "  if [ $phase = 0 ] && [ \"$mean\" -gt 20 ]; then phase=1; echo \"loading after $i half seconds\"; "
      "  elif [ $phase = 1 ] && [ \"$mean\" -lt 10 ]; then phase=2; echo \"dark after $i half seconds\"; "
      "  elif [ $phase = 2 ] && [ \"$mean\" -gt 20 ]; then echo \"bright after $i half seconds\"; break; fi; "
      "done; "
      "xdotool key Escape; "
      "timeout 30 tail --pid=$pid -f /dev/null; "
      "if kill -0 $pid 2>/dev/null; then echo 'still running (a message box?)'; kill $pid; fi; "
      "wait $pid; status=$?; cat " + ShellQuoted(out) + "; exit $status";
  const ProgramRun run = RunProgram(command);
  EXPECT_NE(run.output.find("dialog"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("loading after"), std::string::npos) << "no loading picture\n" << run.output;
  EXPECT_NE(run.output.find("dark after"), std::string::npos) << "the loading picture never faded\n" << run.output;
  EXPECT_NE(run.output.find("bright after"), std::string::npos) << "the show stayed black\n" << run.output;
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output.find("Demo Exit Message"), std::string::npos) << run.output;
}

}  // namespace
