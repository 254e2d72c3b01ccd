// SDL events as window messages (the table at the top of message_loop.h).

#include <SDL.h>

#include "platform/os/cursor.h"
#include "platform/os/message_loop.h"
#include "platform/os/message_loop_sdl.h"
#include "platform/os/message_queue.h"
#include "platform/os/virtual_keys.h"
#include "platform/os/window_class.h"
#include "platform/os/window_sdl.h"

namespace {

// lParam of a key message: repeat count 1, scan code, previous key state,
// transition state.
LPARAM KeyParameter(const SDL_KeyboardEvent& key) {
  // Bit 0 up holds the repeat count, bits 16 to 23 the scan code, bit 30 the previous state and
  // bit 31 the transition: scan code 30 pressed fresh gives 0x001E0001, released 0xC01E0001.
  uintptr_t bits = 1;
  bits |= (static_cast<uintptr_t>(key.keysym.scancode) & 0xFF) << 16;
  if (key.type == SDL_KEYUP || key.repeat) bits |= uintptr_t{1} << 30;
  if (key.type == SDL_KEYUP) bits |= uintptr_t{1} << 31;
  return static_cast<LPARAM>(bits);
}

void QueueKey(const SDL_KeyboardEvent& key) {
  // Keys with no virtual-key mapping produce no message.
  const WORD vk = OsVirtualKey(key.keysym.sym);
  if (vk == 0) return;
  const uint16_t modifiers = OsModifiers(key.keysym.mod);
  // Alt held, or F10 on its own, makes it a system key message, as Windows sends WM_SYSKEYDOWN for
  // these.
  const bool system = (modifiers & kOsModAlt) || vk == VK_F10;
  UINT message;
  if (key.type == SDL_KEYDOWN)
    message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
  else
    message = system ? WM_SYSKEYUP : WM_KEYUP;
  OsQueueMessage(OsWindowFromSdlId(key.windowID), message, vk, KeyParameter(key), modifiers);
}

// MK_ flags come from the given SDL button mask, while Shift and Control come from the keyboard
// state at the time of the call, not of the event.
WPARAM MouseKeys(uint32_t buttons) {
  WPARAM keys = 0;
  if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
  const uint16_t modifiers = OsModifiers(SDL_GetModState());
  if (modifiers & kOsModShift) keys |= MK_SHIFT;
  if (modifiers & kOsModControl) keys |= MK_CONTROL;
  return keys;
}

// Each coordinate is cut to its low 16 bits as a signed value, so x = -5 is stored as 0xFFFB in
// the low word.
LPARAM Point(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)),
                    static_cast<WORD>(static_cast<int16_t>(y)));
}

void QueueButton(const SDL_MouseButtonEvent& button) {
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  UINT message;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      break;
    case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      break;
    case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      break;
    default:
      // Buttons other than left, right and middle are dropped.
      return;
  }
  HWND window = OsWindowFromSdlId(button.windowID);
  if (!window) return;
  // Held buttons come from the current mouse state rather than from the event, and modifiers from
  // the current keyboard state.
  OsQueueMessage(window, message, MouseKeys(SDL_GetMouseState(nullptr, nullptr)),
                 Point(button.x, button.y), OsModifiers(SDL_GetModState()));
}

// What the system sends to every top-level window.
void Broadcast(UINT message, WPARAM wParam) {
  for (HWND window : OsClassWindows()) {
    // Windows without a window procedure get nothing.
    if (!OsGetWindowProcedure(window)) continue;
    // A window that already has WM_CLOSE waiting is skipped, so one quit never queues a second
    // close.
    if (message == WM_CLOSE && OsMessageQueued(window, WM_CLOSE)) continue;
    OsQueueMessage(window, message, wParam, 0, 0);
  }
}

void QueueWindowEvent(const SDL_WindowEvent& event) {
  HWND window = OsWindowFromSdlId(event.windowID);
  if (!window) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // As in Broadcast, no second WM_CLOSE is queued while one is waiting.
      if (!OsMessageQueued(window, WM_CLOSE)) OsQueueMessage(window, WM_CLOSE, 0, 0, 0);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The new width and height go into lParam packed like a point; wParam is 0.
      OsQueueMessage(window, WM_SIZE, 0, Point(event.data1, event.data2), 0);
      break;
    case SDL_WINDOWEVENT_ENTER:
      OsCursorOverWindow(window);
      break;
    default:
      break;
  }
}

}  // namespace

void OsQueueSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      QueueKey(event.key);
      break;
    case SDL_MOUSEMOTION: {
      HWND window = OsWindowFromSdlId(event.motion.windowID);
      if (!window) break;
      // Called before the move is queued, so the cursor code learns the window first.
      OsCursorOverWindow(window);
      OsQueueMessage(window, WM_MOUSEMOVE, MouseKeys(event.motion.state),
                     Point(event.motion.x, event.motion.y), OsModifiers(SDL_GetModState()));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      QueueButton(event.button);
      break;
    case SDL_WINDOWEVENT:
      QueueWindowEvent(event.window);
      break;
    case SDL_QUIT:
      Broadcast(WM_CLOSE, 0);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
      // Going to the background or terminating reaches every window as a suspend query.
      Broadcast(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND);
      break;
    default:
      break;
  }
}
