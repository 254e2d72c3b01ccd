/*
 * Shows the error and warning reports as modal dialogs and installs that presenter into the core's
 * report path. DialogReportPresenter passes the fields to ReportDialogProc through lParam, and the
 * procedure fills the four text controls. ReportDialogCommand turns a control's command into the
 * dialog's result. With no display, or when the dialog cannot be created, the console presenter
 * answers instead.
 */
#include "engine/dialogs/report_dialog.h"

#include "engine/device/display.h"
#include "engine/dialogs/center_dialog.h"

INT_PTR ReportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    vantor::ReportFields now;
    const vantor::ReportFields* fields = reinterpret_cast<const vantor::ReportFields*>(lParam);
    // With a null lParam the fields are taken now, into a local that lives through the fills
    // below.
    if (fields == nullptr) {
      vantor::FillReportFields(vantor::ErrorReportDialog, &now);
      fields = &now;
    }
    CenterDialog(dialog, true);
    SetDlgItemTextA(dialog, vantor::ReportDescriptionField, fields->description);
    SetDlgItemTextA(dialog, vantor::ReportDebugField, fields->debugText);
    SetDlgItemTextA(dialog, vantor::ReportDetailsField, fields->detailsText);
    SetDlgItemTextA(dialog, vantor::ReportBytesUsedField, fields->bytesUsed);
    return TRUE;
  }
  if (message == WM_COMMAND && lParam != 0) {
    const int result = vantor::ReportDialogCommand(LOWORD(wParam));
    // A negative answer means the command does not end the dialog.
    if (result < 0) return FALSE;
    EndDialog(dialog, result);
    return TRUE;
  }
  return FALSE;
}

namespace vantor {

int DialogReportPresenter(ReportDialogId dialog, const ReportFields& fields) {
  if (UiHasDisplay()) {
    // Only the error dialog is owned by MainWindow; the warning has no owner.
    HWND owner = dialog == ErrorReportDialog ? MainWindow : nullptr;
    const INT_PTR result =
        DialogBoxParamA(static_cast<HINSTANCE>(ModuleInstance), MAKEINTRESOURCEA(dialog), owner,
                        ReportDialogProc, reinterpret_cast<LPARAM>(&fields));
    // -1 means the dialog could not be created, so the console presenter answers instead.
    if (result != -1) return static_cast<int>(result);
  }
  return ConsoleReportPresenter(dialog, fields);
}

void InstallReportDialogs() {
  PresentReport = DialogReportPresenter;
  LeaveFullScreen = RestoreDisplay;
}

}  // namespace vantor
