// The window geometry the dialogs are placed with: the desktop, rectangles
// and moves.

#include "platform/ui/dialog_record.h"
#include "platform/ui/dialog_view.h"

using namespace ui;

namespace {
// The desktop window: a handle no window record stands behind.
char desktopMarker;
}  // namespace

HWND GetDesktopWindow() {
  // The desktop handle is the address of a file-local byte. It stays the same for the whole
  // process and never matches a dialog record.
  return reinterpret_cast<HWND>(&desktopMarker);
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  int width = 0, height = 0;
  // The client rectangle always starts at (0,0). Its size comes from the desktop, the dialog's own
  // rectangle or the OS window, in that order.
  if (window == GetDesktopWindow()) {
    if (!OsGetDesktopSize(&width, &height)) return FALSE;
  } else if (DialogRecord* dialog = FindDialog(window)) {
    width = dialog->rect.right - dialog->rect.left;
    height = dialog->rect.bottom - dialog->rect.top;
  } else if (!OsIsWindow(window) || !OsGetWindowSize(window, &width, &height)) {
    return FALSE;
  }
  *rect = {0, 0, width, height};
  return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  if (DialogRecord* dialog = FindDialog(window)) {
    *rect = dialog->rect;
    return TRUE;
  }
  return GetClientRect(window, rect);
}

// Only dialogs move. The insert-after handle is ignored. SWP_NOSIZE keeps the current size, and
// SWP_NOMOVE keeps the top-left. Right and bottom are then rebuilt from the resulting left and top
// before PlaceDialogWindow applies the change.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  DialogRecord* dialog = FindDialog(window);
  if (!dialog) return FALSE;
  RECT& r = dialog->rect;
  const int width = (flags & SWP_NOSIZE) ? r.right - r.left : cx;
  const int height = (flags & SWP_NOSIZE) ? r.bottom - r.top : cy;
  if (!(flags & SWP_NOMOVE)) {
    r.left = x;
    r.top = y;
  }
  r.right = r.left + width;
  r.bottom = r.top + height;
  PlaceDialogWindow(dialog);
  return TRUE;
}

HWND GetParent(HWND window) {
  // A dialog's parent is its owner; any other window asks the OS.
  if (DialogRecord* dialog = FindDialog(window)) return dialog->owner;
  return OsGetParent(window);
}
