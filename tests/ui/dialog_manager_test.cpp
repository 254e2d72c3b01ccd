// The dialog manager without a display: templates, control state, the
// messages a procedure receives, and the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialog_input.h"
#include "platform/ui/dialog_templates.h"
#include "platform/ui/dialogs.h"

namespace {

// One received message. The control and notification fields are filled from wParam for every
// message, but they mean something only for WM_COMMAND.
struct Message {
  UINT message;
  int control;        // LOWORD(wParam) of WM_COMMAND
  WORD notification;  // HIWORD(wParam) of WM_COMMAND
  LPARAM lParam;
};
// Every message RecordingProc receives, in order. SetUp clears it before each test.
std::vector<Message> Received;
INT_PTR EndOnClose = -1;  // WM_CLOSE ends the dialog with this, unless -1

// Logs the message first. A command from control 1 then ends the dialog with 1. WM_CLOSE ends it
// with EndOnClose when that is not -1. Any other command leaves the dialog running.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Received.push_back({message, LOWORD(wParam), HIWORD(wParam), lParam});
  if (message == WM_COMMAND && LOWORD(wParam) == 1) EndDialog(dialog, 1);
  if (message == WM_CLOSE && EndOnClose != -1) EndDialog(dialog, EndOnClose);
  return TRUE;
}

std::vector<Message> CommandsOnly() {
  std::vector<Message> out;
  for (const Message& m : Received)
    if (m.message == WM_COMMAND) out.push_back(m);
  return out;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Received.clear();
    EndOnClose = -1;
  }
  // Destroys a dialog still held by Make and clears the responder, so modal dialogs in later tests
  // are not answered by this test's callback.
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    SetDialogResponder(nullptr);
  }
  // A modeless dialog of template `number` with the recording procedure.
  HWND Make(int number, LPARAM param = 0) {
    // The handle is kept in dialog_ so TearDown destroys it. A test that destroys it itself must
    // reset dialog_.
    dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(number), nullptr, RecordingProc, param);
    return dialog_;
  }
  HWND dialog_ = nullptr;
};

TEST_F(DialogTest, UnknownTemplatesMakeNoDialog) {
  // A missing template gives nullptr for modeless creation and -1 for modal. A template named by
  // string, "SETUP", is not found either. The procedure never runs.
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, RecordingProc, 0), nullptr);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, RecordingProc, 0), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, "SETUP", nullptr, RecordingProc, 0), -1);
  EXPECT_TRUE(Received.empty());
}

