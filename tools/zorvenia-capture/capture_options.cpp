/*
 * Parses zorvenia-capture's command line into CaptureOptions. ParseCaptureOptions fills a local
 * copy through one callback shared by all options, then checks how the outputs and the encoder
 * options fit together. The copy goes to *options, and -1 is returned, only when every check
 * passes; any other answer is an exit status, with its message in *error. --list-parts skips the
 * output checks.
 */
#include "tools/zorvenia-capture/capture_options.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "demo/part_table.h"
#include "tools/cli/command_line.h"
#include "tools/zorvenia-capture/frame_step.h"

namespace {

// The show's orders are 16-bit halves of a music position.
constexpr long kMaxOrder = 0xFFFF;

}  // namespace

// Handed to the parser as its help text.
const char* CaptureUsage() {
  return "usage: zorvenia-capture [--fps N] [--size WxH] [--bpp 16|32] [--from PART] [--to PART]\n"
         "                        [--out FILE.mp4 | --frames DIR] [--wav FILE.wav] [--log FILE] "
         "[--discard]\n"
         "                        [--crf N] [--preset NAME] [--audio-bitrate RATE] "
         "[--encoder-options OPTS]\n"
         "       zorvenia-capture --list-parts\n"
         "       zorvenia-capture -h | --help | -V | --version\n"
         "  -r, --fps N        frames per second, 1 to 1000 (default 60)\n"
         "  -s, --size WxH     display mode, e.g. 1280x960 (default: the stored settings')\n"
         "  -b, --bpp 16|32    colour depth (default: the stored settings')\n"
         "  --from PART        start the show at this part (a name such as balls, or an\n"
         "                     order, as ZORVENIA_START_ORDER takes it)\n"
         "  --to PART          end the capture when the music reaches this part or order (44\n"
         "                     and on: orders of the second module, as in the credits)\n"
         "  --list-parts       print each part's name, start order and time, and end\n"
         "  -o, --out FILE     the video, encoded by libavcodec: H.264 + AAC in MP4 (.mkv:\n"
         "                     Matroska); '-': fragmented MP4 on standard output, as it goes\n"
         "  --crf N            the video's quality, 0 to 63, lower is better (H.264: default 18)\n"
         "  --preset NAME      the encoder's speed preset (H.264: default veryfast)\n"
         "  --audio-bitrate RATE\n"
         "                     the AAC track's bits per second, such as 192k (default)\n"
         "  --encoder-options OPTS\n"
         "                     more video encoder options in ffmpeg's syntax, key=value:key=value\n"
         "  --frames DIR       numbered PNG frames and DIR/audio.wav\n"
         "  -w, --wav FILE.wav the audio track (alone, or beside --out / --frames); '-':\n"
         "                     standard output\n"
         "  --log FILE         the events, syncs and position of every frame; '-': standard "
         "output\n"
         "  --discard          draw, read back and mix, write nothing (for measuring)\n"
         "  -h, --help         this text\n"
         "  -V, --version      the version\n"
         "Every file is written whole or not at all (a temporary beside it, renamed when\n"
         "complete); binary output to a terminal is refused.\n"
         "Exit status: 0 the capture reached its end (the show's end or --to); 1 a file\n"
         "could not be written or the capture failed; 2 a wrong command line; 3 the show\n"
         "ended early with its own message; 11 to 17 the show's engine report 1 to 7\n"
         "(10 + its number), 18 its internal failure; 130 or 143 interrupted (SIGINT or\n"
         "SIGTERM) at a frame boundary, the files written so far complete; 141 standard\n"
         "output's reader went away.\n";
}

namespace {

// "192k", "192000": bits per second, 8000 to 1000000.
std::string ParseBitrate(const char* text, long* out) {
  // "192k" loses its suffix and is scaled by 1000 to 192000, and "192000" stays as it is. "8"
  // passes the digit check but is below 8000 and refused.
  std::string digits = text;
  long scale = 1;
  if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'K')) {
    digits.pop_back();
    scale = 1000;
  }
  long value = 0;
  // The digits are capped at 1000000 before scaling, so value times 1000 stays within a long.
  if (!ParseWholeOption("--audio-bitrate", digits.c_str(), 1, 1000000, &value).empty() ||
      value * scale < 8000 || value * scale > 1000000)
    return std::string(
               "--audio-bitrate takes bits per second from 8k to 1000k, such as 192k, not '") +
           text + "'";
  *out = value * scale;
  return {};
}

}  // namespace

