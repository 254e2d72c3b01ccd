// Internal: little helpers for writing file bytes at fixed offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modwriter::detail {

struct ByteSink {
  std::vector<uint8_t> bytes;

  size_t size() const { return bytes.size(); }
  void u8(uint8_t v) { bytes.push_back(v); }
  void u16le(uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u32le(uint32_t v) {
    u16le(v & 0xFFFF);
    u16le(v >> 16);
  }
  void u16be(uint32_t v) {
    u8((v >> 8) & 0xFF);
    u8(v & 0xFF);
  }
  // text padded with zeros (or cut) to exactly n bytes
  void text(const std::string& s, size_t n) {
    for (size_t i = 0; i < n; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  }
  void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  void patch32le(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
  }
};

// 16-bit frame to 8 bits, rounded to nearest: a plain shift would pull every
// frame half a step down (a DC offset).
inline int8_t to8Bit(int16_t v) {
  return static_cast<int8_t>(v >= 32640 ? 127 : (v + 128) >> 8);
}

}  // namespace modwriter::detail
