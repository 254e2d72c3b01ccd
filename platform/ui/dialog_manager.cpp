// The dialog manager: dialogs made from templates, their controls' state,
// and the messages between the controls and the dialog procedure.

#include <algorithm>
#include <cstring>

#include "platform/ui/dialog_record.h"
#include "platform/ui/dialog_view.h"

namespace ui {

namespace {

// Every record MakeDialog has registered. A handle counts as a dialog only while its record is
// here. FreeDialog removes the record before deleting it, so FindDialog on a destroyed window
// returns null. That is why callers re-check FindDialog(window) after any call that may run the
// procedure, instead of trusting a saved pointer.
std::vector<DialogRecord*> liveDialogs;

// The dialog window's own procedure hands every message to the dialog
// procedure, so SendMessageA and DispatchMessageA reach it too.
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window whose record is already gone answers 0, and no procedure is reached.
  DialogRecord* dialog = FindDialog(window);
  return dialog ? dialog->procedure(window, message, wParam, lParam) : 0;
}

// This is the window's destroy hook, so every DestroyWindow on a dialog ends here.
void FreeDialog(HWND window) {
  DialogRecord* dialog = FindDialog(window);
  if (!dialog) return;
  // The drawing state is torn down first, while the record and its window handle are still intact.
  // The record is deleted only after it has left liveDialogs, so no lookup can return freed
  // memory.
  DestroyDialogView(dialog);
  liveDialogs.erase(std::remove(liveDialogs.begin(), liveDialogs.end(), dialog), liveDialogs.end());
  delete dialog;
}

// Only numeric template ids are accepted. A string name, a null procedure, an unknown number, a
// failed desktop query or a failed window creation all give null, and nothing is registered.
// Example: template 119 at 8 points is 242 x 236 units, which is 484 x 472 pixels; on a 1920 x
// 1080 desktop it stands at (718, 304).
DialogRecord* MakeDialog(LPCSTR templateName, HWND owner, DLGPROC procedure, bool modal) {
  if (!procedure || !IS_INTRESOURCE(templateName)) return nullptr;
  const DialogTemplate* layout =
      FindDialogTemplate(static_cast<int>(reinterpret_cast<uintptr_t>(templateName)));
  if (!layout) return nullptr;

  const int width = DialogUnitsToPixelsX(*layout, layout->cx);
  const int height = DialogUnitsToPixelsY(*layout, layout->cy);
  int desktopWidth = 0, desktopHeight = 0;
  if (!OsGetDesktopSize(&desktopWidth, &desktopHeight)) return nullptr;
  // Until its procedure places it, a dialog stands in the middle of the desktop.
  const int x = (desktopWidth - width) / 2, y = (desktopHeight - height) / 2;
  const DWORD frame = (layout->style & kDialogNoTitle) ? OS_WINDOW_BORDERLESS : 0;
  // The window starts hidden. CreateDialogParamA shows it for templates with kDialogVisible, and
  // the modal path shows it when it runs its loop.
  HWND window = OsCreateWindow(layout->caption, x, y, width, height, OS_WINDOW_HIDDEN | frame);
  if (!window) return nullptr;

  auto* dialog = new DialogRecord;
  dialog->layout = layout;
  dialog->window = window;
  dialog->owner = owner;
  dialog->procedure = procedure;
  dialog->caption = layout->caption;
  dialog->rect = {x, y, x + width, y + height};
  dialog->modal = modal;
  // There is one ControlState per template entry, in template order, so an index into controls
  // follows the tab order. Reserving first spares the loop any reallocation.
  dialog->controls.reserve(layout->controls.size());
  for (const ControlTemplate& c : layout->controls) {
    ControlState control;
    control.layout = &c;
    control.handle = OsCreateChildHandle(window, c.id);
    control.text = c.text;
    control.enabled = (c.style & kControlDisabled) == 0;
    dialog->controls.push_back(std::move(control));
  }
  // The first control in template order that ControlTakesFocus accepts gets the focus; with none,
  // focus stays -1. In template 119 the group box and icon are passed over, which leaves list
  // 1002.
  for (size_t i = 0; i < dialog->controls.size() && dialog->focus < 0; ++i)
    if (ControlTakesFocus(dialog->controls[i])) dialog->focus = static_cast<int>(i);
  // WM_INITDIALOG is not sent here. The callers send it through InitDialog once the record is
  // registered and routed.
  liveDialogs.push_back(dialog);
  OsSetDestroyHook(window, FreeDialog);
  OsSetWindowProcedure(window, DialogWindowProc);
  return dialog;
}

// WM_INITDIALOG; wParam is the control that will have the focus.
void InitDialog(DialogRecord* dialog, LPARAM initParam) {
  // When no control takes the focus, wParam is null. The procedure's return value is ignored.
  HWND focus = dialog->focus >= 0 ? dialog->controls[dialog->focus].handle : nullptr;
  dialog->procedure(dialog->window, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
}

// At most size - 1 bytes are copied, and the text is always terminated. The return value is the
// count copied, not the full length: "Exit" into a buffer of 3 gives "Ex" and returns 2. A null
// buffer or a size of 0 or less writes nothing and returns 0.
int CopyText(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

}  // namespace

// Several controls share IDC_STATIC, so looking up that id yields only the first of them in
// template order.
ControlState* ControlById(DialogRecord* dialog, int id) {
  if (!dialog) return nullptr;
  for (ControlState& c : dialog->controls)
    if (c.layout->id == id) return &c;
  return nullptr;
}

int IndexOf(const DialogRecord* dialog, const ControlState* control) {
  return static_cast<int>(control - dialog->controls.data());
}

// The id is cut to a WORD, so IDC_STATIC (-1) arrives as 0xFFFF in the low word. The high word
// holds the notification, and lParam holds the control's handle.
void SendCommand(DialogRecord* dialog, const ControlState& control, WORD notification) {
  dialog->procedure(dialog->window, WM_COMMAND,
                    MAKEWPARAM(static_cast<WORD>(control.layout->id), notification),
                    reinterpret_cast<LPARAM>(control.handle));
}

DialogRecord* FindDialog(HWND dialog) {
  if (!dialog) return nullptr;
  for (DialogRecord* d : liveDialogs)
    if (d->window == dialog) return d;
  return nullptr;
}

// The handle's parent must be a live dialog. *dialog is written only when a control matches.
ControlState* FindControl(HWND control, DialogRecord** dialog) {
  DialogRecord* d = FindDialog(OsGetParent(control));
  if (!d) return nullptr;
  for (ControlState& c : d->controls) {
    if (c.handle == control) {
      if (dialog) *dialog = d;
      return &c;
    }
  }
  return nullptr;
}

}  // namespace ui

using namespace ui;

// The result is -1 when no dialog could be made. It is the EndDialog value when the procedure
// ended the dialog, and 0 when the dialog closed without EndDialog or the procedure destroyed it
// itself.
INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  DialogRecord* dialog = MakeDialog(templateName, owner, procedure, true);
  if (!dialog) return -1;
  HWND window = dialog->window;
  DialogRecord* ownerDialog = FindDialog(owner);
  const bool ownerWasEnabled = ownerDialog && ownerDialog->enabled;
  // While the modal dialog runs, the owner dialog takes no input. ownerWasEnabled lets a nested
  // modal dialog leave an owner that an outer one had disabled in the state it found it.
  if (ownerDialog) EnableWindow(owner, FALSE);

