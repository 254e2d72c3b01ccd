// Working dialogs as their user would: clicks, list picks, keys and
// accelerators, and the answers for modal dialogs no one can see.

#include "platform/ui/dialog_input.h"

#include <algorithm>

#include "platform/ui/dialog_record.h"
#include "platform/ui/dialog_view.h"

namespace ui {

namespace {

// The responder is set by SetDialogResponder and gets the first chance to answer a modal dialog
// that no one sees.
DialogResponder responder = nullptr;

// The control's '&' letter, lower case; 0 when it has none.
char AcceleratorOf(const ControlState& control) {
  const std::string& text = control.text;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    const char c = text[i + 1];
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return 0;
}

bool Clickable(const ControlState& c) {
  return c.layout->kind == ControlKind::PushButton || c.layout->kind == ControlKind::CheckBox ||
         c.layout->kind == ControlKind::RadioButton;
}

// The run of radio buttons around `index` in template order.
std::pair<int, int> RadioGroup(const DialogRecord* dialog, int index) {
  // The group grows both ways over adjacent radio buttons in template order, and any other control
  // or either end of the list stops it.
  int first = index, last = index;
  const auto isRadio = [dialog](int i) {
    return i >= 0 && i < static_cast<int>(dialog->controls.size()) &&
           dialog->controls[i].layout->kind == ControlKind::RadioButton;
  };
  while (isRadio(first - 1)) --first;
  while (isRadio(last + 1)) ++last;
  return {first, last};
}

// The order is focus, new state, repaint, then BN_CLICKED, so the procedure sees the new state.
// Push buttons change no state, and a radio button clears its whole group before setting itself.
BOOL Click(DialogRecord* dialog, ControlState* control) {
  if (!dialog->enabled || !control->enabled || !Clickable(*control)) return FALSE;
  dialog->focus = IndexOf(dialog, control);
  if (control->layout->kind == ControlKind::CheckBox) {
    control->check = control->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  } else if (control->layout->kind == ControlKind::RadioButton) {
    const auto [first, last] = RadioGroup(dialog, dialog->focus);
    for (int i = first; i <= last; ++i) dialog->controls[i].check = BST_UNCHECKED;
    control->check = BST_CHECKED;
  }
  PaintDialog(dialog);
  SendCommand(dialog, *control, BN_CLICKED);
  return TRUE;
}

BOOL Choose(DialogRecord* dialog, ControlState* list, int index) {
  if (!dialog->enabled || !list->enabled || list->layout->kind != ControlKind::DropDownList)
    return FALSE;
  // An out-of-range index changes nothing. Otherwise CBN_SELCHANGE is sent even when the index
  // equals the current selection.
  if (index < 0 || index >= static_cast<int>(list->items.size())) return FALSE;
  list->selection = index;
  PaintDialog(dialog);
  SendCommand(dialog, *list, CBN_SELCHANGE);
  return TRUE;
}

ControlState* DefaultButton(DialogRecord* dialog) {
  // The default button is the first push button in template order with kControlDefault.
  for (ControlState& c : dialog->controls)
    if (c.layout->kind == ControlKind::PushButton && (c.layout->style & kControlDefault)) return &c;
  return nullptr;
}

// An arrow key on the focused control.
BOOL Step(DialogRecord* dialog, int step) {
  // On a drop-down, the selection moves one step but stays inside the list, and a step that stays
  // on the same entry does nothing. On a radio button, the walk goes within its group in the
  // step's direction, clicks the first enabled button and never wraps.
  if (dialog->focus < 0) return FALSE;
  ControlState& focused = dialog->controls[dialog->focus];
  if (focused.layout->kind == ControlKind::DropDownList) {
    const int next =
        std::clamp(focused.selection + step, 0, static_cast<int>(focused.items.size()) - 1);
    if (focused.items.empty() || next == focused.selection) return FALSE;
    return Choose(dialog, &focused, next);
  }
  if (focused.layout->kind == ControlKind::RadioButton) {
    const auto [first, last] = RadioGroup(dialog, dialog->focus);
    for (int i = dialog->focus + step; i >= first && i <= last; i += step)
      if (dialog->controls[i].enabled) return Click(dialog, &dialog->controls[i]);
  }
  return FALSE;
}

}  // namespace

void MoveFocus(DialogRecord* dialog, int step) {
  const int count = static_cast<int>(dialog->controls.size());
  // With no focus, a forward step starts from count - 1, so index 0 is tried first; a backward
  // step tries count - 1 first.
  const int start = dialog->focus >= 0 ? dialog->focus : (step > 0 ? count - 1 : 0);
  for (int n = 1; n <= count; ++n) {
    // This keeps negative steps in range. For example, count 5, start 0 and step -1 give (-1 % 5 +
    // 5) % 5 = 4. If no control takes focus, the focus and the picture stay as they were.
    const int i = ((start + step * n) % count + count) % count;
    if (ControlTakesFocus(dialog->controls[i])) {
      dialog->focus = i;
      PaintDialog(dialog);
      return;
    }
  }
}

bool ControlTakesFocus(const ControlState& c) {
  // Labels, group boxes and icons never take focus, and disabled controls never do either.
  return c.enabled && (Clickable(c) || c.layout->kind == ControlKind::DropDownList);
}

void AnswerUnseenDialog(DialogRecord* dialog) {
  // The handle is kept because the responder or a click may end or remove the dialog. Each later
  // step looks the dialog up again before touching the record.
  HWND window = dialog->window;
  if (responder) responder(window, dialog->layout->id);
  // No one can answer: the default button, then the close box, then give up with 0.
  if (FindDialog(window) && !dialog->ended) {
    if (ControlState* button = DefaultButton(dialog)) Click(dialog, button);
  }
  if (FindDialog(window) && !dialog->ended) DialogCloseBox(window);
}

}  // namespace ui