TEST_F(DialogTest, InitDialogCarriesTheParameterAndControlsHaveHandles) {
  HWND dialog = Make(119, 1234);
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(Received.empty());
  // WM_INITDIALOG is the first message received, and it carries the creation parameter in lParam.
  EXPECT_EQ(Received[0].message, WM_INITDIALOG);
  EXPECT_EQ(Received[0].lParam, 1234);
  for (int id : {1, 2, 3, 1002, 1003, 1006, 1014, 1016, 1026, 1028, 1037}) {
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(GetDlgCtrlID(control), id);
    EXPECT_EQ(GetParent(control), dialog);
  }
  // Unknown ids and a null dialog both give nullptr instead of failing.
  EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
  EXPECT_EQ(GetDlgItem(nullptr, 1), nullptr);
  char caption[64];
  GetWindowTextA(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Vantor II Rendering Setup");
}

TEST_F(DialogTest, DropDownListMessages) {
  HWND dialog = Make(119);
  const int list = 1003;
  auto send = [&](UINT m, WPARAM w = 0, LPARAM l = 0) {
    return SendDlgItemMessageA(dialog, list, m, w, l);
  };
  // A fresh drop-down list is empty and has no selection, which reads back as CB_ERR.
  EXPECT_EQ(send(CB_GETCOUNT), 0);
  EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b")), 0);
  EXPECT_EQ(send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a")), 1);  // never sorted
  EXPECT_EQ(send(CB_GETCOUNT), 2);
  EXPECT_EQ(send(CB_SETCURSEL, 1), 1);
  EXPECT_EQ(send(CB_GETCURSEL), 1);
  // An out-of-range index returns CB_ERR and also clears the selection that was there.
  EXPECT_EQ(send(CB_SETCURSEL, 2), CB_ERR);  // out of range: no selection
  EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
  char text[8] = {};
  EXPECT_EQ(send(CB_GETLBTEXTLEN, 0), 1);
  // CB_GETLBTEXT returns the text's length. An index past the end returns CB_ERR.
  EXPECT_EQ(send(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 1);
  EXPECT_STREQ(text, "a");
  EXPECT_EQ(send(CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(text)), CB_ERR);
  send(CB_SETCURSEL, 0);
  // Emptying the list also drops the selection set just before.
  send(CB_RESETCONTENT);
  EXPECT_EQ(send(CB_GETCOUNT), 0);
  EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
  // A check box is no list.
  EXPECT_EQ(SendDlgItemMessageA(dialog, 1014, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")),
            CB_ERR);
  EXPECT_TRUE(CommandsOnly().empty());  // messages from the program send no commands
}

// A click changes the control's own state first, then sends BN_CLICKED with the control's id and
// handle. Three clicks succeed below, on 1020, 1034 and 1034.
TEST_F(DialogTest, ClicksWorkTheControlThenTellTheProcedure) {
  HWND dialog = Make(115);
  // Radio buttons next to each other form a group.
  CheckDlgButton(dialog, 1019, BST_CHECKED);
  ASSERT_TRUE(DialogClickControl(dialog, 1020));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1020), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1019), BST_UNCHECKED);
  // A check box ticks and unticks itself.
  ASSERT_TRUE(DialogClickControl(dialog, 1034));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1034), BST_CHECKED);
  ASSERT_TRUE(DialogClickControl(dialog, 1034));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1034), BST_UNCHECKED);
  // Disabled in the template: nothing happens, nothing is sent.
  EXPECT_FALSE(DialogClickControl(dialog, 1032));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1032), BST_UNCHECKED);
  // Labels and unknown ids are not clickable.
  EXPECT_FALSE(DialogClickControl(dialog, IDC_STATIC));
  EXPECT_FALSE(DialogClickControl(dialog, 4242));

  const std::vector<Message> commands = CommandsOnly();
  ASSERT_EQ(commands.size(), 3u);
  for (const Message& m : commands) EXPECT_EQ(m.notification, BN_CLICKED);
  EXPECT_EQ(commands[0].control, 1020);
  EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1020)));
  // commands[1] is the first click on 1034.
  EXPECT_EQ(commands[2].control, 1034);

  // Disabling at run time refuses clicks just as a template-disabled control does.
  EnableWindow(GetDlgItem(dialog, 1034), FALSE);
  EXPECT_FALSE(DialogClickControl(dialog, 1034));
  EXPECT_TRUE(EnableWindow(GetDlgItem(dialog, 1034), TRUE));  // it was disabled
  EXPECT_TRUE(DialogClickControl(dialog, 1034));
}

// Choosing an entry selects it, then sends CBN_SELCHANGE. An index past the two entries fails, and
// a disabled list refuses. Only one command is recorded.
TEST_F(DialogTest, ChoosingAnEntrySendsSelectionChange) {
  HWND dialog = Make(119);
  for (const char* entry : {"640 x 480 x 16 bpp", "800 x 600 x 32 bpp"})
    SendDlgItemMessageA(dialog, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_FALSE(DialogChooseListItem(dialog, 1003, 2));
  ASSERT_TRUE(DialogChooseListItem(dialog, 1003, 1));
  EXPECT_EQ(SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(DialogChooseListItem(dialog, 1028, 0));  // disabled list
  const std::vector<Message> commands = CommandsOnly();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].control, 1003);
  EXPECT_EQ(commands[0].notification, CBN_SELCHANGE);
  EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1003)));
}

