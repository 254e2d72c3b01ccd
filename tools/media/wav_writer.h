#pragma once
// A 16-bit stereo PCM WAV file written as frames arrive; the sizes in its
// header are filled in by Close. "-" is standard output: where that is a pipe
// the header says "length unknown" (0xFFFFFFFF), as streaming readers expect.
#include <cstdint>
#include <cstdio>

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { Close(); }

  // Creates `path` with a header for `rate` Hz; false when it cannot be
  // written, with errno telling why.
  bool Open(const char* path, uint32_t rate);
  // Appends interleaved stereo frames; false after a write error.
  bool Write(const int16_t* frames, uint32_t count);
  // Completes the header and closes the file; false when that failed.
  bool Close();

 private:
  FILE* file_ = nullptr;
  uint32_t rate_ = 0;
  uint64_t dataBytes_ = 0;
  bool failed_ = false;
  bool toStdout_ = false;  // standard output is flushed, never closed
  bool seekable_ = true;   // false: the header keeps "length unknown"
  long start_ = 0;         // where the header is (standard output may be part-way into a file)
};