using namespace ui;

BOOL DialogClickControl(HWND window, int id) {
  DialogRecord* dialog = FindDialog(window);
  ControlState* control = ControlById(dialog, id);
  return control ? Click(dialog, control) : FALSE;
}

BOOL DialogChooseListItem(HWND window, int id, int index) {
  DialogRecord* dialog = FindDialog(window);
  ControlState* control = ControlById(dialog, id);
  if (!control) return FALSE;
  // The focus moves to the list even when Choose then refuses the index.
  dialog->focus = IndexOf(dialog, control);
  return Choose(dialog, control, index);
}

BOOL DialogPressKey(HWND window, DialogKey key, bool shift) {
  DialogRecord* dialog = FindDialog(window);
  if (!dialog || !dialog->enabled) return FALSE;
  ControlState* focused = dialog->focus >= 0 ? &dialog->controls[dialog->focus] : nullptr;
  switch (key) {
    case DialogKey::Tab:
      MoveFocus(dialog, shift ? -1 : 1);
      return TRUE;
    // Enter presses the focused push button if there is one, otherwise the default button. Escape
    // asks just as the close box does.
    case DialogKey::Enter: {
      const bool onButton = focused && focused->layout->kind == ControlKind::PushButton;
      ControlState* button = onButton ? focused : DefaultButton(dialog);
      return button ? Click(dialog, button) : FALSE;
    }
    case DialogKey::Escape:
      DialogCloseBox(window);
      return TRUE;
    case DialogKey::Space:
      // Space clicks the focused control. Click refuses drop-downs, so Space does nothing on them.
      return focused ? Click(dialog, focused) : FALSE;
    case DialogKey::Up:
    case DialogKey::Left:
      return Step(dialog, -1);
    case DialogKey::Down:
    case DialogKey::Right:
      return Step(dialog, 1);
  }
  return FALSE;
}

BOOL DialogPressAccelerator(HWND window, char letter) {
  DialogRecord* dialog = FindDialog(window);
  if (!dialog || !dialog->enabled) return FALSE;
  // The letter is lowered to compare with AcceleratorOf's lower-case result.
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  for (size_t i = 0; i < dialog->controls.size(); ++i) {
    ControlState& c = dialog->controls[i];
    if (AcceleratorOf(c) != letter) continue;
    if (Clickable(c)) {
      // If Click refuses, for example because the control is disabled, later controls with the
      // same letter are still tried.
      if (Click(dialog, &c)) return TRUE;
      continue;
    }
    // A label names the control after it.
    for (size_t j = i + 1; j < dialog->controls.size(); ++j) {
      if (ControlTakesFocus(dialog->controls[j])) {
        dialog->focus = static_cast<int>(j);
        PaintDialog(dialog);
        return TRUE;
      }
    }
  }
  return FALSE;
}

void DialogCloseBox(HWND window) {
  // The close box only sends WM_CLOSE to the dialog procedure. Ending the dialog is left to the
  // procedure.
  if (DialogRecord* dialog = FindDialog(window)) dialog->procedure(window, WM_CLOSE, 0, 0);
}

int DialogFocusedControl(HWND window) {
  DialogRecord* dialog = FindDialog(window);
  // This returns 0 when the window is no dialog or nothing has focus.
  return dialog && dialog->focus >= 0 ? dialog->controls[dialog->focus].layout->id : 0;
}

BOOL DialogSetFocus(HWND window, int id) {
  DialogRecord* dialog = FindDialog(window);
  ControlState* control = ControlById(dialog, id);
  if (!control || !ControlTakesFocus(*control)) return FALSE;
  dialog->focus = IndexOf(dialog, control);
  PaintDialog(dialog);
  return TRUE;
}

bool IsDialog(HWND window) {
  return FindDialog(window) != nullptr;
}

bool DialogHasEnded(HWND window, INT_PTR* result) {
  DialogRecord* dialog = FindDialog(window);
  if (!dialog || !dialog->ended) return false;
  // The result is written only for an ended dialog.
  if (result) *result = dialog->result;
  return true;
}

DialogResponder SetDialogResponder(DialogResponder replacement) {
  // The previous responder is returned so the caller can put it back.
  DialogResponder previous = responder;
  responder = replacement;
  return previous;
}

bool DialogCapture(HWND window, std::vector<uint8_t>* rgba, int* width, int* height) {
  DialogRecord* dialog = FindDialog(window);
  return dialog && CaptureDialog(dialog, rgba, width, height);
}
