#pragma once
// platform/os keyboard accelerators: tables that turn key presses into
// WM_COMMAND messages.
//
// The program's accelerator tables are resources by number (LoadAcceleratorsA
// finds them among the tables built into this layer: table 110, Esc ->
// command 40001). CreateAcceleratorTableA makes further tables from entries.
//
// Threads: the application's one thread. Tables live until
// DestroyAcceleratorTable (resource tables until the process ends).

#include "platform/os/messages.h"

// ACCEL.fVirt flags.
constexpr BYTE FVIRTKEY = 0x01;  // key is a virtual key code (else a character)
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

// The command the Esc key of table 110 sends.
constexpr WORD kEscapeCommand = 40001;
constexpr WORD kMainAcceleratorTable = 110;

// The table of resource `name` (MAKEINTRESOURCEA number), or null when this
// program has no such table.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);

// A table of `count` entries (copied). Null for no entries.
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
// Frees a table made by CreateAcceleratorTableA; resource tables stay.
BOOL DestroyAcceleratorTable(HACCEL table);

// When `msg` is a WM_KEYDOWN (or, for entries with FALT, WM_SYSKEYDOWN)
// whose key and modifiers (Shift, Ctrl, Alt as they stood when the key
// message was queued; each must match the entry exactly) match an entry of
// FVIRTKEY kind, or a WM_CHAR whose character matches an entry without
// FVIRTKEY, sends WM_COMMAND to `window` with MAKEWPARAM(command, 1) and
// lParam 0 and returns TRUE; the message must then not be translated or
// dispatched. Otherwise returns FALSE. Repeats of a held key translate too.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg);
