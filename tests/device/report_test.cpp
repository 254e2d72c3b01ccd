/*
 * Checks the engine's report path: turning an error code into a description, the error and warning
 * handlers that store their texts, show a report, may give up the display and may end the process,
 * the Ignore all flag, the console presenter's output and answers, and dialog centring. The
 * fixture swaps the global presenter and process ender for recorders, so a handler runs to
 * completion without ending the test process and each case can count what was shown and which exit
 * status was asked for. RestoreDisplay is installed as the display leaver, so a handler giving up
 * the display shows as DisplayActive turning false. TearDown puts back the console presenter and
 * the ender and leaver saved when the fixture was built.
 */
#include "engine/core/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/report_presenter.h"
#include "engine/device/display.h"
#include "engine/dialogs/center_dialog.h"
#include "engine/dialogs/report_dialog.h"
#include "engine/engine_init.h"

namespace {

// Records what the handlers show and how they end the process; the presenter
// answers with the button in `answer`.
struct Shown {
  // Which of the two report dialogs the handler asked for, used to tell an error report from a
  // warning.
  vantor::ReportDialogId dialog;
  vantor::ReportFields fields;
};
// Filled by the recording presenter installed in SetUp and cleared by each SetUp, so a case sees
// only its own reports.
std::vector<Shown> ShownReports;
// Exit statuses the handlers asked for, recorded in place of ending the process; an empty list
// means the process would have gone on.
std::vector<int> EndStatuses;
// Button id that the recording presenter passes through ReportDialogCommand, so the dialog's own
// button handling runs, including setting ignoreAll on Ignore all.
int Answer = vantor::ReportIgnoreButton;

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Report = {};
    ShownReports.clear();
    EndStatuses.clear();
    Answer = vantor::ReportIgnoreButton;
    // Captureless lambdas convert to the presenter and ender function-pointer types, which is why
    // they record into globals rather than fixture members.
    PresentReport = [](vantor::ReportDialogId dialog, const vantor::ReportFields& fields) {
      ShownReports.push_back({dialog, fields});
      return vantor::ReportDialogCommand(Answer);
    };
    EndProcess = [](int status) { EndStatuses.push_back(status); };
    LeaveFullScreen = RestoreDisplay;  // as InitEngine installs it
  }
  void TearDown() override {
    PresentReport = vantor::ConsoleReportPresenter;
    EndProcess = savedEnd_;
    LeaveFullScreen = savedLeaver_;
    DisplayActive = false;
  }

 private:
  // Read when the fixture is constructed, before SetUp installs the recorders, so TearDown can
  // restore whatever was installed before the test.
  vantor::ProcessEnder savedEnd_ = EndProcess;
  vantor::DisplayLeaver savedLeaver_ = LeaveFullScreen;
};

