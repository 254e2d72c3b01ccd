// The message queue: posted messages, the quit request, retrieval with
// filters, translation of keys into characters, dispatch to procedures.

#include "platform/os/message_loop.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

#include "platform/os/message_loop_sdl.h"
#include "platform/os/message_queue.h"
#include "platform/os/timer.h"
#include "platform/os/virtual_keys.h"

namespace {

// Each entry keeps the modifier bits of its input, so PeekMessageA can publish them as
// LastModifiers when the message is taken.
struct QueuedMessage {
  MSG msg;
  uint16_t modifiers;
};

std::deque<QueuedMessage> Queue;
bool QuitRequested = false;
int QuitCode = 0;
uint16_t LastModifiers = 0;
// Every queued MSG copies this into pt, so key and other non-mouse messages carry the last mouse
// position seen.
POINT LastMouse = {0, 0};
OsSdlEventHook EventHook = nullptr;

bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP;
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
  if (window && msg.hwnd != window) return false;
  // Both bounds at 0 switch off the number filter; a null window matches every message, including
  // those with no window.
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

void CollectSdlEvents() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (EventHook && EventHook(event)) continue;
    OsQueueSdlEvent(event);
  }
}

}  // namespace

void OsQueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint16_t modifiers) {
  if (IsMouseMessage(message)) {
    // Coordinates are read back as signed 16-bit values, so a position left of the window keeps
    // its sign: a low word of 0xFFFB becomes x = -5.
    LastMouse.x = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
    LastMouse.y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
  }
  Queue.push_back({{window, message, wParam, lParam, timeGetTime(), LastMouse}, modifiers});
}

void OsDropQueuedMessages(HWND window) {
  // A null window would match the thread's own messages, so it drops nothing.
  if (!window) return;
  Queue.erase(std::remove_if(Queue.begin(), Queue.end(),
                             [window](const QueuedMessage& q) { return q.msg.hwnd == window; }),
              Queue.end());
}

bool OsMessageQueued(HWND window, UINT message) {
  return std::any_of(Queue.begin(), Queue.end(), [&](const QueuedMessage& q) {
    return q.msg.hwnd == window && q.msg.message == message;
  });
}

uint16_t OsMessageModifiers() {
  return LastModifiers;
}

OsSdlEventHook OsSetSdlEventHook(OsSdlEventHook hook) {
  OsSdlEventHook previous = EventHook;
  EventHook = hook;
  return previous;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  CollectSdlEvents();
  for (auto it = Queue.begin(); it != Queue.end(); ++it) {
    if (!Matches(it->msg, window, filterMin, filterMax)) continue;
    *msg = it->msg;
    // Modifiers are published even for a PM_NOREMOVE peek, so TranslateMessage sees those of the
    // last message looked at.
    LastModifiers = it->modifiers;
    if (removeFlags & PM_REMOVE) Queue.erase(it);
    return TRUE;
  }
  if (QuitRequested && !window) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(QuitCode), 0, timeGetTime(), LastMouse};
    // Without PM_REMOVE the request stays, so every later peek with a null window returns WM_QUIT
    // again.
    if (removeFlags & PM_REMOVE) QuitRequested = false;
    return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || !IsKeyMessage(msg->message)) return FALSE;
  // Only WM_KEYDOWN makes a character; WM_SYSKEYDOWN and key-up messages return TRUE without one.
  if (msg->message == WM_KEYDOWN) {
    const char c = OsKeyCharacter(static_cast<WORD>(msg->wParam), LastModifiers);
    // WM_CHAR joins the back of the queue, after any messages already waiting.
    if (c != 0)
      OsQueueMessage(msg->hwnd, WM_CHAR, static_cast<unsigned char>(c), msg->lParam, LastModifiers);
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !OsIsWindow(window)) return FALSE;
  // A posted message takes the modifiers held at posting time.
  OsQueueMessage(window, message, wParam, lParam, OsModifiers(SDL_GetModState()));
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!OsIsWindow(window)) return 0;
  WNDPROC procedure = OsGetWindowProcedure(window);
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) {
  QuitRequested = true;
  // A second call only replaces the exit code; there is still a single WM_QUIT.
  QuitCode = exitCode;
}
