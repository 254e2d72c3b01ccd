#pragma once
// The report path's presenter interface: what the default handlers of
// report.h ask of the side that owns the screen, and how the process ends.
//
// The handlers fill a ReportFields from ReportState when a dialog opens and
// hand it to PresentReport; before an error's dialog (and before the end after
// a warning) they call LeaveFullScreen. They start as ConsoleReportPresenter
// (standard error) and a leaver with nothing to give up, so engine/core links
// and reports on its own; InitEngine puts the engine's dialogs in their place
// (vantor::InstallReportDialogs: dialogs 105 and 118 where a display exists,
// and RestoreDisplay), and InitDisplay sets RestoreDisplay as the leaver
// where InitEngine did not run. EndProcess starts as std::exit.
//
// Replacing them: a host program or a test may set PresentReport, EndProcess
// and LeaveFullScreen at any time on the engine's thread, between reports
// (tests answer dialogs and catch the process end this way); whoever replaces
// one puts the previous value back when done.
//
// Threads: the engine's one thread only.

#include <cstdio>

#include "platform/os/window.h"

namespace vantor {

// The report dialogs and their controls.
enum ReportDialogId : int { ErrorReportDialog = 105, WarningReportDialog = 118 };
enum ReportControlId : int {
  ReportExitButton = 8,  // "Exit program"; the only button of the error dialog
  ReportDescriptionField = 1011,
  ReportDebugField = 1012,
  ReportDetailsField = 1013,
  ReportBytesUsedField = 1014,
  ReportIgnoreButton = 1029,
  ReportIgnoreAllButton = 1030,
};

// What a report dialog shows, in its order from top to bottom.
struct ReportFields {
  const char* caption;    // "Vantor II - ERROR" or "Vantor II - WARNING"
  char description[48];   // "[3] Not enough memory", "[255] Internal error"
  char debugText[256];    // the report's debug text, "-" when empty
  char detailsText[256];  // the report's details text, "-" when empty
  char bytesUsed[16];     // EngineBytesInUse as a plain unsigned decimal
};

// Fills `fields` for `dialog` from ReportState's last code and texts and from
// EngineBytesInUse at this moment, as the dialog does when it opens.
void FillReportFields(ReportDialogId dialog, ReportFields* fields);

// What a button of a report dialog does. Exit program destroys MainWindow
// (when there is one) and answers 0, Ignore answers 1,
// Ignore all sets ReportState's ignore-all flag and answers 1; the answer is
// the dialog's end result. Any other control answers -1: not handled, the
// dialog stays up.
int ReportDialogCommand(int control);

// Shows `dialog` modally and answers its end result (0 Exit program, 1 Ignore
// or Ignore all), having passed the button chosen to ReportDialogCommand.
using ReportPresenter = int (*)(ReportDialogId dialog, const ReportFields& fields);

// Gives the display up so a report can be seen; safe in any state.
using DisplayLeaver = void (*)();

// Writes the caption and the fields to standard error, one line each. The
// error dialog answers Exit program. A warning asks on the terminal when
// standard input is one and a display exists; when no one can answer (no
// terminal, or headless as in tests) it takes Ignore.
int ConsoleReportPresenter(ReportDialogId dialog, const ReportFields& fields);

// The same with its streams given: the report goes to `out`, and a warning's
// answer is read from `answers` ("i", "a" or "x"), or taken as Ignore when
// `answers` is null or ends.
int WriteReport(ReportDialogId dialog, const ReportFields& fields, FILE* out, FILE* answers);

// Ends the process with `status` (std::exit by default). A replacement may
// return; the handler that called it then returns its code.
using ProcessEnder = void (*)(int status);

}  // namespace vantor

// The seams themselves (see the top of this header).
extern vantor::ReportPresenter PresentReport;  // ConsoleReportPresenter until InitEngine
extern vantor::DisplayLeaver LeaveFullScreen;  // nothing to leave until InitEngine or InitDisplay
extern vantor::ProcessEnder EndProcess;        // std::exit
