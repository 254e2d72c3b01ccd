#pragma once
// Inside platform/ui: the drawing of dialogs (Dear ImGui on SDL and an
// OpenGL context of its own), called by the dialog manager. Every call
// leaves the OpenGL context and window that were current as they were.

#include <cstdint>
#include <vector>

#include "platform/ui/dialog_record.h"

namespace ui {

// True where dialogs are drawn: a display exists (not the offscreen or dummy
// video driver). Without one the manager still runs dialogs, undrawn.
bool DialogsAreDrawn();

// Shows or hides the dialog's window, drawing it when shown.
void ShowDialogWindow(DialogRecord* dialog, bool show);
// Draws the dialog now when it is shown and drawn; otherwise nothing. While
// the dialog's own frame is being drawn it does nothing either (clicks reach
// the procedure only after the frame).
void PaintDialog(DialogRecord* dialog);
// The window follows the record's place and caption.
void PlaceDialogWindow(DialogRecord* dialog);
void TitleDialogWindow(DialogRecord* dialog);
// Frees the drawing state (the manager calls it as the dialog is destroyed).
void DestroyDialogView(DialogRecord* dialog);

// Runs a modal dialog's loop on SDL events until it ends or is destroyed.
void RunModalLoop(DialogRecord* dialog);

// Draws the dialog once, even headless, and reads its picture back as RGBA
// rows from the top. False when no OpenGL context can be made.
bool CaptureDialog(DialogRecord* dialog, std::vector<uint8_t>* rgba, int* width, int* height);

}  // namespace ui
