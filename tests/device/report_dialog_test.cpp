// The report dialogs' procedure and the wait window's, driven headless.
#include "engine/dialogs/report_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/dialogs/wait_dialog.h"
#include "platform/ui/dialog_input.h"

namespace {

std::string Text(HWND dialog, int id) {
  char text[300] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

class ReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Report = {};
    MainWindow = OsCreateTestWindow(32, 32);
    ASSERT_NE(MainWindow, nullptr);
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    if (OsIsWindow(MainWindow)) DestroyWindow(MainWindow);
    MainWindow = nullptr;
    Report = {};
  }
  HWND Open(vantor::ReportDialogId which, const vantor::ReportFields* fields) {
    dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(which), MainWindow, ReportDialogProc,
                                 reinterpret_cast<LPARAM>(fields));
    return dialog_;
  }
  HWND dialog_ = nullptr;
};

TEST_F(ReportDialogTest, FieldsShowTheReport) {
  Report.lastCode = NotEnoughMemory;
  SetReportDebugText("Loading object file '%s'", "objects\\ship.lwo");
  vantor::ReportFields fields;
  vantor::FillReportFields(vantor::ErrorReportDialog, &fields);
  HWND dialog = Open(vantor::ErrorReportDialog, &fields);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, vantor::ReportDescriptionField), "[3] Not enough memory");
  EXPECT_EQ(Text(dialog, vantor::ReportDebugField), "Loading object file 'objects\\ship.lwo'");
  EXPECT_EQ(Text(dialog, vantor::ReportDetailsField), "-");
  EXPECT_EQ(Text(dialog, vantor::ReportBytesUsedField), fields.bytesUsed);
  char caption[64];
  GetWindowTextA(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Vantor II - ERROR");
}

TEST_F(ReportDialogTest, WithoutFieldsItReadsTheReportState) {
  Report.lastCode = -8;
  HWND dialog = Open(vantor::WarningReportDialog, nullptr);
  EXPECT_EQ(Text(dialog, vantor::ReportDescriptionField), "[8] Internal error");
  EXPECT_EQ(Text(dialog, vantor::ReportDebugField), "-");
  EXPECT_EQ(Text(dialog, vantor::ReportDetailsField), "-");
}

TEST_F(ReportDialogTest, DialogIsCentredOnTheDesktop) {
  HWND dialog = Open(vantor::ErrorReportDialog, nullptr);
  RECT desktop{}, rect{};
  GetClientRect(GetDesktopWindow(), &desktop);
  GetWindowRect(dialog, &rect);
  EXPECT_EQ(rect.left, (desktop.right - (rect.right - rect.left)) / 2);
  EXPECT_EQ(rect.top, (desktop.bottom - (rect.bottom - rect.top)) / 2);
}

TEST_F(ReportDialogTest, ButtonsEndTheDialogAsTheReportPathSays) {
  struct Case {
    int button;
    INT_PTR result;
    bool ignoreAll;
    bool mainWindowGone;
  };
  const Case cases[] = {
      {vantor::ReportExitButton, 0, false, true},
      {vantor::ReportIgnoreButton, 1, false, false},
      {vantor::ReportIgnoreAllButton, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TearDown();
    SetUp();
    HWND dialog = Open(vantor::WarningReportDialog, nullptr);
    ASSERT_TRUE(DialogClickControl(dialog, c.button));
    INT_PTR result = -1;
    ASSERT_TRUE(DialogHasEnded(dialog, &result));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Report.ignoreAll, c.ignoreAll);
    EXPECT_EQ(!OsIsWindow(MainWindow), c.mainWindowGone);
  }
}

TEST_F(ReportDialogTest, EverythingElseIsLeftUnhandled) {
  HWND dialog = Open(vantor::ErrorReportDialog, nullptr);
  // A command with no control, an unknown control, the close box and Esc.
  EXPECT_FALSE(
      ReportDialogProc(dialog, WM_COMMAND, MAKEWPARAM(vantor::ReportExitButton, BN_CLICKED), 0));
  EXPECT_FALSE(ReportDialogProc(dialog, WM_COMMAND, MAKEWPARAM(4242, BN_CLICKED),
                                reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1011))));
  EXPECT_FALSE(ReportDialogProc(dialog, WM_CLOSE, 0, 0));
  DialogPressKey(dialog, DialogKey::Escape, false);
  EXPECT_FALSE(DialogHasEnded(dialog, nullptr));
  EXPECT_TRUE(OsIsWindow(MainWindow));
  // Enter presses the default button, Exit program.
  DialogPressKey(dialog, DialogKey::Enter, false);
  INT_PTR result = -1;
  EXPECT_TRUE(DialogHasEnded(dialog, &result));
  EXPECT_EQ(result, 0);
}

TEST_F(ReportDialogTest, HeadlessThePresenterAnswersAsTheConsoleDoes) {
  vantor::ReportFields fields;
  Report.lastCode = IncorrectFile;
  vantor::FillReportFields(vantor::WarningReportDialog, &fields);
  EXPECT_EQ(vantor::DialogReportPresenter(vantor::WarningReportDialog, fields), 1);  // Ignore
  EXPECT_TRUE(OsIsWindow(MainWindow));
  EXPECT_EQ(vantor::DialogReportPresenter(vantor::ErrorReportDialog, fields), 0);  // Exit program
  EXPECT_FALSE(OsIsWindow(MainWindow));
}

TEST(WaitDialog, ShowsPleaseWaitCentredAndTakesNewTexts) {
  HWND wait = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(116), nullptr, WaitDialogProc, 0);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(Text(wait, 1027), "Please wait...");
  ASSERT_NE(GetDlgItem(wait, 1039), nullptr);  // the icon
  RECT desktop{}, rect{};
  GetClientRect(GetDesktopWindow(), &desktop);
  GetWindowRect(wait, &rect);
  EXPECT_EQ(rect.left, (desktop.right - (rect.right - rect.left)) / 2);
  EXPECT_EQ(rect.top, (desktop.bottom - (rect.bottom - rect.top)) / 2);
  EXPECT_TRUE(SetWindowTextA(GetDlgItem(wait, 1027), "Initializing 3D engine..."));
  EXPECT_EQ(Text(wait, 1027), "Initializing 3D engine...");
  EXPECT_FALSE(WaitDialogProc(wait, WM_CLOSE, 0, 0));
  EXPECT_TRUE(DestroyWindow(wait));
}

}  // namespace
