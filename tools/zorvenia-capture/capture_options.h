#pragma once
// The command line of zorvenia-capture, checked before anything starts.
#include <cstdint>
#include <string>

#include "tools/zorvenia-capture/video_encoder.h"

struct CaptureOptions {
  uint32_t fps = 60;
  // 0: the mode of the stored settings (or the defaults); else this size.
  uint32_t width = 0, height = 0;
  uint32_t bpp = 0;        // 0: the stored depth; else 16 or 32
  int32_t fromOrder = -1;  // -1: ZORVENIA_START_ORDER, or the show's beginning
  int32_t toOrder = -1;    // -1: the show's end
  std::string out;         // H.264 + AAC in MP4 (libav*); "-": fragmented MP4 on standard output
  std::string framesDir;   // numbered PNG frames (and the WAV, unless `wav` says where)
  std::string wav;         // the audio track as 16-bit stereo WAV; "-": standard output
  std::string
      log;  // events, syncs and the position of every frame, one per line; "-": standard output
  bool discard = false;     // read back and mix, write nothing: for measuring
  bool listParts = false;   // print the parts (names, orders, times) and end
  EncoderSettings encoder;  // --crf, --preset, --audio-bitrate, --encoder-options
};

// Fills `options` from argv[1 ..] (getopt permutes argv). Answers -1 to go
// on; else the status to end with, its text already printed: 0 after --help
// or --version, 2 for an unknown option, a missing or malformed value, or a
// combination that cannot work, with the one-line reason (naming the option
// at fault) also in `error`. --from and --to take an order or a part's name.
int ParseCaptureOptions(int argc, char** argv, CaptureOptions* options, std::string* error);

// The usage text, one option a line.
const char* CaptureUsage();
