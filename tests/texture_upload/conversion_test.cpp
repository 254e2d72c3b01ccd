// Conversion of decoded texels into texture formats and the mip box filters.
#include "engine/textures/conversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/process_end_catcher.h"
#include "tests/support/report_recorder.h"

namespace {

// One conversion check: a single source texel, the flags passed to ConvertPixels, and the packed
// value the destination should hold.
struct ConversionCase {
  uint32_t texel;
  uint32_t flags;
  uint32_t expected;  // 16-bit value, or 24-bit bytes B | G << 8 | R << 16
};

TEST(ConvertPixels, PacksEachDestinationFormat) {
  const ConversionCase cases[] = {
      {0x00FF8040, 0x20001, 0xFC08},  {0x00FF8040, 0x40001, 0x7E08},
      {0x00FFFFFF, 0x20001, 0xFFFF},  {0x00FFFFFF, 0x40001, 0x7FFF},  // top bit stays 0
      {0x00070307, 0x20001, 0x0000},  // low bits are truncated, never rounded
      {0x00FF8040, 0x8001, 0xFF8040},
  };
  for (const ConversionCase& c : cases) {
    // The 0xAA bytes are a sentinel, so a conversion that writes more bytes than its format needs
    // shows up as a changed byte after the written ones.
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // On success ConvertPixels returns the destination pointer it was given.
    ASSERT_EQ(ConvertPixels(out, &c.texel, 1, c.flags), out);
    uint32_t got = 0;
    // The flags alone choose how many bytes to read back: three when the 24-bit bit is set,
    // otherwise two.
    if (c.flags & kConvertTo24) {
      // Bytes are reassembled in the same B, G, R order the expected field uses. For example,
      // texel 0x00FF8040 gives out = {0x40, 0x80, 0xFF}, which reads back as 0xFF8040.
      got = out[0] | out[1] << 8 | out[2] << 16;
      EXPECT_EQ(out[3], 0xAA) << "24-bit writes exactly three bytes";
    } else {
      // The 16-bit result is copied through memcpy rather than cast from the byte array, so
      // alignment does not matter. It is read in host byte order.
      uint16_t v;
      std::memcpy(&v, out, 2);
      got = v;
      EXPECT_EQ(out[2], 0xAA);
    }
    // Traced for texel 0x00FF8040: red 0xFF >> 3 = 31, green 0x80 >> 2 = 32, blue 0x40 >> 3 = 8.
    // Packed 5-6-5 this gives 0xF800 | 0x400 | 0x8 = 0xFC08. With a 5-bit green (0x80 >> 3 = 16)
    // it gives 0x7C00 | 0x200 | 0x8 = 0x7E08.
    EXPECT_EQ(got, c.expected) << std::hex << "texel 0x" << c.texel << " flags 0x" << c.flags;
  }
}

// Three texels produce nine bytes, one texel every three bytes, each stored blue first. The red
// texel 0x00FF0000 therefore becomes 0, 0, 0xFF.
TEST(ConvertPixels, WritesTexelsBackToBack) {
  const uint32_t texels[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  uint8_t out[9];
  ConvertPixels(out, texels, 3, 0x8001);
  const uint8_t expected[9] = {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0};
  EXPECT_EQ(0, std::memcmp(out, expected, 9));
}

// Each flag value must end the process with status 4. The details text must carry the flag in
// decimal.
TEST(ConvertPixels, UnsupportedFlagsAreFatalWithTheFlagValue) {
  uint32_t texel = 0;
  uint32_t out = 0;
  for (uint32_t flags : {0x10001u, 0x20000u, 0u}) {
    // A fresh catcher for each flag value, so the details text checked below comes from this call
    // only.
    ProcessEndCatcher catcher;
    try {
      ConvertPixels(&out, &texel, 1, flags);
      ADD_FAILURE() << "flags " << flags << " were accepted";
    } catch (const ProcessEnded& ended) {
      EXPECT_EQ(ended.status, 4);  // FeatureNotSupported
    }
    // Eighty bytes hold the fixed message plus any 32-bit decimal value.
    char expected[80];
    std::snprintf(expected, sizeof expected,
                  "Image conversion not supported\n[convertion flag: %u]", flags);
    EXPECT_STREQ(catcher.fields.detailsText, expected);
  }
}

// When the report handler returns instead of ending the process, ConvertPixels returns nullptr.
// 65537 is 0x10001, the first rejected value in the previous test.
TEST(ConvertPixels, AnswersNoneWhenTheHandlerReturns) {
  ReportRecorder recorder;
  uint32_t texel = 0;
  uint32_t out = 0;
  EXPECT_EQ(ConvertPixels(&out, &texel, 1, 65537), nullptr);
  EXPECT_EQ(recorder.code, FeatureNotSupported);
  EXPECT_STREQ(recorder.details, "Image conversion not supported\n[convertion flag: 65537]");
}

struct FilterCase {
  const char* name;
  // The arguments run: upper level, its pitch in bytes, lower level, its pitch in bytes, then the
  // lower level's width and height in texels.
  void (*filter)(const void*, uint32_t, void*, uint32_t, uint32_t, uint32_t);
  uint32_t bytes;
  std::vector<uint8_t> block;     // one 2 x 2 block: top row then bottom row
  std::vector<uint8_t> expected;  // the one lower texel
};

// Splits each 16-bit texel into two bytes, low byte first, to build the byte blocks the filters
// read.
std::vector<uint8_t> Texels16(std::initializer_list<uint16_t> values) {
  std::vector<uint8_t> bytes;
  for (uint16_t v : values) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
  return bytes;
}

// More traces. 24-bit: the first bytes 10, 11, 12, 13 sum to 46, and 46 / 4 = 11 with truncation.
// 32-bit: byte 0 gives (0 + 4 + 0 + 0) / 4 = 1, and byte 2 gives (255 * 3 + 254) / 4 = 1019 / 4 =
// 254.
TEST(MipFilters, AverageOneBlockPerFormat) {
  const FilterCase cases[] = {
      {"565 white", vantor::FilterMipLevel565, 2, Texels16({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}),
       Texels16({0xFFFF})},
      {"555 white", vantor::FilterMipLevel555, 2, Texels16({0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}),
       Texels16({0x7FFF})},
      // greens 63, 0, 0, 0: (252 >> 2) >> 2 = 15
      {"565 one green", vantor::FilterMipLevel565, 2, Texels16({63 << 5, 0, 0, 0}),
       Texels16({15 << 5})},
      // reds 31, 31, 0, 0 widen to 248: average 124, packed 15
      {"555 half red", vantor::FilterMipLevel555, 2, Texels16({0x7C00, 0x7C00, 0, 0}),
       Texels16({15 << 10})},
      {"24-bit",
       vantor::FilterMipLevel24,
       3,
       {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33},
       {11, 21, 31}},
      {"32-bit clears byte 3",
       vantor::FilterMipLevel32,
       4,
       {0, 0, 255, 9, 4, 0, 255, 9, 0, 0, 255, 9, 0, 0, 254, 9},
       {1, 0, 254, 0}},
  };
  for (const FilterCase& c : cases) {
    // One sentinel byte past the single lower texel catches a filter that writes beyond the level.
    std::vector<uint8_t> lower(c.bytes + 1, 0xAA);
    // The upper pitch is two texels because the block holds two texels per row. The lower level is
    // 1 x 1.
    c.filter(c.block.data(), 2 * c.bytes, lower.data(), c.bytes, 1, 1);
    EXPECT_EQ(std::vector<uint8_t>(lower.begin(), lower.begin() + c.bytes), c.expected) << c.name;
    EXPECT_EQ(lower[c.bytes], 0xAA) << c.name << ": wrote past the level";
  }
}

// Every 2 x 2 block is uniform, so its average is the block's own value. If a filter stepped rows
// by the wrong pitch, it would blend neighbouring blocks and miss the values 1 to 4.
TEST(MipFilters, AddressesRowsByPitch) {
  // A 4 x 4 upper level of 5-6-5 with each 2 x 2 block a different shade of blue.
  uint16_t upper[4][4];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) upper[y][x] = static_cast<uint16_t>(1 + (y / 2) * 2 + (x / 2));
  uint16_t lower[2][2] = {};
  vantor::FilterMipLevel565(upper, sizeof upper[0], lower, sizeof lower[0], 2, 2);
  EXPECT_EQ(lower[0][0], 1);
  EXPECT_EQ(lower[0][1], 2);
  EXPECT_EQ(lower[1][0], 3);
  EXPECT_EQ(lower[1][1], 4);
}

}  // namespace