TEST_F(DialogTest, TabVisitsEnabledInputControlsInTemplateOrder) {
  HWND dialog = Make(119);
  // 1028 is disabled; labels, icons and group boxes take no focus.
  const int order[] = {1002, 1003, 1006, 1014, 1026, 1016, 1037, 2, 1, 3};
  // Focus starts on the first control of the order.
  EXPECT_EQ(DialogFocusedControl(dialog), order[0]);
  // Running the loop one step past the last control wraps the focus back to order[0].
  for (size_t i = 1; i <= std::size(order); ++i) {
    DialogPressKey(dialog, DialogKey::Tab, false);
    EXPECT_EQ(DialogFocusedControl(dialog), order[i % std::size(order)]) << i;
  }
  // The true argument moves backward, so from 1002 the focus wraps to the last control, 3.
  DialogPressKey(dialog, DialogKey::Tab, true);
  EXPECT_EQ(DialogFocusedControl(dialog), 3);
  // Disabling the focused control moves the focus on.
  EnableWindow(GetDlgItem(dialog, 3), FALSE);
  // Focus leaves the disabled button and moves forward, wrapping to 1002.
  EXPECT_EQ(DialogFocusedControl(dialog), 1002);
}

TEST_F(DialogTest, EnterEscapeSpaceAndArrows) {
  struct Case {
    const char* what;
    int focus;  // 0: leave as the dialog starts
    DialogKey key;
    std::vector<int> commands;  // controls that send a command, in order
    UINT closes;                // WM_CLOSE messages
  };
  const Case cases[] = {
      {"Enter on a list presses the default button", 0, DialogKey::Enter, {1}, 0},
      {"Enter on a check box presses the default button", 1014, DialogKey::Enter, {1}, 0},
      {"Enter on a push button presses that button", 3, DialogKey::Enter, {3}, 0},
      {"Escape is the close box", 0, DialogKey::Escape, {}, 1},
      {"Space ticks the focused box", 1037, DialogKey::Space, {1037}, 0},
      {"Space on a list does nothing", 1003, DialogKey::Space, {}, 0},
      {"Down moves the list's selection", 1003, DialogKey::Down, {1003}, 0},
      {"Up at the first entry stays", 1003, DialogKey::Up, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case runs inside one test, so SetUp is called again to clear Received and EndOnClose.
    // The dialog is destroyed and dialog_ reset at the end of each case, so TearDown does not
    // destroy it a second time.
    SetUp();
    HWND dialog = Make(119);
    for (const char* entry : {"a", "b"})
      SendDlgItemMessageA(dialog, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    // Each case starts with entry 0 selected, so Down has a next entry and Up is already at the
    // first.
    SendDlgItemMessageA(dialog, 1003, CB_SETCURSEL, 0, 0);
    if (c.focus) {
      ASSERT_TRUE(DialogSetFocus(dialog, c.focus));
    }
    DialogPressKey(dialog, c.key, false);
    std::vector<int> commands;
    UINT closes = 0;
    for (const Message& m : Received) {
      if (m.message == WM_COMMAND) commands.push_back(m.control);
      if (m.message == WM_CLOSE) ++closes;
    }
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(closes, c.closes);
    DestroyWindow(dialog);
    dialog_ = nullptr;
  }
}

// With 1019 disabled, Down moves focus and check from 1018 to 1020. A further Down returns false
// because 1020 ends the group.
TEST_F(DialogTest, ArrowsMoveAmongRadioButtonsSkippingDisabledOnes) {
  HWND dialog = Make(115);
  CheckDlgButton(dialog, 1018, BST_CHECKED);
  ASSERT_TRUE(DialogSetFocus(dialog, 1018));
  EnableWindow(GetDlgItem(dialog, 1019), FALSE);
  ASSERT_TRUE(DialogPressKey(dialog, DialogKey::Down, false));
  EXPECT_EQ(DialogFocusedControl(dialog), 1020);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1020), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1018), BST_UNCHECKED);
  EXPECT_FALSE(DialogPressKey(dialog, DialogKey::Down, false));  // the group ends at 1020
}

