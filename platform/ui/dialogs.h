#pragma once
// platform/ui: dialogs in the shape of Win32 dialogs.
//
// A dialog is made from a template, a resource of the program numbered like
// the original's (116 wait window, 119 rendering setup, 115 advanced options,
// 105 error, 118 warning; dialog_templates.h lists them), and driven by a
// dialog procedure. The procedure receives WM_INITDIALOG (lParam: the value
// given to DialogBoxParamA / CreateDialogParamA), WM_COMMAND (wParam:
// MAKEWPARAM(control id, BN_CLICKED or CBN_SELCHANGE), lParam: the control's
// handle) when the user works a control, and WM_CLOSE for the close box or
// Esc. It answers TRUE for what it handled.
//
// What the controls hold (list entries and selection, check state, enabled,
// text) is plain data of this layer, so dialogs work the same with or
// without a display: tests make them, send them messages and work their
// controls (dialog_input.h) with no window on screen.
//
// Drawing: where a display exists, each dialog is its own window titled with
// the dialog's caption, its controls at the template's places, drawn with
// Dear ImGui in an OpenGL context of this layer's own (the graphics layer's
// context is left current as it was). A modal dialog runs its own loop on
// SDL events until EndDialog; a modeless one is drawn when it is made and
// whenever one of its texts changes, since no loop may be running. Keyboard:
// Tab and Shift+Tab move between controls, Enter presses the focused push
// button or else the default one, Esc is the close box, Space works the
// focused control, arrows change the focused list's selection or move among
// radio buttons, Alt with an underlined letter works that control.
//
// Headless (SDL's offscreen or dummy video driver) nothing is drawn; a modal
// dialog asks the responder of dialog_input.h when one is set and then, while
// it is still open, presses its default button, as a message box takes its
// default answer when no one can see it.
//
// Handles: a dialog is an HWND of platform/os (its window is hidden until
// shown) whose window procedure hands every message to the dialog procedure,
// so SendMessageA reaches it too; its controls are child handles with the
// control's id. DestroyWindow of a dialog frees it and its controls.
//
// Threads: call from the application's one thread.

#include "platform/os/messages.h"
#include "platform/os/win_types.h"
#include "platform/os/window.h"

// Drop-down list messages (SendDlgItemMessageA), with their Win32 numbers.
// CB_ADDSTRING (lParam: text) appends, since lists here never sort, and
// answers the entry's position; CB_SETCURSEL (wParam: position, -1 for none)
// answers the position, or CB_ERR when it is out of range (no selection
// then); CB_GETCURSEL answers the selection or CB_ERR; CB_GETLBTEXT (wParam:
// position, lParam: a buffer long enough) and CB_GETLBTEXTLEN answer the
// entry's length or CB_ERR.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr LRESULT CB_ERR = -1;

// Button messages and check states.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

// The id of controls that send nothing (labels, group boxes, icons).
constexpr int IDC_STATIC = -1;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

// Shows the dialog `templateName` (MAKEINTRESOURCEA(number)) modally, owned
// by `owner` (may be null), with `procedure`, and answers the result given
// to EndDialog once it ends; -1 when the template is unknown or its window
// cannot be made. The dialog is destroyed before the call returns. The
// instance is accepted and ignored: every template is built in.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);

// Makes the dialog modeless and answers its handle (null on failure). It is
// shown at once when its template is visible (the wait window) and drawn
// then; DestroyWindow ends it.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);

// Ends a modal dialog with `result` once the procedure returns; a modeless
// dialog is hidden and remembers the result (DialogHasEnded in
// dialog_input.h). FALSE for a handle that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The handle of control `id` (the first one with that id), null when none.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);

// Sends a CB_* or BM_* message, or WM_SETTEXT / WM_GETTEXT, to control `id`.
// Answers as the message says; 0 for a message the control does not take.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// Check boxes and radio buttons. CheckDlgButton sets the state only (no
// command is sent, other radio buttons are left alone).
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

// A disabled control is drawn grey and ignores the user. Answers TRUE when
// the control was disabled before the call. For a dialog, the whole dialog
// stops taking input (modal loops do this to their owner).
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// The text of a control, or a dialog's caption (its window title). A shown
// dialog is drawn again at once.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);

// Window geometry for centring dialogs, in pixels. The desktop window
// stands for the whole desktop (OsGetDesktopSize); its client rectangle
// starts at (0, 0). A dialog's window rectangle is its place on the desktop
// and its size. SetWindowPos moves a dialog (the z-order argument is
// accepted and ignored); other windows are left alone.
HWND GetDesktopWindow();
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
HWND GetParent(HWND window);  // a control's dialog, a dialog's owner

// True where a person can see dialogs: video works and is not headless.
bool UiHasDisplay();
