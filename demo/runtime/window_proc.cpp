#include "demo/runtime/demo_app.h"
#include "engine/device/display.h"
#include "engine/engine_exports.h"
#include "platform/os/accelerators.h"
#include "platform/os/cursor.h"
#include "platform/os/message_loop.h"
#include "platform/os/window_class.h"

LRESULT DemoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      Engine.windows.PostQuitMessage(0);
      break;
    case WM_COMMAND:
      // Esc, through the accelerator table; other commands are bound but do nothing.
      if (HIWORD(wParam) == COMMAND_FROM_ACCELERATOR && LOWORD(wParam) == kEscapeCommand && TheDemo)
        TheDemo->ExitDemo(nullptr);
      break;
    case WM_MOUSEMOVE:
      if (DisplayActive) Engine.windows.SetCursor(nullptr);
      break;
    case WM_POWERBROADCAST:
      // The system asks whether it may suspend: the show ends instead.
      if (wParam == PBT_APMQUERYSUSPEND && TheDemo) TheDemo->ExitDemo(nullptr);
      break;
    default:
      break;
  }
  return Engine.windows.DefWindowProcA(window, message, wParam, lParam);
}
