#pragma once
// Inside platform/os: the queue's hooks for the other parts of the layer.

#include "platform/os/messages.h"

// Forgets every message queued for `window` (DestroyWindow calls this, so a
// later window at the same address never receives them).
void OsDropQueuedMessages(HWND window);

// Modifier keys held with an input, as bits.
constexpr uint16_t kOsModShift = 0x1;
constexpr uint16_t kOsModControl = 0x2;
constexpr uint16_t kOsModAlt = 0x4;
constexpr uint16_t kOsModCapsLock = 0x8;

// Appends a message with the modifier keys (kOsMod* bits) held when its
// input happened; TranslateMessage and TranslateAcceleratorA read them back
// through OsMessageModifiers once the message has been retrieved.
void OsQueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint16_t modifiers);

// Whether a message of this number waits for `window` (without collecting
// SDL events first).
bool OsMessageQueued(HWND window, UINT message);

// The modifiers of the last message PeekMessageA returned (as GetKeyState
// reflects the keyboard when the last message was retrieved).
uint16_t OsMessageModifiers();
