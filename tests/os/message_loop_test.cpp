// The message queue: posting, filters, WM_QUIT, SDL events as messages, and
// the close path of a window.

#include <SDL.h>

#include "platform/os/message_loop_sdl.h"
#include "platform/os/window_sdl.h"
#include "tests/os/os_fixture.h"

namespace {

using MessageLoopTest = OsWindowTest;

// Pushed events carry SDL's window ID, not the handle; events must use it to reach this window.
uint32_t SdlId(HWND window) {
  return SDL_GetWindowID(OsSdlWindow(window));
}

// State and scancode are filled from the type and key; repeat nonzero marks a held key, which sets
// bit 30 of the resulting lParam.
void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod, Uint32 windowId, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = windowId;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushWindowEvent(Uint8 what, Uint32 windowId, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = windowId;
  event.window.event = what;
  event.window.data1 = data1;
  event.window.data2 = data2;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushPlain(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// PM_NOREMOVE shows the head but leaves it, so the next PM_REMOVE returns the same message; a
// message posted for no window still comes back, with a null hwnd.
TEST_F(MessageLoopTest, PostedMessagesComeInOrderAndNoRemoveLeavesThem) {
  PostMessageA(window, WM_USER + 1, 10, 20);
  PostMessageA(nullptr, WM_USER + 2, 30, 40);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_EQ(msg.wParam, 10u);
  EXPECT_EQ(msg.lParam, 20);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoopTest, FiltersSelectByWindowAndNumber) {
  PostMessageA(nullptr, WM_USER, 0, 0);
  PostMessageA(window, WM_KEYDOWN, 0, 0);
  PostMessageA(window, WM_USER + 5, 0, 0);
  MSG msg;
  // The window filter skips the null-window WM_USER even though it was posted first.
  ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  // Only the null-window WM_USER remains, so the window filter finds nothing.
  EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
}

// WM_QUIT is posted first but is held until every other message has been taken, and it carries the
// exit code in wParam.
TEST_F(MessageLoopTest, QuitComesLastWithItsCodeAndOnlyOnce) {
  PostQuitMessage(7);
  PostMessageA(window, WM_USER, 0, 0);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE))
      << "a window filter never yields WM_QUIT";
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE))
      << "the number filter does not hold WM_QUIT back";
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// One key event and the message it must become; bit 30 is the previous key state (set when held or
// released) and bit 31 the transition (set on release).
struct KeyCase {
  const char* what;
  Uint32 type;
  SDL_Keycode key;
  Uint16 mod;
  Uint8 repeat;
  UINT message;
  WPARAM vk;
  uintptr_t stateBits;  // bits 30 and 31 of lParam
};

// Letters and digits map to their uppercase ASCII codes, keypad Enter to VK_RETURN, and Alt or F10
// alone to the WM_SYS key messages.
TEST_F(MessageLoopTest, KeyEventsBecomeKeyMessagesWithVirtualKeys) {
  const KeyCase cases[] = {
      {"Esc down", SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 0, WM_KEYDOWN, VK_ESCAPE, 0},
      {"Esc held", SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 1, WM_KEYDOWN, VK_ESCAPE, 1u << 30},
      {"Esc up", SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE, 0, WM_KEYUP, VK_ESCAPE, 3u << 30},
      {"letter", SDL_KEYDOWN, SDLK_q, KMOD_NONE, 0, WM_KEYDOWN, 'Q', 0},
      {"digit", SDL_KEYDOWN, SDLK_7, KMOD_NONE, 0, WM_KEYDOWN, '7', 0},
      {"arrow", SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, 0, WM_KEYDOWN, VK_LEFT, 0},
      {"function key", SDL_KEYDOWN, SDLK_F5, KMOD_NONE, 0, WM_KEYDOWN, VK_F1 + 4, 0},
      {"keypad Enter", SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE, 0, WM_KEYDOWN, VK_RETURN, 0},
      {"with Alt", SDL_KEYDOWN, SDLK_x, KMOD_LALT, 0, WM_SYSKEYDOWN, 'X', 0},
      {"Alt released", SDL_KEYUP, SDLK_x, KMOD_LALT, 0, WM_SYSKEYUP, 'X', 3u << 30},
      {"F10 alone", SDL_KEYDOWN, SDLK_F10, KMOD_NONE, 0, WM_SYSKEYDOWN, VK_F10, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    PushKey(c.type, c.key, c.mod, SdlId(window), c.repeat);
    const auto all = TakeAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].hwnd, window);
    EXPECT_EQ(all[0].message, c.message);
    EXPECT_EQ(all[0].wParam, c.vk);
    const auto bits = static_cast<uintptr_t>(all[0].lParam);
    // Every message reports a repeat count of 1, even for a held key.
    EXPECT_EQ(bits & 0xFFFF, 1u) << "repeat count";
    EXPECT_EQ(bits & (3u << 30), c.stateBits);
  }
}

