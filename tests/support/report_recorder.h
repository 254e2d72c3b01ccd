#pragma once
// Test helper: while alive, takes over both report handlers, records every
// report (code and the two texts) and returns to the caller, as a handler
// that lets the engine go on would.

#include <cstdint>
#include <cstring>

#include "engine/core/report.h"

struct ReportRecorder {
  static inline ReportRecorder* active = nullptr;
  int count = 0;
  int32_t code = 0;
  char debug[kReportTextSize] = {};
  char details[kReportTextSize] = {};
  ReportHandler saved[2];

  ReportRecorder() {
    saved[0] = ReportHandlers[0];
    saved[1] = ReportHandlers[1];
    ReportHandlers[0] = ReportHandlers[1] = &Record;
    Report.debugText[0] = Report.detailsText[0] = '\0';
    active = this;
  }
  ~ReportRecorder() {
    ReportHandlers[0] = saved[0];
    ReportHandlers[1] = saved[1];
    active = nullptr;
  }
  ReportRecorder(const ReportRecorder&) = delete;
  ReportRecorder& operator=(const ReportRecorder&) = delete;

  static int Record(int32_t code) {
    ReportRecorder* self = active;
    ++self->count;
    self->code = code;
    std::memcpy(self->debug, Report.debugText, kReportTextSize);
    std::memcpy(self->details, Report.detailsText, kReportTextSize);
    return 1;
  }
};
