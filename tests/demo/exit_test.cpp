// The window steps, the window procedure and ExitDemo: every way out, its
// message box and its status.
#include <gtest/gtest.h>

#include "demo/runtime/runtime.h"
#include "platform/os/accelerators.h"
#include "platform/os/cursor.h"
#include "platform/os/message_loop.h"
#include "tests/demo/demo_test_support.h"
#include "tests/support/display_fixture.h"

namespace {

using Log = std::vector<std::string>;
// 0x5eed is 24301 in decimal, the value the BASS_ChannelStop record is expected to show.
constexpr HMUSIC kMusic = 0x5eed;

// Records what the exit observer saw.
std::vector<std::string> observed;
// A null message is recorded as "(none)"; the "observer" entry in seams::calls shows where the
// observer runs among the exit steps.
void Observe(DemoApp*, const char* message) {
  observed.push_back(message ? message : "(none)");
  if (seams::recording) seams::calls.push_back("observer");
}

class ExitTest : public DisplayTest {
 protected:
  // Seams and observations are reset before a new app is built and set as TheDemo, so no test
  // inherits faults or records.
  void SetUp() override {
    seams::Reset();
    observed.clear();
    savedObserver_ = SetDemoExitObserver(&Observe);
    app_ = std::make_unique<TestApp>();
    TheDemo = app_.get();
  }
  // TheDemo is cleared and music zeroed before the app is destroyed; the observer is restored
  // before the display teardown runs.
  void TearDown() override {
    TheDemo = nullptr;
    if (app_) app_->music = 0;
    app_.reset();
    SetDemoExitObserver(savedObserver_);
    DisplayTest::TearDown();
    seams::Reset();
  }

  // Playback running on a (never loaded) module, so stopping it shows.
  void Play() {
    // Needs an event and a music handle before StartPlayback, which sets playStart; the exit test
    // expects it back at 0.
    app_->AddEvent(new SceneEvent());
    app_->music = kMusic;
    app_->StartPlayback();
  }

  std::unique_ptr<TestApp> app_;
  DemoExitObserver savedObserver_ = nullptr;
  MessageBoxCatcher boxes_;
  ProcessEndCatcher ending_;
};

TEST_F(ExitTest, TheWindowIsAHiddenPopupOfTheDemosClass) {
  // Recording starts after the fixture's app exists, so only this second app's class registration
  // and window creation are logged.
  seams::recording = true;
  TestApp app;
  EXPECT_EQ(seams::calls, (Log{"RegisterClassA(Zorvenia_WNDCLASS)",
                               "CreateWindowExA(Zorvenia_WNDCLASS, 0x80000000, 0, 0, 320, 240)"}));
  EXPECT_STREQ(app.className, "Zorvenia_WNDCLASS");
  EXPECT_EQ(MainWindow, app.window);
  EXPECT_NE(app.accelerators, nullptr);
}

TEST_F(ExitTest, WindowStepFailuresEndWithTheirMessages) {
  struct Case {
    bool* fault;
    const char* message;
  };
  // Each case sets one seam fault and expects status 1 with exactly one box carrying its message,
  // then clears the fault.
  const Case cases[] = {{&seams::failRegisterClass, "Registering window class failed!"},
                        {&seams::failCreateWindow, "Creating window failed!"}};
  for (const Case& c : cases) {
    *c.fault = true;
    boxes_.boxes.clear();
    // Building the app is the whole step; -1 would mean construction finished without ending the
    // process.
    EXPECT_EQ(EndStatusOf([] { TestApp app; }), 1) << c.message;
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.message;
    EXPECT_EQ(boxes_.boxes[0].text, c.message);
    *c.fault = false;
  }
}

TEST_F(ExitTest, ExitStopsPlaybackLeavesTheDisplayAndEndsWithStatus1) {
  BringUp(320, 240);
  Play();
  seams::recording = true;
  EXPECT_EQ(EndStatusOf([&] { app_->ExitDemo(nullptr); }), 1);
  // The observer runs first, music and the timer period are stopped next, and the display is
  // restored before the window is destroyed.
  EXPECT_EQ(seams::calls, (Log{"observer", "BASS_ChannelStop(24301)", "BASS_Stop",
                               "timeEndPeriod(1)", "RestoreDisplay", "DestroyWindow(demo)"}));
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_FALSE(DisplayActive);
  EXPECT_EQ(app_->playStart, 0u);
  EXPECT_EQ(observed, Log{"(none)"});
}

TEST_F(ExitTest, AMessageIsShownOnTheDesktopBeforeTheWindowGoes) {
  BringUp(320, 240);
  seams::recording = true;
  EXPECT_EQ(EndStatusOf([&] { app_->ExitDemo("Can't load music!"); }), 1);
  // With a message, the display is restored before MessageBoxA, so the box appears on the desktop,
  // and the window goes last; there is no playback here, so no BASS calls.
  EXPECT_EQ(seams::calls, (Log{"observer", "RestoreDisplay", "MessageBoxA(Can't load music!)",
                               "DestroyWindow(demo)"}));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "Demo Exit Message");
  EXPECT_EQ(boxes_.boxes[0].type, 0x30u);  // MB_OK | MB_ICONEXCLAMATION
  EXPECT_EQ(observed, Log{"Can't load music!"});
}

