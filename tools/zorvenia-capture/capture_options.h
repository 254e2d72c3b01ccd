#pragma once
// The command line of zorvenia-capture, checked before anything starts.
#include <cstdint>
#include <string>

struct CaptureOptions {
  uint32_t fps = 60;
  // 0: the mode of the stored settings (or the defaults); else this size.
  uint32_t width = 0, height = 0;
  uint32_t bpp = 0;       // 0: the stored depth; else 16 or 32
  int32_t fromOrder = -1;  // -1: ZORVENIA_START_ORDER, or the show's beginning
  int32_t toOrder = -1;    // -1: the show's end
  std::string out;        // H.264 + AAC in MP4 through ffmpeg
  std::string framesDir;  // numbered PNG frames (and the WAV, unless `wav` says where)
  std::string wav;        // the audio track as 16-bit stereo WAV
  std::string log;        // events, syncs and the position of every frame, one per line
  bool discard = false;   // read back and mix, write nothing: for measuring
  bool help = false;
  bool version = false;
};

// Fills `options` from argv[1 ..]. False with a one-line reason in `error`
// (naming the option at fault) for an unknown option, a missing or malformed
// value, or a combination that cannot work. Whether ffmpeg exists is not
// checked here (see FindOnPath).
bool ParseCaptureOptions(int argc, const char* const* argv, CaptureOptions* options,
                         std::string* error);

// The usage text, one option a line.
const char* CaptureUsage();

// The full path of `program` in a directory of `path` (a PATH value) where it
// is an executable file; empty when there is none.
std::string FindOnPath(const std::string& program, const char* path);