int ParseCaptureOptions(int argc, char** argv, CaptureOptions* options, std::string* error) {
  // Filled here and copied out only on success, so a failed parse leaves *options as it was.
  CaptureOptions o;
  CommandLine line("zorvenia-capture", CaptureUsage());
  const int status =
      line.Parse(argc, argv,
                 {{"fps", 'r', true},
                  {"size", 's', true},
                  {"bpp", 'b', true},
                  {"from", 0, true},
                  {"to", 0, true},
                  {"out", 'o', true},
                  {"frames", 0, true},
                  {"wav", 'w', true},
                  {"log", 0, true},
                  {"discard", 0, false},
                  {"list-parts", 0, false},
                  {"crf", 0, true},
                  {"preset", 0, true},
                  {"audio-bitrate", 0, true},
                  {"encoder-options", 0, true}},
                 [&](const CliOption& option, const char* value) -> std::string {
                   // From here on the names carry their leading dashes, which the messages below
                   // reuse.
                   const std::string name = std::string("--") + option.name;
                   long number = 0;
                   std::string fault;
                   if (name == "--fps") {
                     fault = ParseWholeOption("--fps", value, 1, kMaxCaptureFps, &number);
                     o.fps = static_cast<uint32_t>(number);
                   } else if (name == "--size") {
                     fault = ParseSizeOption("--size", value, &o.width, &o.height);
                   } else if (name == "--bpp") {
                     // The range 16 to 32 alone would let 24 through, so the value must also be
                     // exactly 16 or 32.
                     if (!ParseWholeOption("--bpp", value, 16, 32, &number).empty() ||
                         (number != 16 && number != 32))
                       fault = std::string("--bpp takes 16 or 32, not '") + value + "'";
                     o.bpp = static_cast<uint32_t>(number);
                   } else if (name == "--from" || name == "--to") {
                     const int32_t order = PartOrder(value);
                     // An unknown part gives a negative order, which both options refuse; --to
                     // also refuses order 0.
                     if (order < (name == "--to" ? 1 : 0))
                       fault = name + " takes a part (" + PartNames() + ") or an order from " +
                               (name == "--to" ? "1" : "0") + " to " + std::to_string(kMaxOrder) +
                               ", not '" + value + "'";
                     (name == "--from" ? o.fromOrder : o.toOrder) = order;
                   } else if (name == "--discard") {
                     o.discard = true;
                   } else if (name == "--list-parts") {
                     o.listParts = true;
                   } else if (name == "--crf") {
                     fault = ParseWholeOption("--crf", value, 0, 63, &number);
                     o.encoder.crf = static_cast<int>(number);
                   } else if (name == "--preset" || name == "--encoder-options") {
                     // An empty value is refused here, before the cross-checks below.
                     if (!*value) return name + " needs a value";
                     (name == "--preset" ? o.encoder.preset : o.encoder.options) = value;
                   } else if (name == "--audio-bitrate") {
                     fault = ParseBitrate(value, &o.encoder.audioBitrate);
                   } else {
                     // Every name not matched above ends up here, and any name that is not out,
                     // frames or wav takes the log field. A new option therefore needs its own
                     // branch before this one.
                     if (!*value) return name + " needs a file name";
                     (name == "--out"      ? o.out
                      : name == "--frames" ? o.framesDir
                      : name == "--wav"    ? o.wav
                                           : o.log) = value;
                   }
                   return fault;
                 });
  // A status from the parser itself comes with the parser's last message.
  if (status >= 0) {
    *error = line.lastError();
    return status;
  }
  // Prints the usage message through the parser and keeps the same text for the caller.
  auto fail = [&](const std::string& text) {
    const int usage = line.UsageError(text);
    *error = text;
    return usage;
  };
  if (!line.operands().empty()) return fail("unexpected argument '" + line.operands()[0] + "'");
  // Listing the parts writes no capture, so none of the output checks below apply.
  if (o.listParts) {
    *options = o;
    return -1;
  }
  if (!o.out.empty() && !o.framesDir.empty())
    return fail("--out and --frames cannot go together: choose the video or the PNG frames");
  if (o.discard && (!o.out.empty() || !o.framesDir.empty() || !o.wav.empty()))
    return fail("--discard writes nothing: leave out --out, --frames and --wav");
  if (!o.discard && o.out.empty() && o.framesDir.empty() && o.wav.empty())
    return fail("nothing to write: give --out FILE.mp4, --frames DIR or --wav FILE.wav");
  if (o.framesDir == "-")
    return fail("--frames writes a folder of files, not standard output ('-')");
  // Each comparison counts as 0 or 1, so two outputs on '-' add up to 2 and are refused.
  if ((o.out == "-") + (o.wav == "-") + (o.log == "-") > 1)
    return fail("only one of --out, --wav and --log can go to standard output ('-')");
  // A crf of 0 or more counts as given, and so does a bitrate that differs from a default
  // EncoderSettings. All of these need a video, so --frames or --wav alone refuses them.
  if (o.out.empty() &&
      (o.encoder.crf >= 0 || !o.encoder.preset.empty() || !o.encoder.options.empty() ||
       o.encoder.audioBitrate != EncoderSettings().audioBitrate))
    return fail(
        "--crf, --preset, --audio-bitrate and --encoder-options set the video's encoder: give "
        "--out");
  // Only the video and the WAV are binary, so a log on standard output is not refused at a
  // terminal.
  if (o.out == "-" || o.wav == "-") {
    if (const int refused = line.RefuseTerminalOutput(o.out == "-" ? "the video" : "the WAV");
        refused >= 0) {
      *error = line.lastError();
      return refused;
    }
  }
  // A negative --from counts as 0 here. For example, --from 10 --to 10 is refused, while a
  // negative --from with --to 1 passes.
  if (o.toOrder >= 0 && o.toOrder <= std::max(o.fromOrder, int32_t{0}))
    return fail("--to must be an order after --from (" +
                std::to_string(std::max(o.fromOrder, int32_t{0})) + ")");
  *options = o;
  return -1;
}
