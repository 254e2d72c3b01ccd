#pragma once
// Inside platform/os: SDL key codes as Win32 virtual key codes, and the
// character a key types.

#include "platform/os/win_types.h"

// The VK_ code of an SDL key code (SDL_Keycode), or 0 for keys without one.
// Letters and digits map to 'A'..'Z' and '0'..'9', the keypad to
// VK_NUMPAD0.., function keys to VK_F1..VK_F12.
WORD OsVirtualKey(int32_t sdlKey);

// The character the key of `vk` types with the kOsMod* modifiers given
// (letters, digits, space, Return, Esc, Tab, Backspace), or 0.
char OsKeyCharacter(WORD vk, uint16_t modifiers);

// The kOsMod* bits of SDL key modifiers (SDL_Keymod).
uint16_t OsModifiers(int sdlModifiers);
