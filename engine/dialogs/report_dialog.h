#pragma once
// The report dialogs 105 and 118: the presenter engine/core's report path
// uses once InitEngine has installed it (engine/core/report_presenter.h).
//
// Threads: the engine's one thread only.

#include "engine/core/report_presenter.h"
#include "platform/ui/dialogs.h"

namespace vantor {

// Where a display exists, shows `dialog` with DialogBoxParamA and
// ReportDialogProc (the error owned by MainWindow, the warning by no window)
// and answers its result; elsewhere, and when the dialog cannot be made,
// answers as ConsoleReportPresenter does.
int DialogReportPresenter(ReportDialogId dialog, const ReportFields& fields);

// Sets PresentReport to DialogReportPresenter and LeaveFullScreen to
// RestoreDisplay. InitEngine calls it first.
void InstallReportDialogs();

}  // namespace vantor

// The procedure of both report dialogs. WM_INITDIALOG centres the dialog on
// the desktop and fills fields 1011 to 1014 from the ReportFields its lParam
// points at (from ReportState now when null). A command from a control is
// passed to ReportDialogCommand, whose answer ends the dialog; anything else
// is left unhandled (FALSE), the close box included.
INT_PTR ReportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
