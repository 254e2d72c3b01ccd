#pragma once
// Test helper: lets the default report handlers run as they do in the show,
// but shows no dialog and turns the end of the process into an exception, so
// a test can check the exit status and what the dialog would have shown.
// A warning's dialog answers `warningAnswer` (1 Ignore, 0 Exit program).
#include <cstring>

#include "engine/core/report.h"
#include "engine/core/report_presenter.h"
#include "platform/os/window.h"

struct ProcessEnded {
  int status;
};

struct ProcessEndCatcher {
  static inline ProcessEndCatcher* active = nullptr;
  int dialogs = 0;
  vantor::ReportDialogId dialog{};
  vantor::ReportFields fields{};
  int warningAnswer = 1;
  vantor::ReportPresenter savedPresenter;
  vantor::ProcessEnder savedEnder;

  ProcessEndCatcher() : savedPresenter(PresentReport), savedEnder(EndProcess) {
    active = this;
    PresentReport = &Present;
    EndProcess = &End;
    Report.debugText[0] = Report.detailsText[0] = '\0';
  }
  ~ProcessEndCatcher() {
    PresentReport = savedPresenter;
    EndProcess = savedEnder;
    active = nullptr;
  }
  ProcessEndCatcher(const ProcessEndCatcher&) = delete;
  ProcessEndCatcher& operator=(const ProcessEndCatcher&) = delete;

  static int Present(vantor::ReportDialogId dialog, const vantor::ReportFields& fields) {
    ++active->dialogs;
    active->dialog = dialog;
    active->fields = fields;
    return dialog == vantor::WarningReportDialog ? active->warningAnswer : 0;
  }
  // The windows the ended process left go as they would with it.
  [[noreturn]] static void End(int status) {
    OsDestroyAllWindows();
    throw ProcessEnded{status};
  }
};