TEST_F(DialogTest, AcceleratorsClickTheirControl) {
  HWND dialog = Make(119);
  // An accelerator clicks its control the same way a mouse click does: the box toggles and a
  // command is sent. The commands arrive in press order. A letter with no control returns false.
  EXPECT_TRUE(DialogPressAccelerator(dialog, 'S'));  // "&Save settings..."
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1037), BST_CHECKED);
  EXPECT_TRUE(DialogPressAccelerator(dialog, 'v'));  // "Wait for &vertical retrace"
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1014), BST_CHECKED);
  EXPECT_FALSE(DialogPressAccelerator(dialog, 'q'));
  std::vector<int> commands;
  for (const Message& m : CommandsOnly()) commands.push_back(m.control);
  EXPECT_EQ(commands, (std::vector<int>{1037, 1014}));
}

TEST_F(DialogTest, ModalDialogsAskTheResponderThenTakeTheDefaultButton) {
  // The responder lambda has no capture, so it reaches the list through a static.
  static std::vector<int> asked;
  asked.clear();
  // The responder is called with each modal dialog and its template number. When it returns
  // without ending the dialog, the dialog's default button is pressed.
  SetDialogResponder([](HWND dialog, int number) {
    asked.push_back(number);
    EXPECT_TRUE(IsDialog(dialog));
    if (number == 118) DialogClickControl(dialog, 1029);  // Ignore: the recorder does not end it
  });
  // The responder clicks OK through the recording procedure, which ends with 1.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(119), nullptr, RecordingProc, 0), 1);
  // The error dialog's default button is 8, which the recorder does not end; nor
  // does it end on WM_CLOSE: the dialog gives up with 0.
  Received.clear();
  // For template 118, neither the responder's click on 1029 nor the default button 8 ends the
  // dialog. With EndOnClose at -1 the close box does not end it either, so the dialog returns 0.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(118), nullptr, RecordingProc, 0), 0);
  std::vector<int> commands;
  for (const Message& m : CommandsOnly()) commands.push_back(m.control);
  EXPECT_EQ(commands, (std::vector<int>{1029, 8}));
  // Then the close box; the procedure sees WM_DESTROY as the dialog goes.
  ASSERT_GE(Received.size(), 2u);
  EXPECT_EQ(Received[Received.size() - 2].message, WM_CLOSE);
  EXPECT_EQ(Received.back().message, WM_DESTROY);
  EXPECT_EQ(asked, (std::vector<int>{119, 118}));
}

TEST_F(DialogTest, DialogEndedDuringInitReturnsAtOnce) {
  // A dialog ended in WM_INITDIALOG returns the given result without pressing any button. No
  // responder is set here because TearDown cleared it.
  const INT_PTR result = DialogBoxParamA(
      nullptr, MAKEINTRESOURCEA(115), nullptr,
      [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) EndDialog(dialog, 77);
        if (message == WM_COMMAND) ADD_FAILURE() << "no button should be pressed";
        return TRUE;
      },
      0);
  EXPECT_EQ(result, 77);
}

TEST_F(DialogTest, ModalOwnerTakesNoInputMeanwhile) {
  HWND owner = Make(119);
  // Static, so the captureless procedure below can read the owner and record what it saw.
  static HWND ownerSeen;
  static BOOL ownerEnabled;
  ownerSeen = owner;
  // The owner is disabled while the modal dialog runs, and clicks on its controls are refused. The
  // procedure ends on the default button's command with no responder set. The owner is enabled
  // again after the modal dialog returns.
  DialogBoxParamA(
      nullptr, MAKEINTRESOURCEA(115), owner,
      [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
          ownerEnabled = IsWindowEnabled(ownerSeen);
          EXPECT_EQ(GetParent(dialog), ownerSeen);
          EXPECT_FALSE(DialogClickControl(ownerSeen, 1037));
        }
        if (message == WM_COMMAND) EndDialog(dialog, 1);
        return TRUE;
      },
      0);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, ModelessEndDialogHidesAndRemembersTheResult) {
  // EndDialog on a modeless dialog keeps the window and stores its result. DialogHasEnded reports
  // the stored result.
  HWND dialog = Make(116);
  INT_PTR result = 0;
  EXPECT_FALSE(DialogHasEnded(dialog, &result));
  EXPECT_TRUE(EndDialog(dialog, 5));
  EXPECT_TRUE(DialogHasEnded(dialog, &result));
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(DestroyWindow(dialog));
  // After DestroyWindow the handle is dead. dialog_ is cleared so TearDown does not destroy it
  // again.
  dialog_ = nullptr;
  EXPECT_FALSE(IsDialog(dialog));
  EXPECT_FALSE(EndDialog(dialog, 1));
  EXPECT_EQ(GetDlgItem(dialog, 1027), nullptr);
}

