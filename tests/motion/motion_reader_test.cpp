// The motion block reader and the scene line readers, on in-memory streams.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_lines.h"
#include "tests/support/report_recorder.h"

namespace {

// An ArchiveFile over a string: the member is `size` bytes from `start`
// (the whole text by default), like a member inside a larger archive.
struct MemoryFile {
  std::string text;
  ArchiveFile file = {};

  explicit MemoryFile(std::string contents, int32_t start = 0, int32_t size = -1)
      : text(std::move(contents)) {
    FILE* stream = fmemopen(text.data(), text.size(), "r");
    std::fseek(stream, start, SEEK_SET);
    file = {size < 0 ? static_cast<int32_t>(text.size()) - start : size, start, stream};
  }
  ~MemoryFile() { std::fclose(file.stream); }
  std::string NextLine() {
    char line[256];
    ReadSceneLine(line, sizeof line, file.stream);
    return line;
  }
};

struct ReadResult {
  int32_t stride, count;
  uint32_t end;
  std::vector<float> keys;
};

ReadResult Read(MemoryFile& f) {
  Motion motion = {-1, -1, 99, nullptr};
  ReadMotion(&f.file, &motion);
  ReadResult result = {motion.keyStride, motion.keyCount, motion.endBehavior, {}};
  if (motion.keys)
    result.keys.assign(motion.keys, motion.keys + motion.keyCount * motion.keyStride);
  EngineFree(motion.keys);
  return result;
}

TEST(ReadMotion, OneKeyMotionStoresParametersFirst) {
  MemoryFile f("9 1\n0 0 0 0 0 0 1 1 1\n0 0 0 0 0\nEndBehavior 1\nNextLine\n");
  ReadResult r = Read(f);
  EXPECT_EQ(r.stride, 14);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.end, 1u);
  EXPECT_EQ(r.keys, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(f.NextLine(), "NextLine");  // left right after the end line
}

TEST(ReadMotion, EnvelopeKeysInFileOrder) {
  MemoryFile f("1 2\n  0.5\n  0 0 0 0 0\n  2.5\n  30 1 0.5 -0.5 0.25\nEndBehavior 2\n");
  ReadResult r = Read(f);
  EXPECT_EQ(r.stride, 6);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.end, 2u);
  EXPECT_EQ(r.keys, (std::vector<float>{0, 0, 0, 0, 0, 0.5f, 30, 1, 0.5f, -0.5f, 0.25f, 2.5f}));
}

TEST(ReadMotion, LayoutOfTheNumbersDoesNotMatter) {
  const char* layouts[] = {
      "2 2 1 2 0 0 0 0 0 3 4 10 1 0 0 0 EndBehavior 0\nEndBehavior 1\n",
      "2\n2\n1\n2\n0\n0\n0\n0\n0\n3\n4\n10\n1\n0\n0\n0\nEndBehavior 1\n",
      "2 2\r\n1 2\r\n0 0 0 0 0\r\n\r\n3 4\r\n10 1 0 0 0\r\nEndBehavior 1\r\n",
  };
  // In the first layout the end line is the rest of the last number's line,
  // which does not begin with the keyword: the next line is the end line.
  for (const char* text : layouts) {
    MemoryFile f(text);
    ReadResult r = Read(f);
    EXPECT_EQ(r.count, 2) << text;
    EXPECT_EQ(r.end, 1u) << text;
    EXPECT_EQ(r.keys, (std::vector<float>{0, 0, 0, 0, 0, 1, 2, 10, 1, 0, 0, 0, 3, 4})) << text;
  }
}

TEST(ReadMotion, NoKeysAndNoEndLine) {
  MemoryFile empty("9 0\nEndBehavior 2\n");
  ReadResult r = Read(empty);
  EXPECT_EQ(r.stride, 14);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.end, 2u);
  EXPECT_TRUE(r.keys.empty());

  // Without an end line the search runs to the end: the behaviour stays reset.
  MemoryFile unterminated("1 1\n7 0 0 0 0\nShadowOptions 7\n");
  r = Read(unterminated);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.end, kEndBehaviorReset);
  EXPECT_EQ(unterminated.NextLine(), "");
}

