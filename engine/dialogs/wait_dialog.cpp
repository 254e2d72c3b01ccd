/*
 * Centres the start-up wait window on the desktop when it opens; nothing else is handled.
 */
#include "engine/dialogs/wait_dialog.h"

#include "engine/dialogs/center_dialog.h"

INT_PTR WaitDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CenterDialog(dialog, true);
  return TRUE;
}