TEST_F(DialogTest, TextsOfControlsAndCaption) {
  HWND dialog = Make(116);
  char text[64];
  // Returns the length copied, here 14 for the whole text.
  EXPECT_EQ(GetDlgItemTextA(dialog, 1027, text, sizeof text), 14u);
  EXPECT_STREQ(text, "Please wait...");
  EXPECT_TRUE(SetWindowTextA(GetDlgItem(dialog, 1027), "Initializing 3D engine..."));
  GetDlgItemTextA(dialog, 1027, text, sizeof text);
  EXPECT_STREQ(text, "Initializing 3D engine...");
  char small[5];
  // A five-byte buffer takes four characters and the terminator, and the return value is those
  // four.
  EXPECT_EQ(GetDlgItemTextA(dialog, 1027, small, sizeof small), 4u);
  EXPECT_STREQ(small, "Init");
  EXPECT_TRUE(SetWindowTextA(dialog, "caption"));
  GetWindowTextA(dialog, text, sizeof text);
  EXPECT_STREQ(text, "caption");
  EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
}

// The headless desktop's client area runs from 0 to the constants' width and height. The dialog's
// window size follows its template in dialog units.
TEST_F(DialogTest, WindowRectanglesAndMoves) {
  HWND dialog = Make(105);
  RECT desktop{}, rect{};
  ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &desktop));
  EXPECT_EQ(desktop.left, 0);
  EXPECT_EQ(desktop.right, kHeadlessDesktopWidth);
  EXPECT_EQ(desktop.bottom, kHeadlessDesktopHeight);
  ASSERT_TRUE(GetWindowRect(dialog, &rect));
  const ui::DialogTemplate& layout = *ui::FindDialogTemplate(105);
  EXPECT_EQ(rect.right - rect.left, ui::DialogUnitsToPixelsX(layout, layout.cx));
  EXPECT_EQ(rect.bottom - rect.top, ui::DialogUnitsToPixelsY(layout, layout.cy));
  // SWP_NOSIZE moves the window to (10, 20) and keeps its size.
  ASSERT_TRUE(SetWindowPos(dialog, HWND_NOTOPMOST, 10, 20, 0, 0, SWP_NOSIZE));
  RECT moved{};
  GetWindowRect(dialog, &moved);
  EXPECT_EQ(moved.left, 10);
  EXPECT_EQ(moved.top, 20);
  EXPECT_EQ(moved.right - moved.left, rect.right - rect.left);
  // The desktop window cannot be moved.
  EXPECT_FALSE(SetWindowPos(GetDesktopWindow(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE));
}

// Every control of each template starts at or after the origin and ends inside the dialog's size.
// Each id other than IDC_STATIC appears only once per template.
TEST(DialogTemplates, EveryControlLiesInsideItsDialog) {
  for (int number : {105, 115, 116, 118, 119}) {
    const ui::DialogTemplate* layout = ui::FindDialogTemplate(number);
    ASSERT_NE(layout, nullptr) << number;
    std::vector<int> ids;
    for (const ui::ControlTemplate& c : layout->controls) {
      SCOPED_TRACE(std::to_string(number) + " control " + std::to_string(c.id));
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      // An icon may run over the edge (116's does by a unit); the window clips it.
      const int slack = c.kind == ui::ControlKind::Icon ? 1 : 0;
      EXPECT_LE(c.x + c.cx, layout->cx + slack);
      EXPECT_LE(c.y + c.cy, layout->cy + slack);
      if (c.id == IDC_STATIC) continue;
      EXPECT_EQ(std::count(ids.begin(), ids.end(), c.id), 0) << "id used twice";
      ids.push_back(c.id);
    }
  }
}

}  // namespace
