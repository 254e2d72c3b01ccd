/*
 * Translates SDL keyboard input into Win32 terms. OsVirtualKey maps an SDL key code to a VK_ code,
 * OsModifiers maps SDL modifier bits to kOsMod* bits, and OsKeyCharacter combines the two to find
 * the character a key types. The letter and digit ranges rely on SDL codes, VK codes and ASCII
 * running in the same order.
 */
#include "platform/os/virtual_keys.h"

#include <SDL.h>

#include "platform/os/message_queue.h"

WORD OsVirtualKey(int32_t sdlKey) {
  // SDL letter codes are the lowercase ASCII letters and VK letter codes are the uppercase ones,
  // so the offset carries over: SDLK_c gives 'A' + 2 = 'C'.
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return static_cast<WORD>('A' + (sdlKey - SDLK_a));
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return static_cast<WORD>('0' + (sdlKey - SDLK_0));
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return static_cast<WORD>(VK_F1 + (sdlKey - SDLK_F1));
  // SDL numbers keypad 1..9 in one run and places KP_0 after them, so only 1..9 use this offset
  // (SDLK_KP_4 gives VK_NUMPAD0 + 4) and KP_0 is handled in the switch.
  if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
    return static_cast<WORD>(VK_NUMPAD0 + 1 + (sdlKey - SDLK_KP_1));
  // Left and right Shift, Ctrl and Alt collapse to one VK each, and keypad Enter is
  // indistinguishable from Return; anything not listed gives 0.
  switch (sdlKey) {
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_PAUSE:
      return VK_PAUSE;
    case SDLK_CAPSLOCK:
      return VK_CAPITAL;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_END:
      return VK_END;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDLK_KP_PLUS:
      return VK_ADD;
    case SDLK_KP_MINUS:
      return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
      return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

char OsKeyCharacter(WORD vk, uint16_t modifiers) {
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel each other: Shift alone or Caps alone gives 'A', both together
    // give 'a'.
    const bool upper = ((modifiers & kOsModShift) != 0) != ((modifiers & kOsModCapsLock) != 0);
    return static_cast<char>(upper ? vk : vk - 'A' + 'a');
  }
  // Shifted digits type nothing here, because the symbol depends on the keyboard layout.
  if (vk >= '0' && vk <= '9' && !(modifiers & kOsModShift)) return static_cast<char>(vk);
  // Keypad digits type their digit whatever the modifiers are.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 0x1B;
    case VK_TAB:
      return '\t';
    case VK_BACK:
      return '\b';
    default:
      return 0;
  }
}

uint16_t OsModifiers(int sdlModifiers) {
  uint16_t modifiers = 0;
  // KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both the left and the right key.
  if (sdlModifiers & KMOD_SHIFT) modifiers |= kOsModShift;
  if (sdlModifiers & KMOD_CTRL) modifiers |= kOsModControl;
  if (sdlModifiers & KMOD_ALT) modifiers |= kOsModAlt;
  if (sdlModifiers & KMOD_CAPS) modifiers |= kOsModCapsLock;
  return modifiers;
}
