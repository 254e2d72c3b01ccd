#pragma once
// Inside platform/ui: drawing a dialog's controls with ImGui, in the classic
// grey 3D look, at their template places. What the mouse does to a control
// is collected as actions, applied once the frame is drawn (the dialog
// procedure they reach may end or redraw the dialog).

#include <imgui.h>

#include <vector>

#include "platform/ui/dialog_record.h"

namespace ui {

enum class ActionKind { Click, Choose, Focus };
struct Action {
  ActionKind kind;
  int id;     // the control
  int index;  // Choose: the list entry
};

// The drawing's state of one dialog.
struct DialogView {
  ImGuiContext* imgui = nullptr;
  bool inFrame = false;
  int openList = -1;  // index of the control whose list is open
  std::vector<Action> actions;
};

// The dialog's face colour, which the frame is cleared to.
ImVec4 DialogFaceColour();

// ImGui style and font of the dialogs (in the current ImGui context): the
// font's size fits the dialog units of a point size (dialog_templates.h).
void StyleDialogs();
void LoadDialogFont(ImGuiIO& io, int pointSize);

// Draws the dialog in the current ImGui frame, filling dialog->view->actions.
void DrawDialog(DialogRecord* dialog);

}  // namespace ui
