// MOD: header, 64-row patterns (as many as the highest order entry asks for),
// then the sample data the 31 (or 15) sample headers declare.
// IT: header, the offset tables, and every instrument, sample header, sample
// data block, pattern and song message those tables point at.
#include "platform/sound/module_image_check.h"

#include <cstring>

namespace {

uint32_t ReadU16Le(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t ReadU32Le(const uint8_t* p) {
  return ReadU16Le(p) | (static_cast<uint32_t>(ReadU16Le(p + 2)) << 16);
}
uint32_t ReadU16Be(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// `count` bytes at `offset` lie inside `size` (no overflow: 64-bit sums).
bool Inside(uint64_t offset, uint64_t count, size_t size) { return offset + count <= size; }

// Channels of a 31-sample MOD from its tag at 1080, 0 when the tag is unknown.
int ModChannels(const uint8_t* tag) {
  static const char* const kFour[] = {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "4CHN"};
  for (const char* t : kFour)
    if (std::memcmp(tag, t, 4) == 0) return 4;
  if (std::memcmp(tag, "FLT8", 4) == 0 || std::memcmp(tag, "OKTA", 4) == 0 ||
      std::memcmp(tag, "OCTA", 4) == 0 || std::memcmp(tag, "CD81", 4) == 0)
    return 8;
  auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  if (digit(tag[0]) && std::memcmp(tag + 1, "CHN", 3) == 0) return tag[0] - '0';
  if (digit(tag[0]) && digit(tag[1]) && (std::memcmp(tag + 2, "CH", 2) == 0 ||
                                         std::memcmp(tag + 2, "CN", 2) == 0))
    return (tag[0] - '0') * 10 + (tag[1] - '0');
  return 0;
}

bool ModComplete(const uint8_t* data, size_t size) {
  constexpr size_t kSampleHeaders = 20, kSampleHeaderSize = 30;
  if (size < 600) return false;
  int channels = size >= 1084 ? ModChannels(data + 1080) : 0;
  const int samples = channels ? 31 : 15;
  if (!channels) channels = 4;  // the old 15-sample layout has no tag
  const size_t orderTable = kSampleHeaders + samples * kSampleHeaderSize + 2;
  const size_t headerSize = orderTable + 128 + (samples == 31 ? 4 : 0);
  if (size < headerSize) return false;
  uint32_t patterns = 0;
  for (size_t i = 0; i < 128; ++i)
    if (data[orderTable + i] + 1u > patterns) patterns = data[orderTable + i] + 1u;
  uint64_t need = headerSize + static_cast<uint64_t>(patterns) * 64 * channels * 4;
  for (int s = 0; s < samples; ++s)
    need += 2ull * ReadU16Be(data + kSampleHeaders + s * kSampleHeaderSize + 22);
  return need <= size;
}

bool ItComplete(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 0xC0, kInstrument = 554, kSampleHeader = 0x50;
  if (size < kHeader || std::memcmp(data, "IMPM", 4) != 0) return false;
  const uint32_t orders = ReadU16Le(data + 0x20), instruments = ReadU16Le(data + 0x22);
  const uint32_t samples = ReadU16Le(data + 0x24), patterns = ReadU16Le(data + 0x26);
  const uint64_t tables = kHeader + orders;
  if (!Inside(tables, 4ull * (instruments + samples + patterns), size)) return false;
  const uint8_t* pointer = data + tables;
  for (uint32_t i = 0; i < instruments; ++i, pointer += 4) {
    const uint32_t at = ReadU32Le(pointer);
    if (at && !Inside(at, kInstrument, size)) return false;
  }
  for (uint32_t i = 0; i < samples; ++i, pointer += 4) {
    const uint32_t at = ReadU32Le(pointer);
    if (!at) continue;
    if (!Inside(at, kSampleHeader, size)) return false;
    const uint8_t flags = data[at + 0x12];
    if (!(flags & 1)) continue;  // header without sample data
    const uint64_t frames = ReadU32Le(data + at + 0x30);
    const uint32_t start = ReadU32Le(data + at + 0x48);
    const uint64_t bytes = frames * ((flags & 2) ? 2 : 1) * ((flags & 4) ? 2 : 1);
    // Compressed data has no length of its own here: its first byte must exist.
    if (!Inside(start, (flags & 8) ? (frames ? 1 : 0) : bytes, size)) return false;
  }
  for (uint32_t i = 0; i < patterns; ++i, pointer += 4) {
    const uint32_t at = ReadU32Le(pointer);
    if (!at) continue;  // an empty 64-row pattern
    if (!Inside(at, 8, size) || !Inside(at + 8ull, ReadU16Le(data + at), size)) return false;
  }
  const bool hasMessage = ReadU16Le(data + 0x2E) & 1;
  return !hasMessage || Inside(ReadU32Le(data + 0x38), ReadU16Le(data + 0x36), size);
}

}  // namespace

bool ModuleImageComplete(const char* type, const uint8_t* data, size_t size) {
  if (!type || !data) return false;
  if (std::strcmp(type, "mod") == 0) return ModComplete(data, size);
  if (std::strcmp(type, "it") == 0) return ItComplete(data, size);
  return true;
}
