// What a zorvenia-capture run leaves behind, read back for the end-to-end
// checks: its log (the format is in tools/zorvenia-capture/capture_session.h),
// its PNG frames and its WAV track. BuildDir() (real_demo.h) is the build
// folder the programs are in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/real_demo.h"
#include "tests/support/png_picture.h"
#include "tools/zorvenia-capture/capture_output.h"

namespace e2e {

namespace fs = std::filesystem;

struct CaptureLog {
  struct Frame {
    int event;  // 1 = the show's first event; 0 while loading
    uint32_t order, row;
  };
  struct Event {
    int index;
    std::string name;
    uint64_t frame;
    uint32_t order, row;
  };
  struct Sync {
    uint32_t code;
    int module;
    uint64_t sample;
    uint32_t order, row;
  };
  uint32_t fps = 0, width = 0, height = 0, rate = 0;
  std::vector<Frame> frames;  // by frame number
  std::vector<Event> events;
  std::vector<Sync> syncs;
  bool ended = false;
  uint64_t endFrames = 0, endSamples = 0;
  int endStatus = -1;
  int64_t engineBytesHeld = -1;  // -1: not logged (the show did not reach its end)
};

inline bool ReadCaptureLog(const fs::path& path, CaptureLog* log) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, skip;
    words >> kind;
    if (kind == "capture") {
      char x;
      words >> log->fps >> log->width >> x >> log->height >> log->rate;
    } else if (kind == "frame") {
      uint64_t k;
      CaptureLog::Frame f{};
      words >> k >> skip >> f.event >> skip >> f.order >> skip >> f.row;
      if (k != log->frames.size()) return false;  // one line per frame, in order
      log->frames.push_back(f);
    } else if (kind == "event") {
      CaptureLog::Event e{};
      words >> e.index >> e.name >> skip >> e.frame >> skip >> e.order >> skip >> e.row;
      log->events.push_back(e);
    } else if (kind == "sync") {
      CaptureLog::Sync s{};
      words >> s.code >> skip >> s.module >> skip >> s.sample >> skip >> s.order >> skip >> s.row;
      log->syncs.push_back(s);
    } else if (kind == "end") {
      words >> skip >> log->endFrames >> skip >> log->endSamples >> skip >> log->endStatus;
      if (words.fail()) return false;
      log->ended = true;
      std::string field;
      int64_t held = 0;
      if (words >> field) {
        if (field != "engine-bytes-held" || !(words >> held)) return false;
        log->engineBytesHeld = held;
      }
      continue;
    }
    if (words.fail()) return false;
  }
  return true;
}

inline Picture ReadFrame(const fs::path& framesDir, uint64_t k) {
  return ReadPicture(framesDir / FrameFileName(k));
}

// A 16-bit PCM WAV: its format and its interleaved samples.
struct Wav {
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  std::vector<int16_t> samples;
  uint64_t frames() const { return channels ? samples.size() / channels : 0; }
};

inline Wav ReadWav(const fs::path& path) {
  Wav wav;
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt "))
    return wav;
  std::memcpy(&wav.channels, bytes.data() + 22, 2);
  std::memcpy(&wav.rate, bytes.data() + 24, 4);
  std::memcpy(&wav.bits, bytes.data() + 34, 2);
  uint32_t dataBytes = 0;
  std::memcpy(&dataBytes, bytes.data() + 40, 4);
  if (bytes.compare(36, 4, "data") || 44 + size_t{dataBytes} > bytes.size()) return Wav{};
  wav.samples.resize(dataBytes / 2);
  std::memcpy(wav.samples.data(), bytes.data() + 44, dataBytes);
  return wav;
}

}  // namespace e2e
