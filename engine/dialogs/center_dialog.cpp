/*
 * Centres a dialog over the desktop or its parent window. CenterDialogPosition holds the pure
 * arithmetic, and CenterDialog reads both rectangles and moves the window.
 */
#include "engine/dialogs/center_dialog.h"

#include "platform/ui/dialogs.h"

namespace vantor {

DialogPosition CenterDialogPosition(const RECT& client, const RECT& dialog) {
  // 64-bit, so that extreme rectangles cannot overflow the differences.
  const int64_t clientWidth = int64_t{client.right} - client.left;
  const int64_t clientHeight = int64_t{client.bottom} - client.top;
  const int64_t dialogWidth = int64_t{dialog.right} - dialog.left;
  const int64_t dialogHeight = int64_t{dialog.bottom} - dialog.top;
  // A 1024 x 768 client and a 300 x 200 dialog give (362, 284); a dialog 641 wide in a 640-wide
  // client gives -1 / 2, truncated to 0.
  return {static_cast<int32_t>((clientWidth - dialogWidth) / 2),
          static_cast<int32_t>((clientHeight - dialogHeight) / 2)};
}

}  // namespace vantor

void CenterDialog(HWND dialog, bool overDesktop) {
  RECT client{}, window{};
  // The desktop's client area when overDesktop is set, otherwise the parent's.
  GetClientRect(overDesktop ? GetDesktopWindow() : GetParent(dialog), &client);
  GetWindowRect(dialog, &window);
  const vantor::DialogPosition at = vantor::CenterDialogPosition(client, window);
  // SWP_NOSIZE makes the zero width and height ignored.
  SetWindowPos(dialog, HWND_NOTOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE);
}
