// zorvenia-capture: the show on a fixed frame clock, as a video (libavcodec),
// as numbered PNG frames plus a WAV, or as a WAV alone. Headless.
//
//   zorvenia-capture [--fps N] [--size WxH] [--bpp 16|32] [--from PART] [--to PART]
//                    [--out FILE.mp4 | --frames DIR] [--wav FILE.wav] [--log FILE]
//   zorvenia-capture --list-parts
//
// Exit status: 0 when the capture reached its end (the show's exit event, or
// --to); 1 when an output could not be written or the capture failed; 2 for
// a command line that cannot work; 3 when the show ended early with its own
// message; 10 + N for the engine's report N (18: its internal failure); 130
// or 143 when SIGINT or SIGTERM stopped it at a frame boundary (the files
// written so far are complete); 141 when standard output's reader went away.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/part_table.h"
#include "demo/runtime/demo_app.h"
#include "demo/runtime/runtime.h"
#include "engine/archive/archive.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/zorvenia-capture/capture_options.h"
#include "tools/zorvenia-capture/capture_session.h"

namespace {

// The first place of the show's archive that mounts, or empty after saying
// every place looked in and why each failed.
std::string FindShowArchive() {
  const std::vector<std::string> places = ShowArchivePlaces();
  for (const std::string& place : places)
    if (ArchiveMount(place.c_str())) return place;
  std::fprintf(stderr, "zorvenia-capture: cannot find the show's archive %s; looked in:\n",
               kArchiveName);
  for (const std::string& place : places)
    std::fprintf(stderr, "  %s\n", ArchiveFaultText(place.c_str()).c_str());
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (const int status = ParseCaptureOptions(argc, argv, &options, &error); status >= 0)
    return status;
  const std::string archive = FindShowArchive();
  if (archive.empty()) return kStatusFailed;
  if (options.listParts) {
    std::fputs(
        FormatPartList(ArchiveReadWhole(kFirstMusic), ArchiveReadWhole(kSecondMusic)).c_str(),
        stdout);
    return std::fflush(stdout) == 0 ? kStatusDone : kStatusFailed;
  }
  // A write to standard output whose reader has gone must fail, so the other
  // files are completed before the capture ends quietly (141).
  std::signal(SIGPIPE, SIG_IGN);
  // Ctrl-C and SIGTERM end the capture at the next frame boundary.
  NoteInterrupts();
  // Nothing is shown: the show renders offscreen on any machine.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return RunCapture(options, archive);
}
