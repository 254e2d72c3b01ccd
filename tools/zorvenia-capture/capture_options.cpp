#include "tools/zorvenia-capture/capture_options.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tools/cli/command_line.h"
#include "tools/zorvenia-capture/frame_step.h"

namespace {

// The show's orders are 16-bit halves of a music position.
constexpr long kMaxOrder = 0xFFFF;

}  // namespace

const char* CaptureUsage() {
  return "usage: zorvenia-capture [--fps N] [--size WxH] [--bpp 16|32] [--from ORDER] [--to ORDER]\n"
         "                        [--out FILE.mp4 | --frames DIR] [--wav FILE.wav] [--log FILE] [--discard]\n"
         "       zorvenia-capture -h | --help | -V | --version\n"
         "  -r, --fps N        frames per second, 1 to 1000 (default 60)\n"
         "  -s, --size WxH     display mode, e.g. 1280x960 (default: the stored settings')\n"
         "  -b, --bpp 16|32    colour depth (default: the stored settings')\n"
         "  --from ORDER       start the show at this order, as ZORVENIA_START_ORDER does\n"
         "  --to ORDER         end the capture when the music reaches this order (44 and\n"
         "                     on: orders of the second module, as in the credits)\n"
         "  -o, --out FILE.mp4 H.264 + AAC video, encoded by ffmpeg; '-': fragmented MP4\n"
         "                     on standard output\n"
         "  --frames DIR       numbered PNG frames and DIR/audio.wav\n"
         "  -w, --wav FILE.wav the audio track (alone, or beside --out / --frames); '-':\n"
         "                     standard output\n"
         "  --log FILE         the events, syncs and position of every frame; '-': standard output\n"
         "  --discard          draw, read back and mix, write nothing (for measuring)\n"
         "  -h, --help         this text\n"
         "  -V, --version      the version\n"
         "Exit status: 0 the capture reached its end (the show's end or --to); 1 a file\n"
         "could not be written (or ffmpeg failed), or the show ended with a message; 2 a\n"
         "wrong command line; 1 to 7 and 255 the show's engine error of that number;\n"
         "130 or 143 interrupted (SIGINT or SIGTERM) at a frame boundary, the files\n"
         "written so far complete.\n";
}

int ParseCaptureOptions(int argc, char** argv, CaptureOptions* options, std::string* error) {
  CaptureOptions o;
  CommandLine line("zorvenia-capture", CaptureUsage());
  const int status = line.Parse(
      argc, argv,
      {{"fps", 'r', true}, {"size", 's', true}, {"bpp", 'b', true}, {"from", 0, true}, {"to", 0, true},
       {"out", 'o', true}, {"frames", 0, true}, {"wav", 'w', true}, {"log", 0, true}, {"discard", 0, false}},
      [&](const CliOption& option, const char* value) -> std::string {
        const std::string name = std::string("--") + option.name;
        long number = 0;
        std::string fault;
        if (name == "--fps") {
          fault = ParseWholeOption("--fps", value, 1, kMaxCaptureFps, &number);
          o.fps = static_cast<uint32_t>(number);
        } else if (name == "--size") {
          fault = ParseSizeOption("--size", value, &o.width, &o.height);
        } else if (name == "--bpp") {
          if (!ParseWholeOption("--bpp", value, 16, 32, &number).empty() || (number != 16 && number != 32))
            fault = std::string("--bpp takes 16 or 32, not '") + value + "'";
          o.bpp = static_cast<uint32_t>(number);
        } else if (name == "--from" || name == "--to") {
          fault = ParseWholeOption(name.c_str(), value, name == "--to" ? 1 : 0, kMaxOrder, &number);
          (name == "--from" ? o.fromOrder : o.toOrder) = static_cast<int32_t>(number);
        } else if (name == "--discard") {
          o.discard = true;
        } else {
          if (!*value) return name + " needs a file name";
          (name == "--out" ? o.out : name == "--frames" ? o.framesDir : name == "--wav" ? o.wav : o.log) = value;
        }
        return fault;
      });
  if (status >= 0) {
    *error = line.lastError();
    return status;
  }
  auto fail = [&](const std::string& text) {
    const int usage = line.UsageError(text);
    *error = text;
    return usage;
  };
  if (!line.operands().empty()) return fail("unexpected argument '" + line.operands()[0] + "'");
  if (!o.out.empty() && !o.framesDir.empty())
    return fail("--out and --frames cannot go together: choose the video or the PNG frames");
  if (o.discard && (!o.out.empty() || !o.framesDir.empty() || !o.wav.empty()))
    return fail("--discard writes nothing: leave out --out, --frames and --wav");
  if (!o.discard && o.out.empty() && o.framesDir.empty() && o.wav.empty())
    return fail("nothing to write: give --out FILE.mp4, --frames DIR or --wav FILE.wav");
  if (o.framesDir == "-") return fail("--frames writes a folder of files, not standard output ('-')");
  if ((o.out == "-") + (o.wav == "-") + (o.log == "-") > 1)
    return fail("only one of --out, --wav and --log can go to standard output ('-')");
  if (o.toOrder >= 0 && o.toOrder <= std::max(o.fromOrder, int32_t{0}))
    return fail("--to must be an order after --from (" + std::to_string(std::max(o.fromOrder, int32_t{0})) + ")");
  *options = o;
  return -1;
}

std::string FindOnPath(const std::string& program, const char* path) {
  if (!path) return {};
  std::string dirs = path;
  size_t begin = 0;
  while (begin <= dirs.size()) {
    size_t end = dirs.find(':', begin);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry means the current directory.
    const std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
    const std::string candidate = dir + "/" + program;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    begin = end + 1;
  }
  return {};
}
