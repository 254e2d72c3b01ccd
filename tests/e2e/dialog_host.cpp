// dialog-host: shows one of the program's dialogs the way the show does, for
// the tests that drive them under a display and for the screenshots.
//
//   dialog-host setup                 the setup dialog; prints RunSetupDialog's
//                                     result and the chosen mode; exits 0 after
//                                     OK, 1 otherwise (UserQuit)
//   dialog-host advanced              the advanced options; prints the result
//   dialog-host error                 an engine error (NotEnoughMemory): the error
//                                     dialog, then the handler's exit status
//   dialog-host warning               an engine warning (IncorrectFile): prints
//                                     the answer when the user goes on
//   dialog-host wait SECONDS          the wait window for SECONDS, with its text
//                                     replaced half way, no message loop
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "engine/dialogs/report_dialog.h"
#include "engine/dialogs/setup_dialog.h"
#include "engine/dialogs/wait_dialog.h"
#include "engine/engine_init.h"

namespace {

int Usage() {
  fputs("usage: dialog-host setup|advanced|error|warning|wait SECONDS\n", stderr);
  return 2;
}

void MakeMainWindow() {
  MainWindow = OsCreateWindow("dialog-host", 0, 0, 64, 64, OS_WINDOW_HIDDEN);
  if (!MainWindow) {
    fprintf(stderr, "dialog-host: no window: %s\n", OsLastError());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const char* what = argv[1];
  MakeMainWindow();
  vantor::InstallReportDialogs();  // reports in the engine's dialogs, as after InitEngine
  if (std::strcmp(what, "setup") == 0) {
    InitEngine();
    const int result = RunSetupDialog(SetupDialog);
    const RenderSettingsRecord& s = RenderSettings;
    printf("RunSetupDialog: %d\nmode: %u x %u x %u\n", result, s.ModeWidth, s.ModeHeight,
           s.ModeBpp);
    return result == 0 ? 0 : 1;
  }
  if (std::strcmp(what, "advanced") == 0) {
    InitEngine();
    EnumerateDevices(DriverTable[0].guidRef, false);
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(AdvancedDialog), MainWindow,
                                           AdvancedDialogProc, 0);
    printf("AdvancedDialog: %ld\nFilterMethod: %u\n", static_cast<long>(result),
           RenderSettings.FilterMethod);
    return 0;
  }
  if (std::strcmp(what, "error") == 0) {
    EngineError("Loading object file 'objects\\ship.lwo'",
                "The file ends inside its point list (12 of 480 points read)", NotEnoughMemory);
    return 0;  // not reached: the handler ends the process
  }
  if (std::strcmp(what, "warning") == 0) {
    const int answer = EngineWarning("Loading scene file 'scenes\\tunnel.lws'",
                                     "Unknown keyword 'ShadowType' ignored", IncorrectFile);
    printf("EngineWarning: %d\n", answer);
    return 0;
  }
  if (std::strcmp(what, "wait") == 0 && argc > 2) {
    const int ms = static_cast<int>(std::atof(argv[2]) * 1000);
    HWND wait = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(116), MainWindow, WaitDialogProc, 0);
    if (!wait) return 2;
    SDL_Delay(ms / 2);
    SetWindowTextA(GetDlgItem(wait, 1027), "Initializing 3D engine...");
    SDL_Delay(ms - ms / 2);
    DestroyWindow(wait);
    return 0;
  }
  return Usage();
}
