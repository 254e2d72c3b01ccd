#pragma once
// The one reporting path for engine failures and warnings.
//
// A report carries a code (which selects a description) and two texts kept
// in ReportState: the debug text, which doubles as the current-activity text
// that loaders write before they start, and the details text. An error ends
// the process after its dialog; a warning lets the user go on.
//
// Threads: the engine's one thread only.

#include <cstdint>

enum ErrorCode : int32_t {
  NoError = 0,
  FileNotFound = -1,
  IncorrectFile = -2,
  NotEnoughMemory = -3,
  FeatureNotSupported = -4,
  StructuresOverflow = -5,
  InvalidStructure = -6,
  DirectXFailure = -7,
  InternalFailure = -255,
  UserQuit = -256,
};

constexpr int kReportTextSize = 256;

struct ReportState {
  char debugText[kReportTextSize];    // shown under "Debug string:"
  char detailsText[kReportTextSize];  // shown under "Details:"
  int32_t lastCode;                   // the code of the report being shown
  bool ignoreAll;                     // set by "Ignore all"; warnings are quiet from then on
};
extern ReportState Report;

// Entry 0 handles errors, entry 1 warnings. Both start as the defaults.
using ReportHandler = int (*)(int32_t code);
extern ReportHandler ReportHandlers[2];

int DefaultErrorHandler(int32_t code);
int DefaultWarningHandler(int32_t code);

// Each text, when not null, replaces the one in ReportState; then the handler
// runs. With the default handler EngineError returns only for code 0.
int EngineError(const char* debugText, const char* detailsText, int32_t code);
int EngineWarning(const char* debugText, const char* detailsText, int32_t code);

// printf-style writers into the report texts, truncating safely at 255 characters.
void SetReportDebugText(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetReportDetailsText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "[3] Not enough memory", "[255] Internal error": the description line for a code.
void FormatReportDescription(int32_t code, char* out, int outSize);