// The number in brackets is the negated code, so -8 shows as "[8]" and a positive 3 as "[-3]";
// INT32_MIN prints as 2147483648, its magnitude beyond the int32 range. Codes without a table
// entry get "Internal error".
TEST_F(ReportTest, DescriptionNamesTheCode) {
  struct Case {
    int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {FileNotFound, "[1] File not found"},
      {IncorrectFile, "[2] Incorrect file"},
      {NotEnoughMemory, "[3] Not enough memory"},
      {FeatureNotSupported, "[4] Feature not supported"},
      {StructuresOverflow, "[5] Internal structures overflow"},
      {InvalidStructure, "[6] Invalid internal structure"},
      {DirectXFailure, "[7] DirectX failure"},
      {-8, "[8] Internal error"},
      {InternalFailure, "[255] Internal error"},
      {UserQuit, "[256] Internal error"},
      {3, "[-3] Internal error"},  // no table entry behind a positive code
      {INT32_MIN, "[2147483648] Internal error"},
  };
  for (const Case& c : cases) {
    char text[48];
    FormatReportDescription(c.code, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.code;
  }
  // A 6-byte buffer keeps five characters and the terminator, cutting the description to "[3] N".
  char small[6];
  FormatReportDescription(NotEnoughMemory, small, sizeof small);
  EXPECT_STREQ(small, "[3] N");
}

// NoError returns 0 and does nothing; UserQuit ends with status 256 without showing anything;
// every other error is shown, gives up the display and ends with the code's number; a warning ends
// only on Exit, and once ignoreAll is on it returns 0 silently.
TEST_F(ReportTest, HandlersShowEndAndRestoreAsTheirCodeSays) {
  enum Handler { Error, Warning };
  struct Case {
    const char* what;
    Handler handler;
    int32_t code;
    int answer;
    bool ignoreAllBefore;
    int result;     // when the handler returns
    int endStatus;  // -1: the process goes on
    bool shown;
    bool displayRestored;
  };
  const Case cases[] = {
      {"error 0", Error, NoError, 0, false, 0, -1, false, false},
      {"error", Error, NotEnoughMemory, vantor::ReportExitButton, false, NotEnoughMemory, 3, true,
       true},
      {"internal error", Error, InternalFailure, vantor::ReportExitButton, false, InternalFailure,
       255, true, true},
      {"error after ignore all", Error, IncorrectFile, vantor::ReportExitButton, true,
       IncorrectFile, 2, true, true},
      {"error user quit", Error, UserQuit, 0, false, UserQuit, 256, false, false},
      {"warning 0", Warning, NoError, 0, false, 0, -1, false, false},
      // An ignored warning leaves the display up: the caller goes on drawing with it.
      {"warning ignored", Warning, InvalidStructure, vantor::ReportIgnoreButton, false,
       InvalidStructure, -1, true, false},
      {"warning ignore all", Warning, FileNotFound, vantor::ReportIgnoreAllButton, false,
       FileNotFound, -1, true, false},
      {"warning exit", Warning, IncorrectFile, vantor::ReportExitButton, false, IncorrectFile, 2,
       true, true},
      {"warning quiet after ignore all", Warning, IncorrectFile, vantor::ReportExitButton, true, 0,
       -1, false, false},
      {"warning user quit", Warning, UserQuit, 0, false, UserQuit, 256, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp is run again per case to reset the report state, the recorders and Answer.
    SetUp();
    Report.ignoreAll = c.ignoreAllBefore;
    Answer = c.answer;
    // Set before each call so that giving up the display is visible as RestoreDisplay clearing
    // this flag.
    DisplayActive = true;
    const int result = c.handler == Error ? EngineError("debug", "details", c.code)
                                          : EngineWarning("debug", "details", c.code);
    EXPECT_EQ(result, c.result);
    // The code is stored even when nothing is shown or the handler returns 0.
    EXPECT_EQ(Report.lastCode, c.code);
    EXPECT_EQ(EndStatuses, c.endStatus < 0 ? std::vector<int>{} : std::vector<int>{c.endStatus});
    ASSERT_EQ(ShownReports.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(DisplayActive, !c.displayRestored);
    if (c.shown) {
      const Shown& shown = ShownReports[0];
      EXPECT_EQ(shown.dialog,
                c.handler == Error ? vantor::ErrorReportDialog : vantor::WarningReportDialog);
      EXPECT_STREQ(shown.fields.caption,
                   c.handler == Error ? "Vantor II - ERROR" : "Vantor II - WARNING");
    }
    // ignoreAll only turns on, either from the case's starting state or from an Ignore all answer.
    EXPECT_EQ(Report.ignoreAll, c.ignoreAllBefore || c.answer == vantor::ReportIgnoreAllButton);
  }
}

TEST_F(ReportTest, IgnoreAllSilencesLaterWarningsOnly) {
  Answer = vantor::ReportIgnoreAllButton;
  EXPECT_EQ(EngineWarning("first", nullptr, IncorrectFile), IncorrectFile);
  DisplayActive = true;
  EXPECT_EQ(EngineWarning("second", nullptr, FileNotFound), 0);
  EXPECT_EQ(EngineWarning("third", nullptr, InternalFailure), 0);
  EXPECT_TRUE(DisplayActive);
  EXPECT_EQ(ShownReports.size(), 1u);
  // A silenced warning still stores its debug text.
  EXPECT_STREQ(Report.debugText, "third");  // texts are still stored

  // Errors do not heed ignoreAll: this one is shown and ends with status 7.
  EngineError(nullptr, nullptr, DirectXFailure);
  EXPECT_EQ(ShownReports.size(), 2u);
  EXPECT_EQ(EndStatuses, std::vector<int>{7});
}

TEST_F(ReportTest, FieldsShowTheCurrentTexts) {
  // Nothing written yet: both texts show "-".
  EngineWarning(nullptr, nullptr, FileNotFound);
  ASSERT_EQ(ShownReports.size(), 1u);
  EXPECT_STREQ(ShownReports[0].fields.description, "[1] File not found");
  EXPECT_STREQ(ShownReports[0].fields.debugText, "-");
  EXPECT_STREQ(ShownReports[0].fields.detailsText, "-");

  // A loader's activity text is shown by a later report that gives none.
  SetReportDebugText("Loading scene file '%s'", "scenes\\common.lws");
  EngineWarning(nullptr, "Check the file", IncorrectFile);
  EXPECT_STREQ(ShownReports[1].fields.debugText, "Loading scene file 'scenes\\common.lws'");
  EXPECT_STREQ(ShownReports[1].fields.detailsText, "Check the file");

  // An absent text keeps the previous one; an empty one replaces it.
  EngineWarning("", nullptr, IncorrectFile);
  EXPECT_STREQ(ShownReports[2].fields.debugText, "-");
  EXPECT_STREQ(ShownReports[2].fields.detailsText, "Check the file");

  // Bytes used is the count at the moment the dialog opens.
  void* block = EngineAlloc(1000);
  const std::string bytesUsed = std::to_string(EngineBytesInUse);
  EngineWarning(nullptr, nullptr, IncorrectFile);
  EngineFree(block);
  EXPECT_EQ(ShownReports[3].fields.bytesUsed, bytesUsed);
}

TEST_F(ReportTest, LongTextsAreCutAt255Characters) {
  const std::string name(400, 'n');
  SetReportDetailsText("Can't find image: '%s'!", name.c_str());
  EXPECT_EQ(std::string(Report.detailsText), ("Can't find image: '" + name).substr(0, 255));
  EngineError(name.c_str(), nullptr, InvalidStructure);
  EXPECT_EQ(std::string(Report.debugText), name.substr(0, 255));
  // Handing back the stored text as its own source leaves it unchanged, so copying into the report
  // copes with overlapping source and destination.
  EngineError(Report.debugText, nullptr, InvalidStructure);  // its own text given back
  EXPECT_EQ(std::string(Report.debugText), name.substr(0, 255));
}

// Until InitEngine, reports go to standard error and no display is given up;
// from then on the engine's dialogs show them.
TEST(ReportDialogsTest, InitEngineInstallsTheDialogPresenter) {
  // Saved and restored by hand since this test has no fixture to do it.
  const vantor::ReportPresenter savedPresenter = PresentReport;
  const vantor::DisplayLeaver savedLeaver = LeaveFullScreen;
  EXPECT_EQ(PresentReport, &vantor::ConsoleReportPresenter);
  EXPECT_NE(LeaveFullScreen, &RestoreDisplay);
  InitEngine();
  EXPECT_EQ(PresentReport, &vantor::DialogReportPresenter);
  EXPECT_EQ(LeaveFullScreen, &RestoreDisplay);
  PresentReport = savedPresenter;
  LeaveFullScreen = savedLeaver;
}

// Exit maps to 0, Ignore to 1, Ignore all to 1 while also setting ignoreAll, and any other id to
// -1 with no change to the report.
TEST_F(ReportTest, DialogButtons) {
  EXPECT_EQ(vantor::ReportDialogCommand(vantor::ReportExitButton), 0);
  EXPECT_EQ(vantor::ReportDialogCommand(vantor::ReportIgnoreButton), 1);
  EXPECT_FALSE(Report.ignoreAll);
  EXPECT_EQ(vantor::ReportDialogCommand(vantor::ReportDescriptionField), -1);
  EXPECT_FALSE(Report.ignoreAll);
  EXPECT_EQ(vantor::ReportDialogCommand(vantor::ReportIgnoreAllButton), 1);
  EXPECT_TRUE(Report.ignoreAll);
}

// The console presenter: the dialog's fields in order, and a warning's answer.
TEST_F(ReportTest, ConsoleReportWritesTheFieldsInDialogOrder) {
  // Fields in order: caption, description, debug text, details text, bytes used.
  vantor::ReportFields fields = {"Vantor II - WARNING", "[2] Incorrect file", "debug", "-", "42"};
  struct Case {
    vantor::ReportDialogId dialog;
    const char* answers;  // nullptr: nobody can answer
    int result;
    bool ignoreAll;
  };
  // Errors answer Exit (0) and read nothing; a warning with no input stream or empty input answers
  // Ignore (1); "i" ignores, "a" ignores and sets ignoreAll, "x" exits, and "what" followed by "X"
  // also ends in Exit.
  const Case cases[] = {
      {vantor::ErrorReportDialog, nullptr, 0, false},
      {vantor::ErrorReportDialog, "i\n", 0, false},
      {vantor::WarningReportDialog, nullptr, 1, false},
      {vantor::WarningReportDialog, "", 1, false},
      {vantor::WarningReportDialog, "i\n", 1, false},
      {vantor::WarningReportDialog, "a\n", 1, true},
      {vantor::WarningReportDialog, "x\n", 0, false},
      {vantor::WarningReportDialog, "what\nX\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers ? c.answers : "nobody");
    Report.ignoreAll = false;
    fields.caption =
        c.dialog == vantor::ErrorReportDialog ? "Vantor II - ERROR" : "Vantor II - WARNING";
    char written[512] = {};
    // One byte less than the buffer is handed to the stream so the last byte stays zero and the
    // output stays terminated.
    FILE* out = fmemopen(written, sizeof written - 1, "w");
    std::string answerText = c.answers ? c.answers : "";
    FILE* answers = c.answers ? fmemopen(answerText.data(), answerText.size() + 1, "r") : nullptr;
    EXPECT_EQ(vantor::WriteReport(c.dialog, fields, out, answers), c.result);
    fclose(out);
    if (answers) fclose(answers);
    EXPECT_EQ(Report.ignoreAll, c.ignoreAll);
    const std::string expected = std::string(fields.caption) +
                                 "\nDescription: [2] Incorrect file\nDebug string: debug\n"
                                 "Details: -\nBytes used: 42\n";
    // Only the prefix is compared, so whatever follows the fields for a warning does not matter.
    EXPECT_EQ(std::string(written).substr(0, expected.size()), expected);
  }
}

// With the offscreen video driver set, a warning is answered Ignore at once and ignoreAll stays
// off.
TEST_F(ReportTest, ConsolePresenterDoesNotWaitWhenHeadless) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const vantor::ReportFields fields = {"Vantor II - WARNING", "[1] File not found", "-", "-", "0"};
  EXPECT_EQ(vantor::ConsoleReportPresenter(vantor::WarningReportDialog, fields), 1);
  EXPECT_FALSE(Report.ignoreAll);
}

// EXPECT_EXIT runs the default ender in a child process: it writes the fields to standard error
// and exits with the error number, 2 for IncorrectFile.
TEST(ReportProcessTest, DefaultEndUsesTheErrorNumberAsExitStatus) {
  EXPECT_EXIT(EngineError("Loading object file 'box.lwo'", nullptr, IncorrectFile),
              ::testing::ExitedWithCode(2),
              "Vantor II - ERROR\nDescription: \\[2\\] Incorrect file\n"
              "Debug string: Loading object file 'box.lwo'\nDetails: -\nBytes used: [0-9]+\n");
}

// Each coordinate is (client size minus dialog size) / 2 with C++ integer division: (641-200)/2
// gives 220, and a dialog larger than the client goes negative, (100-103)/2 giving -1 and
// (100-105)/2 giving -2.
TEST(CenterDialogTest, HalvesTheDifferenceTowardZero) {
  struct Case {
    RECT client, dialog;
    vantor::DialogPosition expected;
  };
  const Case cases[] = {
      {{0, 0, 640, 480}, {100, 100, 300, 250}, {220, 165}},
      {{0, 0, 641, 481}, {0, 0, 200, 150}, {220, 165}},
      {{0, 0, 1920, 1080}, {-50, 30, 250, 230}, {810, 440}},  // the dialog's place does not matter
      {{0, 0, 100, 100}, {0, 0, 103, 105}, {-1, -2}},         // larger than the client
      {{0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0}},
  };
  for (const Case& c : cases) {
    const vantor::DialogPosition at = vantor::CenterDialogPosition(c.client, c.dialog);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

}  // namespace
