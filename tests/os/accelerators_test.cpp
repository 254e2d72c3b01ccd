// Accelerator tables: table 110's Esc, modifiers, characters, and what does
// not translate.

#include "platform/os/accelerators.h"

#include <SDL.h>

#include "platform/os/window_sdl.h"
#include "tests/os/os_fixture.h"

namespace {

using AcceleratorTest = OsWindowTest;

// The next message of a key pushed through SDL, as the application's loop
// retrieves it (the modifiers then stand as they did for that key).
MSG RetrieveKey(Uint32 type, SDL_Keycode key, Uint16 mod, HWND window) {
  // Every field left out of the zeroed event, scancode and repeat included, stays zero. A null
  // window sends window ID 0, which the loop turns into a message for no window.
  SDL_Event event{};
  event.type = type;
  event.key.windowID = window ? SDL_GetWindowID(OsSdlWindow(window)) : 0;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  // The push must succeed before the peek: PeekMessageA turns the queued SDL event into the key
  // message and removes it, so each call yields the message for the key it just pushed.
  EXPECT_EQ(SDL_PushEvent(&event), 1);
  MSG msg{};
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  return msg;
}

// Keeps only the WM_COMMAND records the fixture's window procedure saw, so other messages it
// received don't count against the expected number of commands.
std::vector<Received> Commands() {
  std::vector<Received> commands;
  for (const Received& r : OsWindowTest::received)
    if (r.message == WM_COMMAND) commands.push_back(r);
  return commands;
}

TEST_F(AcceleratorTest, TableOneTenSendsTheEscapeCommandFromAnAccelerator) {
  HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(110));
  ASSERT_NE(table, nullptr);
  // Table 110 exists as a resource; a neighbouring number must not load.
  EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(111)), nullptr);

  MSG esc = RetrieveKey(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, nullptr);
  // The message carries no window, yet the command still goes to the window handed to
  // TranslateAcceleratorA.
  EXPECT_TRUE(TranslateAcceleratorA(window, table, &esc)) << "also with no focus window";
  const auto commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].window, window);
  EXPECT_EQ(LOWORD(commands[0].wParam), 40001);
  // A high word of 1 marks the command as coming from an accelerator, and lParam stays 0.
  EXPECT_EQ(HIWORD(commands[0].wParam), 1);
  EXPECT_EQ(commands[0].lParam, 0);
}

// A release, an added modifier and a different key must all fail, and none of them may send a
// command.
TEST_F(AcceleratorTest, OnlyTheExactKeyDownTranslates) {
  HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(110));
  struct {
    const char* what;
    Uint32 type;
    SDL_Keycode key;
    Uint16 mod;
  } cases[] = {{"release", SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE},
               {"with Shift", SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LSHIFT},
               {"with Alt", SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LALT},
               {"another key", SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MSG msg = RetrieveKey(c.type, c.key, c.mod, window);
    EXPECT_FALSE(TranslateAcceleratorA(window, table, &msg));
  }
  EXPECT_TRUE(Commands().empty());
  MSG esc = RetrieveKey(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, window);
  // With no window to send to, or no table, even the exact Esc is refused.
  EXPECT_FALSE(TranslateAcceleratorA(nullptr, table, &esc)) << "no window to send to";
  EXPECT_FALSE(TranslateAcceleratorA(window, nullptr, &esc));
}

TEST_F(AcceleratorTest, ModifiersAndCharactersOfMadeTables) {
  // The first two entries match virtual keys with Ctrl and Alt; the third, without FVIRTKEY,
  // matches the character '?' of a WM_CHAR.
  const ACCEL entries[] = {
      {FVIRTKEY | FCONTROL, 'S', 7}, {FVIRTKEY | FALT, VK_RETURN, 8}, {0, '?', 9}};
  HACCEL table = CreateAcceleratorTableA(entries, 3);
  ASSERT_NE(table, nullptr);

  MSG plainS = RetrieveKey(SDL_KEYDOWN, SDLK_s, KMOD_NONE, window);
  // FCONTROL makes Ctrl required, so a plain S fails while right Ctrl satisfies it.
  EXPECT_FALSE(TranslateAcceleratorA(window, table, &plainS));
  MSG ctrlS = RetrieveKey(SDL_KEYDOWN, SDLK_s, KMOD_RCTRL, window);
  EXPECT_TRUE(TranslateAcceleratorA(window, table, &ctrlS));
  MSG altEnter = RetrieveKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, window);
  // Alt turns the key into WM_SYSKEYDOWN, and the table still matches it.
  EXPECT_EQ(altEnter.message, WM_SYSKEYDOWN);
  EXPECT_TRUE(TranslateAcceleratorA(window, table, &altEnter));
  PostMessageA(window, WM_CHAR, '?', 0);
  MSG question{};
  ASSERT_TRUE(PeekMessageA(&question, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(TranslateAcceleratorA(window, table, &question));

  std::vector<WORD> sent;
  for (const Received& r : Commands()) sent.push_back(LOWORD(r.wParam));
  // One command per successful translation, in the order they happened.
  EXPECT_EQ(sent, (std::vector<WORD>{7, 8, 9}));
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // A made table can be destroyed only once, and a loaded resource table never.
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(110))))
      << "resource tables stay";
  // A table with no entries is refused.
  EXPECT_EQ(CreateAcceleratorTableA(entries, 0), nullptr);
}

}  // namespace