TEST(ReadMotion, MissingNumbersStayZeroWithinTheFile) {
  // Two keys announced, one given: the second scans nothing and stays zero.
  MemoryFile f("1 2\n5 9 0 0 0\nEndBehavior 1\n" + std::string(60, '\n'));
  ReadResult r = Read(f);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.end, 1u);
  EXPECT_EQ(r.keys, (std::vector<float>{9, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0}));
}

struct MalformedCase {
  const char* name;
  std::string text;
  int32_t memberSize;  // -1: the whole text
};

TEST(ReadMotion, RefusesKeyCountsTheFileCannotHold) {
  const std::string block = "1 3\n1 0 0 0 0\nEndBehavior 2\n";
  const MalformedCase cases[] = {
      {"a million keys", "9 1000000\n0 0 0 0 0 0 1 1 1\n0 0 0 0 0\nEndBehavior 2\n", -1},
      {"key count of -1", "1 -1\n1 0 0 0 0\nEndBehavior 2\n", -1},
      {"largest key count", "1 4294967295\nEndBehavior 2\n", -1},
      {"largest channel count", "4294967295 1\nEndBehavior 2\n", -1},
      {"channel count overflowing the stride", "2147483645 0\nEndBehavior 2\n", -1},
      // Fits the whole archive, not the member it lies in.
      {"beyond the member", block + std::string(200, ' '), static_cast<int32_t>(block.size())},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRecorder reports;
    std::snprintf(Report.debugText, kReportTextSize, "Loading scene file 'bad.lws'");
    const uint32_t bytesBefore = EngineBytesInUse;
    MemoryFile f(c.text, 0, c.memberSize);
    Motion motion = {-1, -1, 99, nullptr};
    ReadMotion(&f.file, &motion);
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.code, IncorrectFile);
    EXPECT_STREQ(reports.debug, "Loading scene file 'bad.lws'");
    EXPECT_NE(std::string(reports.details).find("does not fit"), std::string::npos)
        << reports.details;
    EXPECT_EQ(motion.keyCount, 0);
    EXPECT_EQ(motion.keys, nullptr);
    EXPECT_EQ(EngineBytesInUse, bytesBefore);
    EXPECT_EQ(motion.endBehavior, 2u);  // the block is still skipped up to its end line
  }
}

TEST(SceneLines, SkipEmptyLinesAndLineEnds) {
  MemoryFile f("\n\nFirst line\r\n\r\n  indented\nabcdefghij\nlast");
  EXPECT_EQ(f.NextLine(), "First line");
  EXPECT_EQ(f.NextLine(), "  indented");
  char piece[8];
  ReadSceneLine(piece, sizeof piece, f.file.stream);
  EXPECT_STREQ(piece, "abcdefg");  // long lines arrive in pieces
  EXPECT_EQ(f.NextLine(), "hij");
  EXPECT_EQ(f.NextLine(), "last");
  EXPECT_EQ(f.NextLine(), "");
  EXPECT_EQ(f.NextLine(), "");
}

TEST(SceneLines, FindCountsTheLinesReadUpToTheKeyword) {
  MemoryFile f("a\n\n XEndBehavior 5\nEndBehaviorX\nEndBehavior 1\ntail\n");
  char line[64];
  EXPECT_EQ(FindSceneLine("EndBehavior", line, sizeof line, f.file.stream),
            3);  // begins with the keyword
  EXPECT_STREQ(line, "EndBehaviorX");
  EXPECT_EQ(FindSceneLine("EndBehavior ", line, sizeof line, f.file.stream), 1);
  EXPECT_EQ(FindSceneLine("Nothing", line, sizeof line, f.file.stream), 0);
}

}  // namespace
