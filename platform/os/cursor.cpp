// The pointer: shape, the hidden state and the display counter.

#include "platform/os/cursor.h"

#include <SDL.h>

#include "platform/os/window_class.h"

struct os::Cursor {
  SDL_SystemCursor shape;
  SDL_Cursor* sdl;  // made when first shown
};

namespace {

os::Cursor Arrow = {SDL_SYSTEM_CURSOR_ARROW, nullptr};
HCURSOR Current = &Arrow;
int DisplayCount = 0;

// Pushes the shared state to SDL. Before SDL video starts it does nothing, and the next SetCursor
// or ShowCursor applies whatever has built up. The pointer shows only with a cursor set and a
// count of 0 or more.
void Apply() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  const bool visible = Current && DisplayCount >= 0;
  if (visible) {
    if (!Current->sdl) Current->sdl = SDL_CreateSystemCursor(Current->shape);
    if (Current->sdl) SDL_SetCursor(Current->sdl);
  }
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance || name != IDC_ARROW) return nullptr;
  return &Arrow;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = Current;
  Current = cursor;
  Apply();
  return previous;
}

int ShowCursor(BOOL show) {
  // The count nests: from 0, two FALSE calls give -2, and the pointer shows again only after two
  // TRUE calls.
  DisplayCount += show ? 1 : -1;
  Apply();
  return DisplayCount;
}

bool OsCursorVisible() {
  return Current && DisplayCount >= 0;
}

void OsCursorOverWindow(HWND window) {
  HCURSOR classCursor = nullptr;
  if (!OsWindowClassCursor(window, &classCursor)) {
    if (Current != &Arrow) SetCursor(&Arrow);  // a window without a class: a dialog
  } else if (classCursor && classCursor != Current) {
    SetCursor(classCursor);
  }
}
