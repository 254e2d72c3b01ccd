#include "tools/vantor-scene/scene_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/archive/archive.h"
#include "engine/core/report.h"
#include "tools/cli/exit_status.h"

namespace {

void PrintReport(const char* heading, int32_t code) {
  char description[128];
  FormatReportDescription(code, description, sizeof description);
  fprintf(stderr, "vantor-scene: %s\n", heading);
  fprintf(stderr, "  code:        %d\n", code);
  fprintf(stderr, "  description: %s\n", description);
  fprintf(stderr, "  debug:       %s\n", Report.debugText[0] != '\0' ? Report.debugText : "-");
  fprintf(stderr, "  details:     %s\n", Report.detailsText[0] != '\0' ? Report.detailsText : "-");
}

int ToolErrorHandler(int32_t code) {
  Report.lastCode = code;
  if (code == 0) return 0;
  PrintReport("error", code);
  exit(EngineReportStatus(code));
}

int ToolWarningHandler(int32_t code) {
  Report.lastCode = code;
  if (code == 0) return 0;
  PrintReport("warning (loading goes on)", code);
  return code;
}

}  // namespace

bool OpenSceneSource(const char* source) {
  std::error_code error;
  if (std::filesystem::is_directory(source, error)) {
    if (chdir(source) == 0) return true;
    fprintf(stderr, "vantor-scene: cannot enter directory '%s': %s\n", source, strerror(errno));
    return false;
  }
  if (FILE* probe = fopen(source, "rb")) {
    fclose(probe);
  } else {
    fprintf(stderr, "vantor-scene: cannot open '%s': %s\n", source, strerror(errno));
    return false;
  }
  if (ArchiveMount(source) == 1) return true;
  fprintf(stderr, "vantor-scene: '%s' is neither a directory nor a usable .alf archive\n", source);
  return false;
}

void InstallToolReportHandlers() {
  ReportHandlers[0] = ToolErrorHandler;
  ReportHandlers[1] = ToolWarningHandler;
}
