// Impulse Tracker writer: header, order list, offset tables, sample headers,
// packed patterns, then raw sample data (offsets patched in once known).
#include <algorithm>

#include "tools/modwriter/byte_sink.h"
#include "tools/modwriter/modwriter.h"
#include "tools/modwriter/validate.h"

namespace modwriter {

using detail::ByteSink;
using detail::FormatLimits;

namespace {

// Limits in FormatLimits field order: 1..64 channels, 32..200 rows, 255 orders, 200 patterns, 99
// samples, notes 1..120, note off/cut allowed, a volume column, speed up to 255, tempo 32..255.
constexpr FormatLimits kIt{"IT", 1, 64, 32, 200, 255, 200, 99, 1, 120, true, true, 255, 32, 255};

constexpr uint16_t kTrackerVersion = 0x0214;
constexpr uint16_t kFlagStereo = 0x01, kFlagLinearSlides = 0x08;
constexpr uint8_t kSmpHasData = 0x01, kSmp16Bit = 0x02, kSmpLoop = 0x10;
constexpr uint8_t kCvtSigned = 0x01;
constexpr uint8_t kPanDisabled = 128, kPanCentre = 32;

// Writes an 80-byte sample header. The data offset field sits 72 bytes from the header's start,
// left zero here for writeIt to patch.
void writeSampleHeader(ByteSink& out, const Sample& s) {
  out.text("IMPS", 4);
  // Only the first 12 characters of the name fit the file-name field; the full name (up to 25)
  // follows later.
  out.text(s.name.substr(0, 12), 12);  // DOS file name
  out.u8(0);
  out.u8(static_cast<uint8_t>(s.global_volume));
  bool loop = s.loop_end > s.loop_start;
  // An empty sample gets no has-data flag, but its zero length and offset are still written.
  uint8_t flags = s.pcm.empty() ? 0 : kSmpHasData;
  if (s.bits == 16) flags |= kSmp16Bit;
  if (loop) flags |= kSmpLoop;
  out.u8(flags);
  out.u8(static_cast<uint8_t>(s.volume));
  out.text(s.name, 25);
  out.u8(0);
  out.u8(kCvtSigned);
  out.u8(kPanCentre);  // default pan, bit 7 clear: not used
  out.u32le(static_cast<uint32_t>(s.pcm.size()));
  out.u32le(loop ? s.loop_start : 0);
  out.u32le(loop ? s.loop_end : 0);
  out.u32le(s.c5_speed);
  out.u32le(0);  // sustain loop begin
  out.u32le(0);  // sustain loop end
  out.u32le(0);  // sample data offset, patched later
  out.zeros(4);  // no auto-vibrato
}

// IT note byte: 0 = C-0 .. 119 = B-9; note off / cut keep their codes.
uint8_t itNote(uint8_t note) {
  // Notes 1..120 become 0..119 (noteC5 61 becomes 60), while noteCut 254 and noteOff 255 pass
  // unchanged. noNote never gets here, because its mask bit stays clear.
  return note >= noteCut ? note : static_cast<uint8_t>(note - 1);
}

// Each non-empty cell gets a channel byte with bit 7 set, a fresh mask byte, then only the fields
// the mask names; empty cells are skipped and each row ends in 0. Example: C-5 with sample 1 on
// channel 0 packs as 0x81, 0x03, 60, 1.
void writePattern(ByteSink& out, const Pattern& p, size_t index) {
  ByteSink packed;
  for (int r = 0; r < p.rows; ++r) {
    for (int ch = 0; ch < p.channels; ++ch) {
      const Cell& c = p.at(r, ch);
      uint8_t mask = 0;
      if (c.note != noNote) mask |= 1;
      if (c.instrument != 0) mask |= 2;
      if (c.volume != noVolume) mask |= 4;
      if (c.command != 0) mask |= 8;
      if (mask == 0) continue;
      packed.u8(static_cast<uint8_t>((ch + 1) | 0x80));  // mask byte follows
      packed.u8(mask);
      if (mask & 1) packed.u8(itNote(c.note));
      if (mask & 2) packed.u8(c.instrument);
      if (mask & 4) packed.u8(c.volume);
      if (mask & 8) {
        packed.u8(static_cast<uint8_t>(detail::commandNumber(kIt, c.command)));
        packed.u8(c.param);
      }
    }
    packed.u8(0);  // end of row
  }
  // The header's length field is 16 bits, so the packed data must fit 0xFFFF bytes.
  if (packed.size() > 0xFFFF)
    detail::fail(kIt, "pattern " + std::to_string(index) + " packs to more than 64 KiB");
  // The 8-byte pattern header holds the packed length, the row count and four reserved zero bytes.
  out.u16le(static_cast<uint32_t>(packed.size()));
  out.u16le(static_cast<uint32_t>(p.rows));
  out.zeros(4);
  out.bytes.insert(out.bytes.end(), packed.bytes.begin(), packed.bytes.end());
}

}  // namespace

std::vector<uint8_t> writeIt(const Module& m) {
  detail::checkModule(m, kIt);
  // These module values are not in FormatLimits, so they are checked here.
  if (m.global_volume < 0 || m.global_volume > 128 || m.mix_volume < 0 || m.mix_volume > 128)
    detail::fail(kIt, "global or mix volume out of range");
  for (int pan : m.channel_pan)
    if (pan < 0 || pan > 64) detail::fail(kIt, "channel panning out of range");

  ByteSink out;
  // The count includes the 255 end marker that follows the orders.
  const uint32_t orderCount = static_cast<uint32_t>(m.orders.size() + 1);  // + end marker
  out.text("IMPM", 4);
  out.text(m.title, 25);
  out.u8(0);
  out.u8(4);   // row highlight: beat
  out.u8(16);  // row highlight: bar
  out.u16le(orderCount);
  out.u16le(0);  // no instruments: sample mode
  out.u16le(static_cast<uint32_t>(m.samples.size()));
  out.u16le(static_cast<uint32_t>(m.patterns.size()));
  out.u16le(kTrackerVersion);
  out.u16le(kTrackerVersion);
  out.u16le(kFlagStereo | kFlagLinearSlides);
  out.u16le(0);  // no song message
  out.u8(static_cast<uint8_t>(m.global_volume));
  out.u8(static_cast<uint8_t>(m.mix_volume));
  out.u8(static_cast<uint8_t>(m.speed));
  out.u8(static_cast<uint8_t>(m.tempo));
  out.u8(128);  // panning separation
  out.u8(0);    // pitch wheel depth
  out.u16le(0);
  out.u32le(0);
  out.zeros(4);
  // 64 pan bytes: channels past m.channels get the disabled bit, listed channels take their
  // channel_pan value, and the others are centred.
  for (int ch = 0; ch < 64; ++ch) {
    if (ch >= m.channels)
      out.u8(kPanDisabled | kPanCentre);
    else if (static_cast<size_t>(ch) < m.channel_pan.size())
      out.u8(static_cast<uint8_t>(m.channel_pan[ch]));
    else
      out.u8(kPanCentre);
  }
  for (int ch = 0; ch < 64; ++ch) out.u8(64);  // channel volume
  // Each order fits a byte because checkModule keeps it below the pattern count, which is at most
  // 200.
  for (uint16_t o : m.orders) out.u8(static_cast<uint8_t>(o));
  out.u8(255);  // end of song

  // The offset tables are reserved as zeros and patched as each header and pattern is placed,
  // because their positions are known only once the preceding parts are written.
  const size_t sampleTable = out.size();
  out.zeros(4 * m.samples.size());
  const size_t patternTable = out.size();
  out.zeros(4 * m.patterns.size());

  std::vector<size_t> sampleHeaders;
  for (size_t i = 0; i < m.samples.size(); ++i) {
    // Each entry holds the absolute file offset where that sample's header starts.
    out.patch32le(sampleTable + 4 * i, static_cast<uint32_t>(out.size()));
    sampleHeaders.push_back(out.size());
    writeSampleHeader(out, m.samples[i]);
  }
  for (size_t i = 0; i < m.patterns.size(); ++i) {
    out.patch32le(patternTable + 4 * i, static_cast<uint32_t>(out.size()));
    writePattern(out, m.patterns[i], i);
  }
  for (size_t i = 0; i < m.samples.size(); ++i) {
    const Sample& s = m.samples[i];
    // Fills the header's data offset field (byte 72) with the position where this sample's frames
    // begin.
    out.patch32le(sampleHeaders[i] + 72, static_cast<uint32_t>(out.size()));
    for (int16_t v : s.pcm) {
      // 16-bit frames are stored little-endian as they are; 8-bit ones are rounded by to8Bit. Both
      // stay signed, as kCvtSigned declares.
      if (s.bits == 16)
        out.u16le(static_cast<uint16_t>(v));
      else
        out.u8(static_cast<uint8_t>(detail::to8Bit(v)));
    }
  }
  return out.bytes;
}

}  // namespace modwriter
