#pragma once
// Working a dialog as its user would. The drawing turns clicks and keys into
// these calls; tests and tools call them directly, with or without a
// display, to drive a dialog through its procedure exactly as a person
// would. Each call does what the control does on screen (a check box ticks
// itself, a radio button checks itself and clears its neighbours, a list
// changes its selection) and then sends the dialog procedure the command.
// Disabled controls, and every control of a disabled dialog, ignore them.
//
// The procedure may end or destroy the dialog inside any of these calls.
//
// Threads: the application's one thread.

#include <cstdint>
#include <vector>

#include "platform/os/win_types.h"
#include "platform/os/window.h"

// A click on push button, check box or radio button `id`. FALSE when there
// is no such enabled control (nothing is sent).
BOOL DialogClickControl(HWND dialog, int id);

// The user picks entry `index` of drop-down list `id`: it becomes the
// selection and the dialog receives CBN_SELCHANGE (also when the entry was
// selected already, as a pick from the open list does). FALSE when the list
// is disabled or has no such entry.
BOOL DialogChooseListItem(HWND dialog, int id, int index);

// Keys a dialog understands. Tab / Shift+Tab move the focus along the
// enabled controls that take input, in template order; Enter presses the
// focused push button, else the default push button; Escape sends WM_CLOSE;
// Space clicks the focused button, check box or radio button; Up / Down
// (and Left / Right) move a focused list's selection by one entry, sending
// CBN_SELCHANGE, or move among a group of radio buttons, checking and
// clicking the one reached.
enum class DialogKey { Tab, Enter, Escape, Space, Up, Down, Left, Right };
BOOL DialogPressKey(HWND dialog, DialogKey key, bool shift);

// Alt with the letter underlined in a control's text (case ignored): a push
// button, check box or radio button is clicked, the control after a label
// or group box with that letter gets the focus. FALSE when no enabled
// control has the letter.
BOOL DialogPressAccelerator(HWND dialog, char letter);

// The close box: WM_CLOSE to the procedure.
void DialogCloseBox(HWND dialog);

// The id of the control with the keyboard focus; 0 when none has it.
int DialogFocusedControl(HWND dialog);
// Moves the focus to control `id` (a mouse click does this too).
BOOL DialogSetFocus(HWND dialog, int id);

// True for a live dialog handle.
bool IsDialog(HWND window);
// True once EndDialog was called on the dialog, with its result in *result.
bool DialogHasEnded(HWND dialog, INT_PTR* result);

// Answers for modal dialogs where no one can see them (headless): called
// once the dialog is initialised, with the dialog and its template number;
// it works the dialog with the calls above. A dialog still open afterwards
// gets its default button pressed. Null removes it. Returns the previous one.
using DialogResponder = void (*)(HWND dialog, int templateNumber);
DialogResponder SetDialogResponder(DialogResponder responder);

// Draws the dialog once as it stands, also headless, and reads the picture
// back: RGBA bytes, rows from the top. The OpenGL context and window current
// before the call are current again afterwards. False when the dialog cannot
// be drawn (no OpenGL).
bool DialogCapture(HWND dialog, std::vector<uint8_t>* rgba, int* width, int* height);
