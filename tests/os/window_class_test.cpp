// Window classes and CreateWindowExA, DefWindowProcA, icons and the cursor
// rule for windows with and without a class cursor.

#include <SDL.h>

#include "platform/os/cursor.h"
#include "platform/os/window_sdl.h"
#include "tests/os/os_fixture.h"

namespace {

using WindowClassTest = OsWindowTest;

// Records every message, then fails the creation by answering -1 to WM_CREATE. Every other message
// goes on to DefWindowProcA.
LRESULT RefuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  OsWindowTest::received.push_back({window, message, wParam, lParam});
  return message == WM_CREATE ? -1 : DefWindowProcA(window, message, wParam, lParam);
}

// Registers a class with only a procedure and a name. The result is RegisterClassA's atom, or 0
// when the registration is refused.
ATOM RegisterClassOf(const char* name, WNDPROC procedure) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}

CREATESTRUCTA seenCreate;  // a copy: WM_CREATE's record lives only during the call

// Keeps the creation record and still records the message through the fixture's procedure, so the
// test can check both.
LRESULT KeepCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) seenCreate = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
  return OsWindowTest::RecordingProc(window, message, wParam, lParam);
}

TEST_F(WindowClassTest, ClassNamesAreUniqueWithoutRegardToCase) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "ostestclass";
  // The name differs from the fixture's class only in case, so it counts as taken. After it, an
  // empty name and a null procedure are refused too, and an unknown class yields no window.
  EXPECT_EQ(RegisterClassA(&wc), 0) << "taken by the fixture's OsTestClass";
  wc.lpszClassName = "";
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.lpszClassName = "WithoutProcedure";
  wc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
}

