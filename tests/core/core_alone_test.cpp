// engine/core on its own: this program links vantor_core and nothing else of
// the engine, and its report path works with the defaults core starts with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/report.h"
#include "engine/core/report_presenter.h"

namespace {

// Statuses passed to the replacement EndProcess, in call order.
std::vector<int> EndStatuses;

class CoreAloneTest : public ::testing::Test {
 protected:
  // Clears Report and the recorded statuses, then swaps EndProcess for a recorder, so an error
  // logs its status and the test keeps running.
  void SetUp() override {
    Report = {};
    EndStatuses.clear();
    EndProcess = [](int status) { EndStatuses.push_back(status); };
  }
  void TearDown() override { EndProcess = savedEnd_; }

 private:
  // Captured when the fixture is built, before SetUp replaces EndProcess; TearDown puts it back.
  vantor::ProcessEnder savedEnd_ = EndProcess;
};

TEST_F(CoreAloneTest, AnErrorIsWrittenToStandardErrorAndEndsTheProcess) {
  EXPECT_EQ(PresentReport, &vantor::ConsoleReportPresenter);
  testing::internal::CaptureStderr();
  // The call returns its own code; the test expects "[2] Incorrect file" in the text and 2 as the
  // end status.
  EXPECT_EQ(EngineError("Loading scene file 'scenes\\a.lws'", "Check the file", IncorrectFile),
            IncorrectFile);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_THAT(written, testing::HasSubstr("Vantor II - ERROR\nDescription: [2] Incorrect file\n"
                                          "Debug string: Loading scene file 'scenes\\a.lws'\n"
                                          "Details: Check the file\n"));
  EXPECT_EQ(EndStatuses, std::vector<int>{2});
}

TEST_F(CoreAloneTest, AWarningNoOneCanAnswerIsIgnored) {
  testing::internal::CaptureStderr();
  // The warning is still written with null details and returns its code, but no end status is
  // recorded.
  EXPECT_EQ(EngineWarning("debug", nullptr, FileNotFound), FileNotFound);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_THAT(written,
              testing::HasSubstr("Vantor II - WARNING\nDescription: [1] File not found\n"));
  EXPECT_TRUE(EndStatuses.empty());
}

}  // namespace