TEST_F(ExitTest, WithoutADisplayNothingIsRestored) {
  seams::recording = true;
  EXPECT_EQ(EndStatusOf([&] { app_->ExitDemo(nullptr); }), 1);
  // Without BringUp there is no display to restore, so only the observer and the window
  // destruction remain.
  EXPECT_EQ(seams::calls, (Log{"observer", "DestroyWindow(demo)"}));
}

TEST_F(ExitTest, EscAndTheSuspendQueryEndTheShowQuietly) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    bool ends;
  };
  // Only kEscapeCommand from an accelerator (high word 1) and the query-suspend broadcast end the
  // show; the menu form, other commands and the other power events return normally.
  const Case cases[] = {
      {"Esc through the accelerator", WM_COMMAND, MAKEWPARAM(kEscapeCommand, 1), true},
      {"the same command from a menu", WM_COMMAND, MAKEWPARAM(kEscapeCommand, 0), false},
      {"another accelerator command", WM_COMMAND, MAKEWPARAM(40002, 1), false},
      {"may the system suspend?", WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, true},
      {"suspending", WM_POWERBROADCAST, PBT_APMSUSPEND, false},
      {"resumed", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, false},
  };
  for (const Case& c : cases) {
    // A fresh app for each case, since an ending case destroys the window; the old app is
    // destroyed before the new one is built.
    app_.reset();
    app_ = std::make_unique<TestApp>();
    TheDemo = app_.get();
    EXPECT_EQ(EndStatusOf([&] { SendMessageA(app_->window, c.message, c.wParam, 0); }),
              c.ends ? 1 : -1)
        << c.what;
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

// Every pending message is drained; quit records whether any of them was WM_QUIT.
TEST_F(ExitTest, DestroyingTheWindowEndsTheMessageLoop) {
  DestroyWindow(app_->window);
  MSG message{};
  bool quit = false;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    if (message.message == WM_QUIT) quit = true;
  EXPECT_TRUE(quit);
  EXPECT_EQ(message.wParam, 0u);
}

// An arrow cursor is set before each mouse move; the move leaves it visible without a display and
// hides it once BringUp has run.
TEST_F(ExitTest, TheMouseKeepsTheCursorHiddenOnlyWhileTheDisplayIsUp) {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SendMessageA(app_->window, WM_MOUSEMOVE, 0, 0);
  EXPECT_TRUE(OsCursorVisible());
  BringUp(320, 240);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SendMessageA(app_->window, WM_MOUSEMOVE, 0, 0);
  EXPECT_FALSE(OsCursorVisible());
}

}  // namespace