// A key with no virtual key code is dropped, while window ID 0 still gives a message with a null
// hwnd.
TEST_F(MessageLoopTest, KeysWithoutVirtualCodeOrWindowStillBehave) {
  PushKey(SDL_KEYDOWN, SDLK_MUTE, KMOD_NONE, SdlId(window));
  EXPECT_TRUE(TakeAll().empty()) << "a key without a virtual key code makes no message";
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 0);
  const auto all = TakeAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].hwnd, nullptr) << "no focus window: a message for no window";
  EXPECT_EQ(all[0].message, WM_KEYDOWN);
}

TEST_F(MessageLoopTest, TranslateMessagePostsCharacters) {
  struct {
    SDL_Keycode key;
    Uint16 mod;
    // Caps Lock and Shift cancel each other, Enter gives a carriage return, and Esc gives its
    // control code.
    WPARAM character;  // 0: no WM_CHAR
  } cases[] = {{SDLK_a, KMOD_NONE, 'a'},       {SDLK_a, KMOD_LSHIFT, 'A'},
               {SDLK_a, KMOD_CAPS, 'A'},       {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 'a'},
               {SDLK_5, KMOD_NONE, '5'},       {SDLK_RETURN, KMOD_NONE, '\r'},
               {SDLK_ESCAPE, KMOD_NONE, 0x1B}, {SDLK_LEFT, KMOD_NONE, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    PushKey(SDL_KEYDOWN, c.key, c.mod, SdlId(window));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Any key message counts as translated, even the arrow that yields no character.
    EXPECT_TRUE(TranslateMessage(&msg));
    const auto rest = TakeAll();
    if (c.character == 0) {
      EXPECT_TRUE(rest.empty());
    } else {
      ASSERT_EQ(rest.size(), 1u);
      EXPECT_EQ(rest[0].message, WM_CHAR);
      EXPECT_EQ(rest[0].hwnd, window);
      EXPECT_EQ(rest[0].wParam, c.character);
    }
  }
  MSG notKey = {window, WM_USER, 0, 0, 0, {0, 0}};
  // A message that is not a key message is not translated.
  EXPECT_FALSE(TranslateMessage(&notKey));
}

// The position goes into lParam's low and high words, and held buttons into wParam's MK_ flags.
TEST_F(MessageLoopTest, MouseMotionAndButtonsCarryPositionAndButtons) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SdlId(window);
  motion.motion.x = 123;
  motion.motion.y = 45;
  motion.motion.state = SDL_BUTTON_LMASK;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONUP;
  button.button.windowID = SdlId(window);
  button.button.button = SDL_BUTTON_RIGHT;
  button.button.x = 7;
  button.button.y = 8;
  ASSERT_EQ(SDL_PushEvent(&button), 1);

  const auto all = TakeAll();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(all[0].hwnd, window);
  EXPECT_EQ(LOWORD(all[0].lParam), 123);
  EXPECT_EQ(HIWORD(all[0].lParam), 45);
  EXPECT_EQ(all[0].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(all[0].pt.x, 123);
  EXPECT_EQ(all[1].message, WM_RBUTTONUP);
  EXPECT_EQ(LOWORD(all[1].lParam), 7);
  EXPECT_EQ(all[1].pt.y, 8) << "pt follows the last mouse position";
}

// The demo's loop as the application runs it: the close box ends it with
// WM_QUIT 0 after the window procedure has seen WM_CLOSE and WM_DESTROY.
TEST_F(MessageLoopTest, CloseBoxDestroysTheWindowAndEndsTheLoop) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE, SdlId(window));
  MSG msg{};
  int rounds = 0;
  // Capped at 100 rounds so a loop that never sees WM_QUIT fails instead of hanging; an empty peek
  // still uses up a round.
  while (rounds++ < 100) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  ASSERT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_FALSE(OsIsWindow(window));
  std::vector<UINT> seen;
  for (const Received& r : received) seen.push_back(r.message);
  // The procedure saw exactly WM_CLOSE then WM_DESTROY, no more.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

