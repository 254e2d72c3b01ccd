#include "engine/core/report.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/report_presenter.h"

ReportState Report = {};

ReportHandler ReportHandlers[2] = {DefaultErrorHandler, DefaultWarningHandler};

namespace {

// Entry n describes code -n.
const char* const kDescriptions[] = {
    nullptr,
    "File not found",
    "Incorrect file",
    "Not enough memory",
    "Feature not supported",
    "Internal structures overflow",
    "Invalid internal structure",
    "DirectX failure",
};
constexpr int64_t kLastDescribed = 7;

// A failure ends the process with its number; UserQuit's is 256.
int ExitStatusOf(int32_t code) {
  return static_cast<int>(-int64_t{code});
}

void StoreText(char* text, const char* replacement) {
  if (replacement != nullptr && replacement != text)
    snprintf(text, kReportTextSize, "%s", replacement);
}

}  // namespace

void FormatReportDescription(int32_t code, char* out, int outSize) {
  const int64_t number = -int64_t{code};
  // Only 1..7 have a table entry; any other number (a positive code too) is an internal error.
  if (number >= 1 && number <= kLastDescribed)
    snprintf(out, outSize, "[%lld] %s", static_cast<long long>(number), kDescriptions[number]);
  else
    snprintf(out, outSize, "[%lld] Internal error", static_cast<long long>(number));
}

int DefaultErrorHandler(int32_t code) {
  Report.lastCode = code;
  if (code == NoError) return 0;
  if (code == UserQuit) {
    EndProcess(ExitStatusOf(UserQuit));
    return code;
  }
  LeaveFullScreen();
  vantor::ReportFields fields;
  vantor::FillReportFields(vantor::ErrorReportDialog, &fields);
  PresentReport(vantor::ErrorReportDialog, fields);
  EndProcess(ExitStatusOf(code));
  return code;
}

int DefaultWarningHandler(int32_t code) {
  Report.lastCode = code;
  if (code == NoError || Report.ignoreAll) return 0;
  if (code == UserQuit) {
    EndProcess(ExitStatusOf(UserQuit));
    return code;
  }
  // Full screen here is a desktop-sized window the dialog can sit over, so the
  // display stays up while the user decides: after Ignore the caller goes on
  // drawing with the device it had. Only Exit program gives the display up.
  vantor::ReportFields fields;
  vantor::FillReportFields(vantor::WarningReportDialog, &fields);
  if (PresentReport(vantor::WarningReportDialog, fields) != 0) return code;
  LeaveFullScreen();
  EndProcess(ExitStatusOf(code));
  return code;
}

int EngineError(const char* debugText, const char* detailsText, int32_t code) {
  StoreText(Report.debugText, debugText);
  StoreText(Report.detailsText, detailsText);
  return ReportHandlers[0](code);
}

int EngineWarning(const char* debugText, const char* detailsText, int32_t code) {
  StoreText(Report.debugText, debugText);
  StoreText(Report.detailsText, detailsText);
  return ReportHandlers[1](code);
}

void SetReportDebugText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(Report.debugText, kReportTextSize, format, arguments);
  va_end(arguments);
}

void SetReportDetailsText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(Report.detailsText, kReportTextSize, format, arguments);
  va_end(arguments);
}
