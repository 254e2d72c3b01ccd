// zorvenia: the demo. Reads --help, --version, --windowed, --no-setup,
// --from and --list-parts (demo/command_line.h); without options it plays
// the show as it always has. Zorvenia.alf is found beside the executable.
// Exit statuses: README.md.
#include <cstdio>

#include "demo/command_line.h"
#include "demo/part_table.h"
#include "demo/runtime/runtime.h"
#include "demo/show/show_script.h"
#include "engine/archive/archive.h"
#include "engine/engine_exports.h"
#include "platform/os/window.h"

namespace {

// --list-parts: the table, its times from the modules of the first archive
// that mounts (none: "?" for the times).
int ListParts() {
  for (const std::string& place : ShowArchivePlaces())
    if (Engine.archive.ArchiveMount(place.c_str())) break;
  std::fputs(FormatPartList(ArchiveReadWhole(kFirstMusic), ArchiveReadWhole(kSecondMusic)).c_str(),
             stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ShowCommandLine line;
  if (const int status = ReadShowCommandLine(argc, argv, &line); status >= 0) return status;
  if (line.listParts) return ListParts();
  // Tie every window to the desktop entry, whatever this file is called.
  OsSetApplicationId("zorvenia");
  DemoOptions options;
  options.buildTimeline = &BuildShowTimeline;
  options.runSetupDialog = !line.noSetup;
  options.windowed = line.windowed;
  if (line.fromOrder >= 0) options.startOrder = line.fromOrder;
  return RunDemo(options);
}
