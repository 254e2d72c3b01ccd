// zorvenia-capture: the show on a fixed frame clock, as a video (ffmpeg), as
// numbered PNG frames plus a WAV, or as a WAV alone. Headless.
//
//   zorvenia-capture [--fps N] [--size WxH] [--bpp 16|32] [--from ORDER] [--to ORDER]
//                    [--out FILE.mp4 | --frames DIR] [--wav FILE.wav] [--log FILE]
//
// Exit status: 0 when the capture reached its end (the show's exit event, or
// --to); 2 for a command line that cannot work; 130 or 143 when SIGINT or
// SIGTERM stopped it at a frame boundary (the files written so far are
// complete); otherwise the show's own (1 for a demo error, the engine's for
// an engine error) or 1 when an output could not be written (no ffmpeg for
// --out included), with the message on standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/zorvenia-capture/capture_options.h"
#include "tools/zorvenia-capture/capture_session.h"

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (const int status = ParseCaptureOptions(argc, argv, &options, &error); status >= 0) return status;
  std::string ffmpeg;
  if (!options.out.empty()) {
    ffmpeg = FindOnPath("ffmpeg", std::getenv("PATH"));
    if (ffmpeg.empty()) {
      std::fprintf(stderr,
                   "zorvenia-capture: --out needs the ffmpeg program, which is not on PATH.\n"
                   "Install it (scripts/install-deps.sh does), or write numbered PNG frames and a WAV "
                   "instead with --frames DIR.\n");
      return kStatusFailed;
    }
  }
  // A write to an ffmpeg that has stopped must fail, not end the capture.
  std::signal(SIGPIPE, SIG_IGN);
  // Ctrl-C and SIGTERM end the capture at the next frame boundary.
  NoteInterrupts();
  // Nothing is shown: the show renders offscreen on any machine.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return RunCapture(options, ffmpeg);
}
