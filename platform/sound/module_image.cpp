// MOD: header, 64-row patterns (as many as the highest order entry asks for),
// then the sample data the 31 (or 15) sample headers declare.
// IT: header, the offset tables, and every instrument, sample header, sample
// data block, pattern and song message those tables point at.
#include "platform/sound/module_image.h"

#include <cstring>

namespace sound {

namespace {

uint32_t ReadU16Le(const uint8_t* p) {
  return p[0] | (p[1] << 8);
}
uint32_t ReadU32Le(const uint8_t* p) {
  return ReadU16Le(p) | (static_cast<uint32_t>(ReadU16Le(p + 2)) << 16);
}
uint32_t ReadU16Be(const uint8_t* p) {
  return (p[0] << 8) | p[1];
}

// `count` bytes at `offset` lie inside `size` (no overflow: 64-bit sums).
bool Inside(uint64_t offset, uint64_t count, size_t size) {
  return offset + count <= size;
}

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
  if (digit(tag[0]) && digit(tag[1]) &&
      (std::memcmp(tag + 2, "CH", 2) == 0 || std::memcmp(tag + 2, "CN", 2) == 0))
    return (tag[0] - '0') * 10 + (tag[1] - '0');
  return 0;
}

// Where a MOD's patterns lie: 31-sample files carry a channel tag at 1080,
// the old 15-sample ones none (and four channels).
struct ModLayout {
  int samples;
  int channels;
  size_t orderTable;
  size_t patternData;  // first byte of pattern 0
  uint32_t patterns;   // as many as the highest order-table entry asks for
};

// Sample headers follow the 20-byte title; each holds its length in words at 22.
constexpr size_t kModSampleHeaders = 20, kModSampleHeaderSize = 30, kModSampleWords = 22;
constexpr size_t kModCellBytes = 4, kModRows = 64;

bool ReadModLayout(const uint8_t* data, size_t size, ModLayout& layout) {
  if (size < 600) return false;
  layout.channels = size >= 1084 ? ModChannels(data + 1080) : 0;
  layout.samples = layout.channels ? 31 : 15;
  if (!layout.channels) layout.channels = 4;
  layout.orderTable = kModSampleHeaders + layout.samples * kModSampleHeaderSize + 2;
  layout.patternData = layout.orderTable + 128 + (layout.samples == 31 ? 4 : 0);
  if (size < layout.patternData) return false;
  layout.patterns = 0;
  for (size_t i = 0; i < 128; ++i)
    if (data[layout.orderTable + i] + 1u > layout.patterns)
      layout.patterns = data[layout.orderTable + i] + 1u;
  return true;
}

bool ModComplete(const uint8_t* data, size_t size) {
  ModLayout layout;
  if (!ReadModLayout(data, size, layout)) return false;
  uint64_t need = layout.patternData + static_cast<uint64_t>(layout.patterns) * kModRows *
                                           layout.channels * kModCellBytes;
  for (int s = 0; s < layout.samples; ++s)
    need += 2ull * ReadU16Be(data + kModSampleHeaders + s * kModSampleHeaderSize + kModSampleWords);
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

namespace {

size_t ClearModSyncCommands(std::vector<uint8_t>& image) {
  ModLayout layout;
  // Only tagged (31-sample) files: without a tag the layout is a guess.
  if (!ModuleImageComplete("mod", image.data(), image.size()) ||
      !ReadModLayout(image.data(), image.size(), layout) || layout.samples != 31)
    return 0;
  const size_t cells = static_cast<size_t>(layout.patterns) * kModRows * layout.channels;
  size_t cleared = 0;
  for (size_t i = 0; i < cells; ++i) {
    // Cell bytes 2 and 3: sample number low nibble | effect, parameter.
    uint8_t* cell = image.data() + layout.patternData + i * kModCellBytes;
    if ((cell[2] & 0x0F) == 0x0E && (cell[3] >> 4) == 0x8) {
      cell[2] &= 0xF0;
      cell[3] = 0;
      ++cleared;
    }
  }
  return cleared;
}

// IT patterns are packed: per cell a channel byte (0 ends a row), a mask
// (or the channel's previous one), then the fields the mask names. A command
// that "repeats the last" one repeats a cleared command, so stays cleared.
size_t ClearItSyncCommands(std::vector<uint8_t>& image) {
  constexpr uint8_t kCommandS = 19;  // 'A' = 1
  if (!ModuleImageComplete("it", image.data(), image.size())) return 0;
  uint8_t* data = image.data();
  const uint32_t orders = ReadU16Le(data + 0x20), instruments = ReadU16Le(data + 0x22);
  const uint32_t samples = ReadU16Le(data + 0x24), patterns = ReadU16Le(data + 0x26);
  const uint8_t* pointers = data + 0xC0 + orders + 4 * (instruments + samples);
  size_t cleared = 0;
  for (uint32_t i = 0; i < patterns; ++i) {
    const uint32_t at = ReadU32Le(pointers + 4 * i);
    if (!at) continue;
    size_t p = at + 8;
    const size_t end = p + ReadU16Le(data + at);
    uint8_t lastMask[64] = {};
    while (p < end) {
      const uint8_t channel = data[p++];
      if (!channel) continue;
      uint8_t& mask = lastMask[(channel - 1) & 63];
      if (channel & 0x80) {
        if (p >= end) break;
        mask = data[p++];
      }
      p += (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1);  // note, instrument, volume
      if (!(mask & 8)) continue;
      if (p + 2 > end) break;
      if (data[p] == kCommandS && (data[p + 1] >> 4) == 0x2) {
        data[p] = data[p + 1] = 0;
        ++cleared;
      }
      p += 2;
    }
  }
  return cleared;
}

}  // namespace

size_t ClearSyncCommands(const char* type, std::vector<uint8_t>& image) {
  if (!type) return 0;
  if (std::strcmp(type, "mod") == 0) return ClearModSyncCommands(image);
  if (std::strcmp(type, "it") == 0) return ClearItSyncCommands(image);
  return 0;
}

}  // namespace sound
