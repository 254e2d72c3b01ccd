#pragma once
// Inside platform/ui: what a dialog and its controls hold, shared by the
// dialog manager (the plain data and the messages) and the drawing.

#include <string>
#include <vector>

#include "platform/ui/dialog_templates.h"
#include "platform/ui/dialogs.h"

namespace ui {

struct ControlState {
  const ControlTemplate* layout;
  HWND handle;
  std::string text;                // the label or button text, with its '&'
  std::vector<std::string> items;  // drop-down list entries
  int selection = -1;              // drop-down list: selected entry, -1 for none
  UINT check = BST_UNCHECKED;      // check box, radio button
  bool enabled = true;
};

struct DialogView;  // the drawing's state of one dialog (control_drawing.h)

struct DialogRecord {
  const DialogTemplate* layout = nullptr;
  HWND window = nullptr;
  HWND owner = nullptr;
  DLGPROC procedure = nullptr;
  std::string caption;
  std::vector<ControlState> controls;
  RECT rect{};  // place on the desktop and size, in pixels
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  bool enabled = true;
  bool visible = false;
  int focus = -1;  // index into controls, -1 for none
  DialogView* view = nullptr;
};

// The record of a live dialog, or null.
DialogRecord* FindDialog(HWND dialog);
// The dialog and state of a live control handle, or null.
ControlState* FindControl(HWND control, DialogRecord** dialog);

// The first control with `id` (null for a null dialog or no such control),
// and a control's position in dialog->controls.
ControlState* ControlById(DialogRecord* dialog, int id);
int IndexOf(const DialogRecord* dialog, const ControlState* control);

// WM_COMMAND from `control` with `notification` to the dialog procedure.
void SendCommand(DialogRecord* dialog, const ControlState& control, WORD notification);

// True for an enabled control that takes input (buttons, boxes, lists).
bool ControlTakesFocus(const ControlState& control);
// Moves the focus `step` (1 or -1) controls on to one that takes it.
void MoveFocus(DialogRecord* dialog, int step);

// A modal dialog no one can see: the responder of dialog_input.h, then the
// default button, then the close box, until it ends.
void AnswerUnseenDialog(DialogRecord* dialog);

}  // namespace ui
