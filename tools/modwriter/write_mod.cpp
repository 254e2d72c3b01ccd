// ProTracker "M.K." writer: title, 31 sample headers, order table, magic,
// 64-row patterns of 4-byte cells, then 8-bit sample data. Multi-byte values
// are big-endian; sample lengths and loops count 16-bit words.
#include <algorithm>

#include "tools/modwriter/byte_sink.h"
#include "tools/modwriter/modwriter.h"
#include "tools/modwriter/validate.h"

namespace modwriter {

using detail::ByteSink;
using detail::FormatLimits;

namespace {

constexpr int kLowestNote = 49;  // C-4, ProTracker's C-1
constexpr FormatLimits kMod{"MOD", 4,     4,  64, 64, 128, 64, 31, kLowestNote, kLowestNote + 35,
                            false, false, 31, 32, 255};
constexpr int kSampleSlots = 31;
constexpr size_t kMaxSampleFrames = 2 * 0xFFFF;

// Amiga periods at finetune 0, C-4 .. B-6 in our numbering.
constexpr uint16_t kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// 8-bit frames, even length; a one-shot sample starts with two silent frames
// because ProTracker replays the first word after a sample without a loop ends.
std::vector<int8_t> toMod8(const Sample& s) {
  std::vector<int8_t> out;
  out.reserve(s.pcm.size() + 1);
  for (int16_t v : s.pcm) out.push_back(detail::to8Bit(v));
  if (out.size() % 2) out.push_back(0);
  if (s.loop_end <= s.loop_start)
    for (size_t i = 0; i < std::min<size_t>(2, out.size()); ++i) out[i] = 0;
  return out;
}

void writeSampleHeader(ByteSink& out, const Sample& s, size_t frames) {
  out.text(s.name, 22);
  out.u16be(static_cast<uint32_t>(frames / 2));
  out.u8(static_cast<uint8_t>(s.finetune & 0x0F));
  out.u8(static_cast<uint8_t>(s.volume));
  if (s.loop_end > s.loop_start) {
    uint32_t start = s.loop_start / 2;
    uint32_t words = std::max<uint32_t>(1, (s.loop_end - 2 * start) / 2);
    out.u16be(start);
    out.u16be(words);
  } else {
    out.u16be(0);
    out.u16be(1);  // no loop
  }
}

// The module's speed and tempo become F commands in the first row of order 0
// unless that row already sets them.
Pattern withInitialTiming(const Module& m) {
  Pattern p = m.patterns[m.orders[0]];
  bool hasSpeed = false, hasTempo = false;
  for (int ch = 0; ch < p.channels; ++ch) {
    const Cell& c = p.at(0, ch);
    if (c.command == 'F') (c.param < 0x20 ? hasSpeed : hasTempo) = true;
  }
  auto place = [&](uint8_t param) {
    for (int ch = 0; ch < p.channels; ++ch) {
      Cell& c = p.at(0, ch);
      if (c.command == 0 && c.volume == noVolume) {
        c.command = 'F';
        c.param = param;
        return;
      }
    }
    detail::fail(kMod, "no free effect slot in the first row for the initial speed/tempo");
  };
  if (m.speed != 6 && !hasSpeed) place(static_cast<uint8_t>(m.speed));
  if (m.tempo != 125 && !hasTempo) place(static_cast<uint8_t>(m.tempo));
  return p;
}

void writeCell(ByteSink& out, const Cell& c) {
  uint16_t period = c.note == noNote ? 0 : kPeriods[c.note - kLowestNote];
  uint8_t command = 0, param = 0;
  if (c.command != 0) {
    command = static_cast<uint8_t>(detail::commandNumber(kMod, c.command));
    param = c.param;
  } else if (c.volume != noVolume) {
    command = 0x0C;
    param = c.volume;
  }
  out.u8(static_cast<uint8_t>((c.instrument & 0xF0) | ((period >> 8) & 0x0F)));
  out.u8(static_cast<uint8_t>(period & 0xFF));
  out.u8(static_cast<uint8_t>(((c.instrument & 0x0F) << 4) | command));
  out.u8(param);
}

}  // namespace

std::vector<uint8_t> writeMod(const Module& m) {
  detail::checkModule(m, kMod);
  const size_t patternCount = *std::max_element(m.orders.begin(), m.orders.end()) + 1u;
  if (patternCount != m.patterns.size())
    detail::fail(kMod, "pattern " + std::to_string(patternCount) +
                           " is after the highest pattern in the order list; a MOD cannot hold it");

  std::vector<std::vector<int8_t>> data;
  for (const Sample& s : m.samples) {
    data.push_back(toMod8(s));
    if (data.back().size() > kMaxSampleFrames)
      detail::fail(kMod, "sample " + std::to_string(data.size()) + " is longer than 131070 frames");
  }

  ByteSink out;
  out.text(m.title, 20);
  for (int i = 0; i < kSampleSlots; ++i) {
    if (static_cast<size_t>(i) < m.samples.size())
      writeSampleHeader(out, m.samples[i], data[i].size());
    else
      writeSampleHeader(out, Sample{.volume = 0}, 0);
  }
  out.u8(static_cast<uint8_t>(m.orders.size()));
  out.u8(127);  // restart byte: unused
  for (size_t i = 0; i < 128; ++i)
    out.u8(i < m.orders.size() ? static_cast<uint8_t>(m.orders[i]) : 0);
  out.text("M.K.", 4);

  const Pattern first = withInitialTiming(m);
  for (size_t p = 0; p < m.patterns.size(); ++p) {
    const Pattern& pat = p == m.orders[0] ? first : m.patterns[p];
    for (int r = 0; r < pat.rows; ++r)
      for (int ch = 0; ch < pat.channels; ++ch) writeCell(out, pat.at(r, ch));
  }
  for (const auto& frames : data)
    for (int8_t v : frames) out.u8(static_cast<uint8_t>(v));
  return out.bytes;
}

}  // namespace modwriter