TEST_F(WindowClassTest, APopupWindowIsHiddenBorderlessAndGetsWmCreate) {
  // Static because a name registers only once per process. Repeated runs of this test reuse the
  // first atom instead of getting 0 from a second registration.
  static const ATOM atom = RegisterClassOf("KeepCreation", KeepCreation);
  ASSERT_NE(atom, 0);
  // Drops the messages recorded during set-up, so received holds only this window's messages.
  received.clear();
  // 0x1234 is an arbitrary marker that must come back unchanged as lpCreateParams.
  HWND popup = CreateWindowExA(0, "KeepCreation", nullptr, WS_POPUP, 0, 0, 320, 240, nullptr,
                               nullptr, nullptr, reinterpret_cast<LPVOID>(0x1234));
  ASSERT_NE(popup, nullptr);
  int width = 0, height = 0;
  ASSERT_TRUE(OsGetWindowSize(popup, &width, &height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  const Uint32 flags = SDL_GetWindowFlags(OsSdlWindow(popup));
  EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
  EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
  EXPECT_EQ(OsGetWindowProcedure(popup), &KeepCreation);
  // During the creation of this hidden popup, only WM_CREATE reached the procedure.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, WM_CREATE);
  EXPECT_EQ(seenCreate.cx, 320);
  EXPECT_EQ(seenCreate.cy, 240);
  EXPECT_EQ(seenCreate.style, static_cast<LONG>(WS_POPUP));
  EXPECT_EQ(seenCreate.lpCreateParams, reinterpret_cast<LPVOID>(0x1234));
  DestroyWindow(popup);
}

TEST_F(WindowClassTest, RefusingWmCreateFailsTheCreationAfterWmDestroy) {
  static const ATOM atom = RegisterClassOf("Refusing", RefuseCreation);
  ASSERT_NE(atom, 0);
  received.clear();
  EXPECT_EQ(CreateWindowExA(0, "Refusing", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
  // A refused creation still tears the window down. WM_DESTROY follows the refused WM_CREATE
  // before CreateWindowExA returns null.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, WM_CREATE);
  EXPECT_EQ(received[1].message, WM_DESTROY);
}

TEST_F(WindowClassTest, ChildWindowsAreControlHandlesWithTheirId) {
  // For a WS_CHILD window the HMENU argument carries the control id, here 1027.
  HWND child = CreateWindowExA(0, "OsTestClass", nullptr, WS_CHILD, 0, 0, 10, 10, window,
                               reinterpret_cast<HMENU>(uintptr_t{1027}), nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(OsGetParent(child), window);
  EXPECT_EQ(OsGetControlId(child), 1027);
  quitOnDestroy = false;
  DestroyWindow(window);
  // Destroying the parent took the child with it.
  EXPECT_FALSE(OsIsWindow(child));
}

TEST_F(WindowClassTest, DefaultProcedureClosesOnWmCloseAndAltF4) {
  quitOnDestroy = false;
  SendMessageA(window, WM_USER, 0, 0);
  EXPECT_TRUE(OsIsWindow(window)) << "other messages do nothing";
  // An Alt+F4 key-down built by hand and dispatched directly, without going through the message
  // queue.
  MSG altF4 = {window, WM_SYSKEYDOWN, VK_F4, 0, 0, {0, 0}};
  DispatchMessageA(&altF4);
  EXPECT_FALSE(OsIsWindow(window));
  std::vector<UINT> seen;
  for (const Received& r : received) seen.push_back(r.message);
  // DefWindowProcA turns the key into WM_SYSCOMMAND, that into WM_CLOSE, and WM_CLOSE into the
  // window's destruction. Each step passes back through the recording procedure.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowClassTest, IconsAreOneHandlePerNumberWithTheProgramsPictures) {
  // Icons are asked for by number. The same number gives the same handle, and OsIconId returns
  // that number.
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(102));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(102)), icon);
  EXPECT_EQ(OsIconId(icon), 102);
  int width = 0, height = 0;
  const uint8_t* pixels = OsGetIconImage(icon, &width, &height);
  ASSERT_NE(pixels, nullptr) << "the program's own icon 102";
  EXPECT_EQ(width, height);
  EXPECT_GT(width, 0);
  // A string name is not a resource number and gets no handle.
  EXPECT_EQ(LoadIconA(nullptr, "named"), nullptr);

  // Number 999 still gets a handle, but no picture until OsSetIconImage supplies one. The handle
  // fetched before then sees the new image afterwards.
  HICON unknown = LoadIconA(nullptr, MAKEINTRESOURCEA(999));
  EXPECT_EQ(OsGetIconImage(unknown, nullptr, nullptr), nullptr);
  // Four opaque red RGBA pixels: 4 bytes times 2 times 2.
  const uint8_t red[4 * 2 * 2] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  OsSetIconImage(999, 2, 2, red);
  pixels = OsGetIconImage(unknown, &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(pixels[0], 255);
}

// The pointer over a window whose class has no cursor stays as the program
// set it; over a window without a class (a dialog) it is the arrow again.
TEST_F(WindowClassTest, TheCursorFollowsTheClassOfTheWindowUnderThePointer) {
  // ShowCursor returns the counter after its change. So ShowCursor(TRUE) - 1 reads the current
  // value, and the following ShowCursor(FALSE) puts it back.
  const int count = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  ASSERT_EQ(count, 0) << "the display counter starts at 0";
  // With the counter at 0, a null cursor hides the pointer.
  SetCursor(nullptr);
  EXPECT_FALSE(OsCursorVisible());

  // Pushes a motion event carrying the window's SDL id and lets Drain process it, as if the
  // pointer moved over that window.
  auto moveOver = [](HWND w) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(OsSdlWindow(w));
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    Drain();
  };
  moveOver(window);
  EXPECT_FALSE(OsCursorVisible()) << "the class has no cursor";

  // A window made without any class, which is the dialog case of the comment above.
  HWND dialog = OsCreateTestWindow(50, 50);
  moveOver(dialog);
  EXPECT_TRUE(OsCursorVisible());
  // SetCursor returns the cursor it replaces, so hiding the pointer again shows that the arrow had
  // been set.
  EXPECT_EQ(SetCursor(nullptr), LoadCursorA(nullptr, IDC_ARROW)) << "the arrow was set";
  DestroyWindow(dialog);

  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(OsCursorVisible());
  // With a real cursor set, the counter alone decides visibility: -1 hides it, and back at 0 shows
  // it.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(OsCursorVisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(OsCursorVisible());
}

}  // namespace