// A close box and a quit in one batch yield a single WM_CLOSE; the window still stands afterwards,
// so a later SDL_QUIT asks it to close again.
TEST_F(MessageLoopTest, SdlQuitClosesEachWindowOnceEvenAfterItsCloseBox) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE, SdlId(window));
  PushPlain(SDL_QUIT);
  const auto all = TakeAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].hwnd, window);
  EXPECT_EQ(all[0].message, WM_CLOSE);

  PushPlain(SDL_QUIT);
  const auto again = TakeAll();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].message, WM_CLOSE);
}

TEST_F(MessageLoopTest, SuspendEventsBecomeTheSuspendQuery) {
  // Going to the background and terminating both ask the window whether it may suspend.
  for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_TERMINATING}) {
    PushPlain(type);
    const auto all = TakeAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].hwnd, window);
    EXPECT_EQ(all[0].message, WM_POWERBROADCAST);
    EXPECT_EQ(all[0].wParam, PBT_APMQUERYSUSPEND);
  }
}

// The new size arrives as width and height in lParam's low and high words.
TEST_F(MessageLoopTest, ResizeBecomesWmSize) {
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, SdlId(window), 800, 600);
  const auto all = TakeAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].message, WM_SIZE);
  EXPECT_EQ(LOWORD(all[0].lParam), 800);
  EXPECT_EQ(HIWORD(all[0].lParam), 600);
}

TEST_F(MessageLoopTest, DestroyedWindowsLoseTheirMessagesAndRefuseEveryCall) {
  PostMessageA(window, WM_USER, 0, 0);
  PostMessageA(nullptr, WM_USER + 1, 0, 0);
  // Cleared before DestroyWindow; the count below then expects just the surviving null-window
  // post.
  quitOnDestroy = false;
  DestroyWindow(window);
  const auto all = TakeAll();
  // Destroying the window drops its queued message but keeps the one posted for no window.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].message, WM_USER + 1u);
  EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
  // Cleared so the checks below see only what the refused calls might deliver.
  received.clear();
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
  MSG stale = {window, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_EQ(DispatchMessageA(&stale), 0);
  EXPECT_TRUE(received.empty());
  // Whoever still holds the handle (the display, say) gets refusals, not a
  // freed record.
  EXPECT_FALSE(OsSetWindowFullscreen(window, false));
  EXPECT_EQ(OsSdlWindow(window), nullptr);
  EXPECT_EQ(OsGetWindowProcedure(window), nullptr);
  int width = 0, height = 0;
  EXPECT_FALSE(OsGetWindowSize(window, &width, &height));
}

TEST_F(MessageLoopTest, SendAndDispatchReachTheProcedure) {
  SendMessageA(window, WM_USER + 3, 1, 2);
  MSG msg = {window, WM_USER + 4, 3, 4, 0, {0, 0}};
  DispatchMessageA(&msg);
  // Both calls reach the procedure before they return, in call order.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, WM_USER + 3u);
  EXPECT_EQ(received[1].message, WM_USER + 4u);
  EXPECT_EQ(received[1].lParam, 4);
  HWND bare = OsCreateTestWindow(16, 16);
  // A window with no procedure swallows a sent message and returns 0.
  EXPECT_EQ(SendMessageA(bare, WM_USER, 0, 0), 0) << "no procedure: nothing happens";
  DestroyWindow(bare);
}

// Returning true consumes the event; here only key presses are consumed, releases pass on.
bool SwallowKeys(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN;
}

TEST_F(MessageLoopTest, EventHookSeesAndMayConsumeEvents) {
  OsSdlEventHook previous = OsSetSdlEventHook(SwallowKeys);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, SdlId(window));
  PushKey(SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE, SdlId(window));
  const auto all = TakeAll();
  // The previous hook is restored before the assertions, so a failing ASSERT cannot leave the
  // swallowing hook in place for later tests.
  OsSetSdlEventHook(previous);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].message, WM_KEYUP);
}

}  // namespace
