#pragma once
// Where a dialog goes when it is centred over the desktop or over its parent
// window. The window calls (client and window rectangles, SetWindowPos with
// SWP_NOSIZE) belong to the dialog code; this is the arithmetic they use.

#include <cstdint>

#include "platform/os/win_types.h"

struct DialogPosition {
  int32_t x, y;
};

// The top-left corner that centres a window of `dialog`'s size inside the
// client rectangle `client`: half the difference of the widths and of the
// heights, truncated toward zero (negative when the dialog is the larger).
// The dialog's size is not changed.
DialogPosition CenterDialogPosition(const RECT& client, const RECT& dialog);
