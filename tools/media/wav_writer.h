#pragma once
// A 16-bit stereo PCM WAV file written as frames arrive, there whole or not
// at all: the frames go to a temporary beside the file (OutputFile), whose
// header sizes Close fills in before renaming it into place. "-" is standard
// output: where that is a pipe the header says "length unknown"
// (0xFFFFFFFF), as streaming readers expect.
#include <cstdint>
#include <string>

#include "tools/cli/output_file.h"

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { Discard(); }

  // Starts `path` with a header for `rate` Hz. False with "cannot write
  // 'PATH': REASON" in `error`.
  bool Open(const std::string& path, uint32_t rate, std::string* error);
  // Appends interleaved stereo frames; false with the reason after a write
  // error (later calls fail too).
  bool Write(const int16_t* frames, uint32_t count, std::string* error);
  // Completes the header and puts the file in place; false with the reason,
  // and then nothing of it stays.
  bool Close(std::string* error);
  // Stops writing and removes what was written (standard output excepted).
  void Discard() { out_.Discard(); }
  bool isOpen() const { return out_.stream() != nullptr; }

 private:
  OutputFile out_;
  uint32_t rate_ = 0;
  uint64_t dataBytes_ = 0;
  bool failed_ = false;
  bool seekable_ = true;  // false: the header keeps "length unknown"
  long start_ = 0;        // where the header is (standard output may be part-way into a file)
};
