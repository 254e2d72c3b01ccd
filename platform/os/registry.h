#pragma once
// platform/os settings store: the registry calls the engine makes, on
// per-user text files.
//
// The key HKEY_LOCAL_MACHINE\Software\<Name> is the file
// $XDG_CONFIG_HOME/<Name>/registry ($HOME/.config when XDG_CONFIG_HOME is
// unset, empty or relative), so HKEY_LOCAL_MACHINE\Software\VantorII is
// ~/.config/VantorII/registry. No other key exists. The file is text a
// person can read and edit; its format is in registry_text.h, whose
// ParseRegistryText is the whole parser (it takes bytes and can be fuzzed
// on its own).
//
// What the calls guarantee:
// - A missing or unreadable file is a missing key: RegOpenKeyExA answers
//   ERROR_FILE_NOT_FOUND. A malformed file is read up to its first
//   malformed line; reading never fails on content.
// - An open key enumerates the values the file held when it was opened (and
//   what this handle wrote since), in file order.
// - RegEnumValueA answers ERROR_MORE_DATA when the name with its terminator
//   or the data does not fit the caller's buffer, and ERROR_NO_MORE_ITEMS
//   past the last value; a caller that stops at the first failure stops
//   there.
// - RegSetValueExA replaces a value of the same name (ASCII case ignored;
//   the stored name keeps its spelling) where it stands, or appends it. It
//   starts from the file as it is on disk now, and writes the whole key to a
//   temporary file in the same folder, flushes it to the disk and renames it
//   over the old file: the file is always either the old or the new whole
//   key. Comments and malformed lines of a hand-edited file are not kept.
// - RegCreateKeyExA makes the folder (0700) and an empty key file when they
//   do not exist; a folder that cannot be made or written fails the call.
// - Access rights: a key opened without KEY_QUERY_VALUE refuses
//   enumeration, without KEY_SET_VALUE refuses writes (ERROR_ACCESS_DENIED).
//   Opening checks no rights: a read-only folder still reads.
// - Values larger than the store's file limit (1 MiB of text for the whole
//   key) are refused; a larger file on disk is read up to that size.
//
// Threads: the engine's one thread (the list of open keys is not locked).

#include "platform/os/win_types.h"

namespace os {
struct RegistryKey;
}  // namespace os
typedef os::RegistryKey* HKEY;
typedef HKEY* PHKEY;
typedef LONG LSTATUS;
typedef DWORD REGSAM;

// The predefined roots, sign-extended as on 64-bit Windows.
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_MIN));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_MIN + 1));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_MIN + 2));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_MIN + 3));

// Results.
constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_DISK_FULL = 112;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;
constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
constexpr LSTATUS ERROR_CANTWRITE = 1013;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// RegCreateKeyExA options (accepted; every key is kept on disk) and
// dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Opens an existing key. `key` is a predefined root, `subKey` the path
// under it with backslashes. The caller closes *result with RegCloseKey.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);

// Opens a key, making it first when it does not exist. `disposition` (may
// be null) tells which. Class and security attributes are ignored.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                        REGSAM access, const SECURITY_ATTRIBUTES* security, PHKEY result,
                        LPDWORD disposition);

// Value `index` of an open key: its name into name[0, *nameLength) with a
// terminator (*nameLength becomes the length without it), its type, and
// its data into data[0, *dataLength) (*dataLength becomes the data's size;
// a null `data` asks only for the size). `type`, `data` and `dataLength` may
// be null; `reserved` must be null. On ERROR_MORE_DATA for the data,
// *dataLength holds the size needed.
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                      LPDWORD type, BYTE* data, LPDWORD dataLength);

// Stores value `name` (null or "" is the key's default value) of `type`
// with `size` bytes of `data`, written through to the file at once.
LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size);

// Closes a key handle; closing a predefined root does nothing.
LSTATUS RegCloseKey(HKEY key);
