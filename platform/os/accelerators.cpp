// Accelerator tables and their translation into WM_COMMAND.

#include "platform/os/accelerators.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/os/message_loop.h"
#include "platform/os/message_queue.h"

// resource marks a built-in table. Such a table is never in CreatedTables, so
// DestroyAcceleratorTable returns FALSE for it.
struct os::AccelTable {
  std::vector<ACCEL> entries;
  bool resource;  // built in: never freed
};

namespace {

// The accelerator tables this program carries as resources, by number. Table
// 110 binds Esc to the command that ends the show.
os::AccelTable MainTable = {{{FVIRTKEY, VK_ESCAPE, kEscapeCommand}}, true};

// Owns each created table. The HACCEL handed out is the raw pointer, valid until
// DestroyAcceleratorTable erases its entry.
std::vector<std::unique_ptr<os::AccelTable>> CreatedTables;

bool ModifiersMatch(BYTE fVirt, uint16_t held) {
  // Shift, Ctrl and Alt must each be held exactly when the entry asks for it, so an entry with
  // FCONTROL alone fails while Shift is also held.
  return ((fVirt & FSHIFT) != 0) == ((held & kOsModShift) != 0) &&
         ((fVirt & FCONTROL) != 0) == ((held & kOsModControl) != 0) &&
         ((fVirt & FALT) != 0) == ((held & kOsModAlt) != 0);
}

bool EntryMatches(const ACCEL& entry, const MSG& msg, uint16_t held) {
  if (entry.fVirt & FVIRTKEY) {
    // Both WM_KEYDOWN and WM_SYSKEYDOWN pass this test; the key and the exact modifier comparison
    // then decide.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    return entry.key == msg.wParam && ModifiersMatch(entry.fVirt, held);
  }
  // Character entries: the character decides; only Alt is compared.
  return msg.message == WM_CHAR && entry.key == msg.wParam &&
         ((entry.fVirt & FALT) != 0) == ((held & kOsModAlt) != 0);
}

}  // namespace

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
  // A string name gets null; only MAKEINTRESOURCEA numbers are looked up.
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  return LOWORD(reinterpret_cast<uintptr_t>(name)) == kMainAcceleratorTable ? &MainTable : nullptr;
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  CreatedTables.push_back(
      std::make_unique<os::AccelTable>(os::AccelTable{{entries, entries + count}, false}));
  return CreatedTables.back().get();
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  auto it = std::find_if(CreatedTables.begin(), CreatedTables.end(),
                         [table](const auto& t) { return t.get() == table; });
  if (it == CreatedTables.end()) return FALSE;
  CreatedTables.erase(it);
  return TRUE;
}

int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg) {
  if (!OsIsWindow(window) || !table || !msg) return FALSE;
  const uint16_t held = OsMessageModifiers();
  // Entries are tried in order and the first match wins; later entries are not tried.
  for (const ACCEL& entry : table->entries) {
    if (!EntryMatches(entry, *msg, held)) continue;
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(entry.cmd, COMMAND_FROM_ACCELERATOR), 0);
    return TRUE;
  }
  return FALSE;
}
