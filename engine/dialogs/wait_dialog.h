#pragma once
// The procedure of the start-up wait window (dialog 116, "Please wait..."),
// which the application makes modeless before anything else loads and
// destroys once the first scene is in.

#include "platform/ui/dialogs.h"

// WM_INITDIALOG centres the window on the desktop (TRUE); every other
// message is left unhandled (FALSE).
INT_PTR WaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
