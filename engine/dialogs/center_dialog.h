#pragma once
// Centring dialogs over the desktop or over their parent window: the
// arithmetic, and CenterDialog, which reads the rectangles and moves the
// dialog with the window calls of platform/ui.

#include <cstdint>

#include "platform/os/win_types.h"
#include "platform/os/window.h"

namespace vantor {

struct DialogPosition {
  int32_t x, y;
};

// The top-left corner that centres a window of `dialog`'s size inside the
// client rectangle `client`: half the difference of the widths and of the
// heights, truncated toward zero (negative when the dialog is the larger).
// The dialog's size is not changed.
DialogPosition CenterDialogPosition(const RECT& client, const RECT& dialog);

}  // namespace vantor

// Places `dialog` in the middle of the desktop (overDesktop) or of its
// parent window's client area, without changing its size.
void CenterDialog(HWND dialog, bool overDesktop);
