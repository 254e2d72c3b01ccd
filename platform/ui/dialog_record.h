#pragma once
// Inside platform/ui: what a dialog and its controls hold, shared by the
// dialog manager (the plain data and the messages) and the drawing.

#include <string>
#include <vector>

#include "platform/ui/dialog_templates.h"
#include "platform/ui/dialogs.h"

struct ControlState {
  const ControlTemplate* layout;
  HWND handle;
  std::string text;                // the label or button text, with its '&'
  std::vector<std::string> items;  // drop-down list entries
  int selection = -1;              // drop-down list: selected entry, -1 for none
  UINT check = BST_UNCHECKED;      // check box, radio button
  bool enabled = true;
};

struct DialogView;  // the drawing's state of one dialog (dialog_view.cpp)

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

// The same as DialogPressKey etc. with the record at hand.
bool ControlTakesFocus(const ControlState& control);
