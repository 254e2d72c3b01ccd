#include "tools/zorvenia-capture/capture_options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "tools/zorvenia-capture/frame_step.h"

namespace {

// The show's orders are 16-bit halves of a music position.
constexpr uint32_t kMaxOrder = 0xFFFF;

bool ParseWhole(const char* text, uint32_t low, uint32_t high, uint32_t* out) {
  const char* end = text + std::strlen(text);
  uint32_t value = 0;
  const auto [stop, failure] = std::from_chars(text, end, value);
  if (failure != std::errc() || stop != end || value < low || value > high) return false;
  *out = value;
  return true;
}

bool ParseSize(const char* text, uint32_t* width, uint32_t* height) {
  const char* x = std::strchr(text, 'x');
  if (!x) return false;
  const std::string w(text, x);
  return ParseWhole(w.c_str(), 1, 16384, width) && ParseWhole(x + 1, 1, 16384, height);
}

}  // namespace

const char* CaptureUsage() {
  return "usage: zorvenia-capture [--fps N] [--size WxH] [--bpp 16|32] [--from ORDER] [--to ORDER]\n"
         "                        [--out FILE.mp4 | --frames DIR] [--wav FILE.wav] [--log FILE] [--discard]\n"
         "       zorvenia-capture --help | --version\n"
         "  --fps N          frames per second, 1 to 1000 (default 60)\n"
         "  --size WxH       display mode, e.g. 1280x960 (default: the stored settings')\n"
         "  --bpp 16|32      colour depth (default: the stored settings')\n"
         "  --from ORDER     start the show at this order, as ZORVENIA_START_ORDER does\n"
         "  --to ORDER       end the capture when the music reaches this order (44 and\n"
         "                   on: orders of the second module, as in the credits)\n"
         "  --out FILE.mp4   H.264 + AAC video, encoded by ffmpeg\n"
         "  --frames DIR     numbered PNG frames and DIR/audio.wav\n"
         "  --wav FILE.wav   the audio track (alone, or beside --out / --frames)\n"
         "  --log FILE       the events, syncs and position of every frame\n"
         "  --discard        draw, read back and mix, write nothing (for measuring)\n"
         "  --help           this text\n"
         "  --version        the version\n";
}

bool ParseCaptureOptions(int argc, const char* const* argv, CaptureOptions* options,
                         std::string* error) {
  CaptureOptions o;
  auto fail = [&](const std::string& text) {
    *error = text;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    if (name == "--version") {
      o.version = true;
      continue;
    }
    if (name == "--discard") {
      o.discard = true;
      continue;
    }
    static const char* const kValued[] = {"--fps", "--size", "--bpp", "--from", "--to",
                                          "--out", "--frames", "--wav", "--log"};
    bool known = false;
    for (const char* valued : kValued) known = known || name == valued;
    if (!known) return fail("unknown option '" + name + "'");
    if (i + 1 >= argc) return fail(name + " needs a value");
    const char* value = argv[++i];
    uint32_t number = 0;
    if (name == "--fps") {
      if (!ParseWhole(value, 1, kMaxCaptureFps, &o.fps))
        return fail("--fps takes whole frames per second from 1 to 1000, not '" + std::string(value) + "'");
    } else if (name == "--size") {
      if (!ParseSize(value, &o.width, &o.height))
        return fail("--size takes WIDTHxHEIGHT, e.g. 1280x960, not '" + std::string(value) + "'");
    } else if (name == "--bpp") {
      if (!ParseWhole(value, 16, 32, &o.bpp) || (o.bpp != 16 && o.bpp != 32))
        return fail("--bpp takes 16 or 32, not '" + std::string(value) + "'");
    } else if (name == "--from" || name == "--to") {
      if (!ParseWhole(value, name == "--to" ? 1 : 0, kMaxOrder, &number))
        return fail(name + " takes an order from " + (name == "--to" ? "1" : "0") + " to 65535, not '" +
                    std::string(value) + "'");
      (name == "--from" ? o.fromOrder : o.toOrder) = static_cast<int32_t>(number);
    } else {
      if (!*value) return fail(name + " needs a file name");
      (name == "--out" ? o.out : name == "--frames" ? o.framesDir : name == "--wav" ? o.wav : o.log) = value;
    }
  }
  if (o.help || o.version) {
    *options = o;
    return true;
  }
  if (!o.out.empty() && !o.framesDir.empty())
    return fail("--out and --frames cannot go together: choose the video or the PNG frames");
  if (o.discard && (!o.out.empty() || !o.framesDir.empty() || !o.wav.empty()))
    return fail("--discard writes nothing: leave out --out, --frames and --wav");
  if (!o.discard && o.out.empty() && o.framesDir.empty() && o.wav.empty())
    return fail("nothing to write: give --out FILE.mp4, --frames DIR or --wav FILE.wav");
  if (o.toOrder >= 0 && o.toOrder <= std::max(o.fromOrder, int32_t{0}))
    return fail("--to must be an order after --from (" + std::to_string(std::max(o.fromOrder, int32_t{0})) + ")");
  *options = o;
  return true;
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
