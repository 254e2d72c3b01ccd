#pragma once
// The rendering setup dialog (resource 119) and its advanced options (115).
//
// RunSetupDialog is the one entry point: the application calls it once,
// after InitEngine and before the first scene loads. The dialog loads the
// stored settings, lists the tables of enumeration.h (a list position is the
// table index), preselects what the settings name where the hardware offers
// it, writes every change straight into RenderSettings, and on OK stores the
// selections and saves the settings when "Save settings in system registry"
// is ticked. Exit and the close box give UserQuit; settings changed before
// stay changed.
//
// Threads: the engine's one thread; the dialogs run their own modal loops.

#include "platform/ui/dialogs.h"

enum SetupDialogResource : int { SetupDialog = 119, AdvancedDialog = 115 };

enum SetupControlId : int {
  SetupOkButton = 1,
  SetupExitButton = 2,
  SetupAdvancedButton = 3,
  SetupDriverList = 1002,
  SetupModeList = 1003,
  SetupZFormatList = 1006,
  SetupVSyncBox = 1014,
  SetupMipMapBox = 1016,
  SetupTextureFormatList = 1026,
  SetupDeviceList = 1028,
  SetupSaveBox = 1037,
};

enum AdvancedControlId : int {
  AdvancedOkButton = 1,
  AdvancedNearestRadio = 1018,
  AdvancedLinearRadio = 1019,
  AdvancedAnisotropicRadio = 1020,
  AdvancedTrilinearBox = 1023,
  AdvancedNoLightsBox = 1032,
  AdvancedNoSpecularBox = 1033,
  AdvancedDoubleBufferBox = 1034,
  AdvancedLevelOfDetailList = 1038,
  AdvancedWindowedBox = 1040,  // ours: run in a window instead of full screen
};

// Shows setup dialog `resource` modally (owner MainWindow, ModuleInstance).
// Returns 0 when it ended with OK, UserQuit when it ended any other way; 0
// as well when the dialog could not be shown at all (start-up goes on with
// the settings as they stand). Needs InitEngine's driver table.
int RunSetupDialog(int resource);

// The two dialog procedures.
INT_PTR SetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR AdvancedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