  InitDialog(dialog, initParam);
  // The procedure may already have ended or destroyed the dialog inside WM_INITDIALOG; in that
  // case no loop runs.
  if (FindDialog(window) && !dialog->ended) {
    if (DialogsAreDrawn()) {
      RunModalLoop(dialog);
    } else {
      AnswerUnseenDialog(dialog);
    }
  }
  INT_PTR result = 0;
  if (FindDialog(window)) {
    result = dialog->ended ? dialog->result : 0;
    // The destroy hook frees the record here, so `dialog` must not be used after this line; the
    // result is read first.
    DestroyWindow(window);
  }
  if (ownerWasEnabled && FindDialog(owner)) EnableWindow(owner, TRUE);
  return result;
}

HWND CreateDialogParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  // There is no loop here: a modeless dialog lives on after the call. The result is null when the
  // procedure destroyed the dialog during WM_INITDIALOG. Without kDialogVisible, the dialog stays
  // hidden.
  DialogRecord* dialog = MakeDialog(templateName, owner, procedure, false);
  if (!dialog) return nullptr;
  HWND window = dialog->window;
  InitDialog(dialog, initParam);
  if (!FindDialog(window)) return nullptr;
  if ((dialog->layout->style & kDialogVisible) && !dialog->ended) ShowDialogWindow(dialog, true);
  return window;
}

// EndDialog only marks the dialog; repeated calls overwrite the result. The modal loop stops on
// `ended`, and DialogBoxParamA then destroys the window. A modeless dialog is only hidden and
// stays live until DestroyWindow.
BOOL EndDialog(HWND window, INT_PTR result) {
  DialogRecord* dialog = FindDialog(window);
  if (!dialog) return FALSE;
  dialog->ended = true;
  dialog->result = result;
  if (!dialog->modal) ShowDialogWindow(dialog, false);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  ControlState* control = ControlById(FindDialog(dialog), id);
  return control ? control->handle : nullptr;
}

int GetDlgCtrlID(HWND control) {
  // Only a control of a live dialog yields its id; any other handle gives 0.
  return FindControl(control, nullptr) ? OsGetControlId(control) : 0;
}

