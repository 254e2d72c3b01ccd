/*
 * Points the engine's file reading at a scene source, which is either a directory or an archive,
 * and sends the engine's reports to standard error. OpenSceneSource changes the working directory
 * or mounts the archive. InstallToolReportHandlers then puts ToolErrorHandler and
 * ToolWarningHandler in the first two report slots; both print through PrintReport.
 */
#include "tools/vantor-scene/scene_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/archive/archive.h"
#include "engine/core/report.h"
#include "tools/cli/exit_status.h"

namespace {

// A scene name as a path below the source folder: backslashes are separators.
std::string LooseScenePath(std::string name) {
  // "scenes\common.lws" becomes "scenes/common.lws".
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

void PrintReport(const char* heading, int32_t code) {
  char description[128];
  FormatReportDescription(code, description, sizeof description);
  fprintf(stderr, "vantor-scene: %s\n", heading);
  // The report's number as its description shows it: "[1] File not found" is 1.
  fprintf(stderr, "  code:        %d\n", code < 0 ? -code : code);
  fprintf(stderr, "  description: %s\n", description);
  fprintf(stderr, "  debug:       %s\n", Report.debugText[0] != '\0' ? Report.debugText : "-");
  fprintf(stderr, "  details:     %s\n", Report.detailsText[0] != '\0' ? Report.detailsText : "-");
}

int ToolErrorHandler(int32_t code) {
  // The code is stored even when it is 0; a 0 code prints nothing and returns 0.
  Report.lastCode = code;
  if (code == 0) return 0;
  PrintReport("error", code);
  // Ends the process with the status mapped from the code, so a nonzero error never returns to the
  // engine.
  exit(EngineReportStatus(code));
}

int ToolWarningHandler(int32_t code) {
  Report.lastCode = code;
  if (code == 0) return 0;
  PrintReport("warning (loading goes on)", code);
  // Answers the code itself and lets loading go on.
  return code;
}

}  // namespace

bool OpenSceneSource(const char* source, const char* scene) {
  std::error_code error;
  if (std::filesystem::is_directory(source, error)) {
    if (chdir(source) != 0) {
      fprintf(stderr, "vantor-scene: cannot enter directory '%s': %s\n", source, strerror(errno));
      return false;
    }
    // A loose scene that names a folder would read as "file not found".
    const std::string path = LooseScenePath(scene);
    // Checked after the change of directory, so the scene path is read relative to the source
    // folder.
    if (std::filesystem::is_directory(path, error)) {
      fprintf(stderr, "vantor-scene: cannot read '%s/%s': %s\n", source, path.c_str(),
              strerror(EISDIR));
      return false;
    }
    return true;
  }
  // A mount that answers anything but 1 prints the archive reader's own account of the fault.
  if (ArchiveMount(source) == 1) return true;
  fprintf(stderr, "vantor-scene: %s\n", ArchiveFaultText(source).c_str());
  return false;
}

void InstallToolReportHandlers() {
  ReportHandlers[0] = ToolErrorHandler;
  ReportHandlers[1] = ToolWarningHandler;
}
