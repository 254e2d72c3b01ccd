// The progress line: its content, and how often and in what form it is
// written on a terminal and elsewhere.
#include "tools/zorvenia-capture/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

ProgressSnapshot At(const char* part, uint64_t frames, double wall) {
  ProgressSnapshot s;
  s.part = part;
  s.order = 5;
  s.row = 32;
  s.frames = frames;
  s.expected = 600;
  s.showSeconds = frames / 30.0;
  s.wallSeconds = wall;
  return s;
}

// What a reporter wrote into a memory stream.
class Written {
 public:
  Written() : file_(open_memstream(&data_, &size_)) {}
  ~Written() {
    std::fclose(file_);
    std::free(data_);
  }
  FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  FILE* file_;
};

TEST(FormatProgress, SaysPartPositionFramesSpeedAndTimeLeft) {
  // 300 of 600 frames at 30 fps: 10 s of show in 5 s, so 2x and 5 s left.
  EXPECT_EQ(FormatProgress(At("tunnel", 300, 5.0)),
            "tunnel: order 5 row 32, frame 300 of 600, 2.00x real time, 0:05 left");
  // Slower than real time, minutes left.
  EXPECT_EQ(FormatProgress(At("balls", 30, 4.0)),
            "balls: order 5 row 32, frame 30 of 600, 0.25x real time, 1:16 left");
}

TEST(FormatProgress, UnknownTotalsAndTheStartSayQuestionMarks) {
  ProgressSnapshot s = At("loading", 0, 0);
  EXPECT_EQ(FormatProgress(s), "loading: order 5 row 32, frame 0 of 600, 0.00x real time, ? left");
  s = At("credits", 700, 10);
  s.expected = 0;
  EXPECT_EQ(FormatProgress(s), "credits: order 5 row 32, frame 700 of ?, 2.33x real time, ? left");
  // Past the estimate: nothing is left to wait for.
  s.expected = 650;
  EXPECT_NE(FormatProgress(s).find("0:00 left"), std::string::npos);
}

TEST(ProgressReporter, OnATerminalOneLineIsRewrittenInPlace) {
  Written out;
  ProgressReporter reporter(out.file(), true);
  reporter.Update(At("tunnel", 1, 0.00));
  reporter.Update(At("tunnel", 2, 0.10));  // too soon
  reporter.Update(At("tunnel", 3, 0.25));
  const std::string text = out.text();
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find("frame 2 "), std::string::npos);
  EXPECT_NE(text.find("\rtunnel: order 5 row 32, frame 3 "), std::string::npos);
  EXPECT_NE(text.find("\x1b[K"), std::string::npos) << "the rest of the old line is erased";
  reporter.Finish(At("tunnel", 4, 0.30));
  EXPECT_EQ(out.text().back(), '\n');
}

TEST(ProgressReporter, ElsewhereOnlyTheFinalLine) {
  Written out;
  ProgressReporter reporter(out.file(), false);
  reporter.Update(At("tunnel", 1, 0.0));
  reporter.Update(At("landscape", 3, 9.5));
  reporter.Update(At("landscape", 4, 25.0));
  EXPECT_EQ(out.text(), "") << "a log gets no progress while the capture runs";
  reporter.Finish(At("landscape", 5, 30.0));
  EXPECT_EQ(out.text(), FormatProgress(At("landscape", 5, 30.0)) + "\n");
}

}  // namespace