// wParam is read as signed, so (WPARAM)-1 becomes position -1. The text and check messages hand
// off to their own functions and return at once; CB_GETCOUNT and CB_GETCURSEL return without
// repainting. Only the list changes fall through to PaintDialog. An unknown dialog, control or
// message gives 0.
LRESULT SendDlgItemMessageA(HWND window, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRecord* dialog = FindDialog(window);
  ControlState* control = ControlById(dialog, id);
  if (!control) return 0;
  const auto count = static_cast<LRESULT>(control->items.size());
  const auto position = static_cast<LRESULT>(static_cast<intptr_t>(wParam));
  const bool isList = control->layout->kind == ControlKind::DropDownList;
  LRESULT answer = 0;
  switch (message) {
    case WM_SETTEXT:
      return SetWindowTextA(control->handle, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      return GetWindowTextA(control->handle, reinterpret_cast<LPSTR>(lParam),
                            static_cast<int>(wParam));
    case BM_GETCHECK:
      return control->check;
    case BM_SETCHECK:
      return CheckDlgButton(window, id, static_cast<UINT>(wParam));
    case CB_GETCOUNT:
      return isList ? count : CB_ERR;
    case CB_GETCURSEL:
      return isList ? control->selection : CB_ERR;
    case CB_ADDSTRING:
      if (!isList) return CB_ERR;
      // The new entry is always appended, with no sorting, so the returned index is the old count.
      // A null string is stored as empty.
      control->items.emplace_back(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      answer = count;
      break;
    case CB_RESETCONTENT:
      if (!isList) return CB_ERR;
      control->items.clear();
      control->selection = -1;
      break;
    case CB_SETCURSEL:
      if (!isList) return CB_ERR;
      // With 3 entries, position 5 or -1 clears the selection and returns CB_ERR. No CBN_SELCHANGE
      // goes to the procedure from here.
      control->selection = position >= 0 && position < count ? static_cast<int>(position) : -1;
      answer = position >= 0 && position < count ? position : CB_ERR;
      break;
    case CB_GETLBTEXTLEN:
      if (!isList || position < 0 || position >= count) return CB_ERR;
      // The length counts the characters without the terminator.
      return static_cast<LRESULT>(control->items[position].size());
    case CB_GETLBTEXT:
      if (!isList || position < 0 || position >= count || !lParam) return CB_ERR;
      std::strcpy(reinterpret_cast<LPSTR>(lParam), control->items[position].c_str());
      return static_cast<LRESULT>(control->items[position].size());
    default:
      return 0;
  }
  PaintDialog(dialog);
  return answer;
}

// Any value other than BST_CHECKED, BST_INDETERMINATE included, stores BST_UNCHECKED. Neighbouring
// radio buttons are left as they are, and no command is sent.
BOOL CheckDlgButton(HWND window, int id, UINT check) {
  DialogRecord* dialog = FindDialog(window);
  ControlState* control = ControlById(dialog, id);
  if (!control) return FALSE;
  control->check = check == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
  PaintDialog(dialog);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  ControlState* control = ControlById(FindDialog(dialog), id);
  return control ? control->check : BST_UNCHECKED;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  DialogRecord* dialog = nullptr;
  bool* flag = nullptr;
  if (ControlState* control = FindControl(window, &dialog)) {
    flag = &control->enabled;
  } else if ((dialog = FindDialog(window))) {
    flag = &dialog->enabled;
  } else {
    return FALSE;
  }
  // The return value tells whether the window was disabled before the call. So disabling an
  // enabled control returns FALSE, and enabling a disabled one returns TRUE.
  const BOOL wasDisabled = !*flag;
  *flag = enable != FALSE;
  // A control that loses its input loses the focus too.
  if (!dialog->controls.empty() && dialog->focus >= 0 &&
      !ControlTakesFocus(dialog->controls[dialog->focus]))
    MoveFocus(dialog, 1);
  PaintDialog(dialog);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  DialogRecord* dialog = nullptr;
  if (ControlState* control = FindControl(window, &dialog)) return control->enabled;
  if ((dialog = FindDialog(window))) return dialog->enabled;
  // A window that is neither a control nor a dialog counts as enabled whenever the OS layer
  // reports it as a live window.
  return OsIsWindow(window);
}

// Null text is stored as empty. A dialog's caption also retitles its window. Handles that are
// neither a control nor a dialog give FALSE and change nothing.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  DialogRecord* dialog = nullptr;
  if (ControlState* control = FindControl(window, &dialog)) {
    control->text = text ? text : "";
  } else if ((dialog = FindDialog(window))) {
    dialog->caption = text ? text : "";
    TitleDialogWindow(dialog);
  } else {
    return FALSE;
  }
  PaintDialog(dialog);
  return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  DialogRecord* dialog = nullptr;
  if (ControlState* control = FindControl(window, &dialog))
    return CopyText(control->text, buffer, size);
  if ((dialog = FindDialog(window))) return CopyText(dialog->caption, buffer, size);
  // An unknown window copies an empty string and returns 0.
  return CopyText("", buffer, size);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  return SetWindowTextA(GetDlgItem(dialog, id), text);
}

// The copied count, not the text's full length, is returned as a UINT.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), buffer, size));
}
