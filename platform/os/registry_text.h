#pragma once
// The text form of one settings-store key (registry.h): how its values are
// written to and read from its file. Kept apart from the file handling so
// that the parser can be exercised on bytes alone (tests, fuzzing).
//
// The format, one value per line, in enumeration order:
//
//   # comment (also ';'); blank lines are skipped
//   "VSync" = dword 1             a number, decimal or 0x hex: 4 bytes, little endian
//   "VersionStr" = sz "text"      a quoted string: its bytes and a terminating zero
//   "Raw" = binary hex 01 ff 3c   bytes in hex pairs (none at all is empty data)
//
// The type is dword, sz, binary or a decimal REG_* number; the data form
// does not depend on the type (a dword may hold any bytes, written as hex).
// Names and strings are in double quotes with the escapes \\ \" \n \r \t
// and \xHH; other bytes stand for themselves, except control characters.
// Lines end with LF or CR LF. Names are unique without regard to ASCII case.
//
// Reading stops at the first line that breaks these rules (or repeats a
// name): the values before it are the key, the rest is ignored.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/os/win_types.h"

namespace os {
struct RegistryValue {
  std::string name;
  DWORD type;
  std::vector<BYTE> data;
};
}  // namespace os

// Longest value name the store keeps (the Win32 limit).
constexpr size_t kMaxRegistryNameLength = 16383;

// Appends to *values the values of `text` (size bytes, not necessarily
// zero-terminated) up to the first malformed line. Returns the number of
// bytes that were read as well formed: `size` when the whole text was.
// Never reads outside text[0, size); any bytes are safe input.
size_t ParseRegistryText(const char* text, size_t size, std::vector<os::RegistryValue>* values);

// The text of `values` (names must be unique and free of zero bytes), with
// a header comment naming `keyPath` and the format. ParseRegistryText reads
// it back to the same values.
std::string FormatRegistryText(const std::vector<os::RegistryValue>& values, const char* keyPath);

// Whether two value names are the same name (ASCII case ignored, as value
// names are).
bool SameRegistryName(const std::string& a, const std::string& b);
