#pragma once
// platform/os message boxes: MessageBoxA with the Win32 button and result codes.
//
// With a display, an SDL message box (modal to the given window when it is
// one) asks the question. With no display (the offscreen or dummy video
// driver, or no X11/Wayland display at all), the caption and text go to
// standard error and the default button is taken: the first button unless
// MB_DEFBUTTON2/3 says otherwise, so MB_YESNO answers IDYES.
//
// Tests (and tools that script answers) may install a responder that answers
// in place of the box; it sees the same arguments.
//
// Threads: call from the application's one thread.

#include "platform/os/win_types.h"
#include "platform/os/window.h"

// Buttons (low four bits of the type).
constexpr DWORD MB_OK = 0x0;
constexpr DWORD MB_OKCANCEL = 0x1;
constexpr DWORD MB_ABORTRETRYIGNORE = 0x2;
constexpr DWORD MB_YESNOCANCEL = 0x3;
constexpr DWORD MB_YESNO = 0x4;
constexpr DWORD MB_RETRYCANCEL = 0x5;
// Icons.
constexpr DWORD MB_ICONERROR = 0x10;
constexpr DWORD MB_ICONQUESTION = 0x20;
constexpr DWORD MB_ICONWARNING = 0x30;
constexpr DWORD MB_ICONINFORMATION = 0x40;
// Default button.
constexpr DWORD MB_DEFBUTTON1 = 0x000;
constexpr DWORD MB_DEFBUTTON2 = 0x100;
constexpr DWORD MB_DEFBUTTON3 = 0x200;
// Accepted and ignored: every box here is modal to the application.
constexpr DWORD MB_APPLMODAL = 0x0000;
constexpr DWORD MB_SYSTEMMODAL = 0x1000;
constexpr DWORD MB_TASKMODAL = 0x2000;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows `text` under `caption` with the buttons of `type` and answers the
// chosen button's ID*. Closing the box answers IDCANCEL where there is a
// Cancel button, else the default button. `owner` may be null.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, DWORD type);

// Answers in place of every later box until replaced; null restores the
// ordinary behaviour. Returns the previous responder. Tests install one
// around the code whose boxes they answer and put the previous one back.
using MessageBoxResponder = int (*)(HWND owner, LPCSTR text, LPCSTR caption, DWORD type);
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);
