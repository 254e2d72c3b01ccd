#include "tools/media/wav_writer.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

// RIFF is little-endian; the samples are written straight from memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint16_t kChannels = 2, kBitsPerSample = 16;
// The RIFF and data sizes of a stream whose end is not known when the header goes out.
constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;

void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

// The canonical 44-byte header: "RIFF" size "WAVE", a PCM "fmt " chunk, "data" size.
void FillHeader(uint8_t* h, uint32_t rate, uint32_t dataBytes) {
  const uint16_t blockAlign = kChannels * kBitsPerSample / 8;
  std::copy_n("RIFF", 4, h);
  Put32(h + 4, kHeaderBytes - 8 + dataBytes);
  std::copy_n("WAVEfmt ", 8, h + 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, kChannels);
  Put32(h + 24, rate);
  Put32(h + 28, rate * blockAlign);
  Put16(h + 32, blockAlign);
  Put16(h + 34, kBitsPerSample);
  std::copy_n("data", 4, h + 36);
  Put32(h + 40, dataBytes);
}

}  // namespace

bool WavWriter::Open(const std::string& path, uint32_t rate, std::string* error) {
  if (!out_.Open(path, error)) return false;
  FILE* file = out_.stream();
  seekable_ = !out_.toStandardOutput() || lseek(fileno(stdout), 0, SEEK_CUR) != -1;
  start_ = out_.toStandardOutput() && seekable_ ? std::ftell(file) : 0;
  rate_ = rate;
  dataBytes_ = 0;
  uint8_t header[kHeaderBytes];
  FillHeader(header, rate, 0);
  if (!seekable_) {
    Put32(header + 4, kUnknownSize);
    Put32(header + 40, kUnknownSize);
  }
  failed_ = std::fwrite(header, sizeof header, 1, file) != 1;
  if (failed_) *error = out_.WriteError(errno);
  return !failed_;
}

bool WavWriter::Write(const int16_t* frames, uint32_t count, std::string* error) {
  FILE* file = out_.stream();
  if (!file || failed_) {
    *error = out_.WriteError(EIO);
    return false;
  }
  const size_t bytes = static_cast<size_t>(count) * kChannels * sizeof(int16_t);
  if (bytes && std::fwrite(frames, bytes, 1, file) != 1) {
    failed_ = true;
    *error = out_.WriteError(errno);
    return false;
  }
  dataBytes_ += bytes;
  // RIFF sizes are 32-bit: past 4 GiB the file could not say how long it is.
  if (dataBytes_ > 0xFFFFFFFFull - kHeaderBytes) {
    failed_ = true;
    *error = out_.WriteError(EFBIG);
  }
  return !failed_;
}

bool WavWriter::Close(std::string* error) {
  FILE* file = out_.stream();
  if (!file) return true;
  if (failed_) {
    *error = out_.WriteError(EIO);
    out_.Discard();
    return false;
  }
  uint8_t header[kHeaderBytes];
  FillHeader(header, rate_, static_cast<uint32_t>(dataBytes_));
  if (seekable_ &&
      !(std::fseek(file, start_, SEEK_SET) == 0 &&
        std::fwrite(header, sizeof header, 1, file) == 1 && std::fseek(file, 0, SEEK_END) == 0)) {
    *error = out_.WriteError(errno);
    out_.Discard();
    return false;
  }
  return out_.Commit(error);
}
