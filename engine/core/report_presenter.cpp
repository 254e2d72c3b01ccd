/*
 * Holds the replaceable report hooks and the console presenter. FillReportFields takes a snapshot
 * of ReportState and the byte count. A presenter shows that snapshot and passes the chosen button
 * to ReportDialogCommand, whose answer becomes the presenter's result. WriteReport prints the
 * fields and, for a warning, keeps asking until it gets an answer it knows. ConsoleReportPresenter
 * hands it standard input only when someone can actually reply.
 */
#include "engine/core/report_presenter.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/app_window.h"
#include "engine/core/memory.h"
#include "engine/core/report.h"

// Constant-initialised, so they hold before any static initialiser can report.
vantor::ReportPresenter PresentReport = vantor::ConsoleReportPresenter;
// The default leaver does nothing, because the console has no display to give up.
vantor::DisplayLeaver LeaveFullScreen = [] {};
vantor::ProcessEnder EndProcess = [](int status) { std::exit(status); };

namespace vantor {

namespace {

void ShowText(char* field, const char* text) {
  // An empty text shows as "-". snprintf truncates to 255 characters.
  snprintf(field, kReportTextSize, "%s", text[0] != '\0' ? text : "-");
}

}  // namespace

void FillReportFields(ReportDialogId dialog, ReportFields* fields) {
  // Any dialog other than the error dialog gets the warning caption.
  fields->caption = dialog == ErrorReportDialog ? "Vantor II - ERROR" : "Vantor II - WARNING";
  FormatReportDescription(Report.lastCode, fields->description, sizeof fields->description);
  ShowText(fields->debugText, Report.debugText);
  ShowText(fields->detailsText, Report.detailsText);
  // The count is read when the fields are filled, so it shows the blocks held at the moment the
  // dialog opens.
  snprintf(fields->bytesUsed, sizeof fields->bytesUsed, "%lu",
           static_cast<unsigned long>(EngineBytesInUse));
}

int ReportDialogCommand(int control) {
  switch (control) {
    case ReportExitButton:
      // The application's window procedure sees its destroy message before the process ends.
      DestroyWindow(MainWindow);
      // 0 tells DefaultWarningHandler to leave full screen and end the process.
      return 0;
    case ReportIgnoreButton:
      return 1;
    case ReportIgnoreAllButton:
      // From now on DefaultWarningHandler returns 0 at once, without showing anything.
      Report.ignoreAll = true;
      return 1;
    default:
      return -1;
  }
}

int WriteReport(ReportDialogId dialog, const ReportFields& fields, FILE* out, FILE* answers) {
  fprintf(out, "%s\nDescription: %s\nDebug string: %s\nDetails: %s\nBytes used: %s\n",
          fields.caption, fields.description, fields.debugText, fields.detailsText,
          fields.bytesUsed);
  // The error dialog has only Exit program, so nothing is asked and MainWindow is destroyed.
  if (dialog == ErrorReportDialog) return ReportDialogCommand(ReportExitButton);

  for (;;) {
    // A null stream, including one that has just reached end of input, takes Ignore, so the loop
    // never waits on closed input.
    if (answers == nullptr) return ReportDialogCommand(ReportIgnoreButton);
    fputs("[i]gnore, ignore [a]ll or e[x]it program? ", out);
    fflush(out);
    char line[32];
    // Only the first character decides, so "all" means Ignore all. An empty or unknown line asks
    // the question again.
    if (fgets(line, sizeof line, answers) == nullptr)
      answers = nullptr;
    else if (line[0] == 'i' || line[0] == 'I')
      return ReportDialogCommand(ReportIgnoreButton);
    else if (line[0] == 'a' || line[0] == 'A')
      return ReportDialogCommand(ReportIgnoreAllButton);
    else if (line[0] == 'x' || line[0] == 'X')
      return ReportDialogCommand(ReportExitButton);
  }
}

// Someone can answer only at a terminal with a display: test runs keep a
// terminal's standard input but are headless, and must not wait.
int ConsoleReportPresenter(ReportDialogId dialog, const ReportFields& fields) {
  const bool canAnswer = isatty(STDIN_FILENO) && !OsIsHeadless();
  return WriteReport(dialog, fields, stderr, canAnswer ? stdin : nullptr);
}

}  // namespace vantor
