// The settings store's keys as files: paths, reading, atomic writing, and
// the registry calls on top.

#include "platform/os/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/registry_text.h"

// One open handle's state: where its file lives, the access asked for, and the values as this
// handle last read or wrote them.
struct os::RegistryKey {
  std::string keyPath;  // HKEY_LOCAL_MACHINE\Software\Name, for the file's header
  std::string folder;
  std::string file;
  REGSAM access;
  std::vector<os::RegistryValue> values;
};

namespace {

// 1 MiB cap on a key file, checked when reading, before writing and on one value's data.
constexpr size_t kMaxFileBytes = 1 << 20;

// Owns every handle given out; an HKEY is an element's raw pointer until RegCloseKey erases it.
std::vector<std::unique_ptr<os::RegistryKey>> OpenKeys;

os::RegistryKey* Live(HKEY key) {
  for (const auto& k : OpenKeys)
    if (k.get() == key) return k.get();
  return nullptr;
}

bool IsPredefined(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
         key == HKEY_USERS;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when absolute; otherwise HOME, then the password database, gives
  // the base. An empty result makes every key unlocatable.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || !home[0]) return std::string();
  return std::string(home) + "/.config";
}

// Where HKEY_LOCAL_MACHINE\Software\<Name> lives; false for any other key.
bool KeyLocation(HKEY root, LPCSTR subKey, os::RegistryKey* key) {
  static const char kSoftware[] = "Software\\";
  const size_t prefix = sizeof kSoftware - 1;
  // Only HKEY_LOCAL_MACHINE with a subkey longer than the prefix, starting with it as
  // SameRegistryName compares, has a file.
  if (root != HKEY_LOCAL_MACHINE || !subKey || std::strlen(subKey) <= prefix ||
      !SameRegistryName(std::string(subKey, prefix), kSoftware))
    return false;
  const std::string name = subKey + prefix;
  // The rest must be one folder name: at most 255 bytes, not . or .., with no slash or backslash.
  // For example, Software\Demo with HOME=/home/a gives /home/a/.config/Demo/registry.
  if (name.size() > 255 || name == "." || name == ".." ||
      name.find_first_of("\\/") != std::string::npos)
    return false;
  const std::string home = ConfigHome();
  if (home.empty()) return false;
  key->keyPath = std::string("HKEY_LOCAL_MACHINE\\") + subKey;
  key->folder = home + "/" + name;
  key->file = key->folder + "/registry";
  return true;
}

// Reads the key file; false when it cannot be opened or read as a file.
bool ReadKeyFile(const std::string& file, std::vector<os::RegistryValue>* values) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  // One byte past the cap is read so that an overlong file can be told apart from one exactly at
  // the cap.
  std::string text(kMaxFileBytes + 1, '\0');
  size_t got = 0;
  bool ok = true;
  while (got < text.size()) {
    const ssize_t n = read(fd, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (!ok) return false;
  if (got > kMaxFileBytes) {
    // Too long: keep the whole lines of the first part.
    got = text.rfind('\n', kMaxFileBytes - 1);
    got = got == std::string::npos ? 0 : got + 1;
  }
  // Cleared only after a successful read, so a failed read leaves the caller's vector as it was.
  values->clear();
  ParseRegistryText(text.data(), got, values);
  return true;
}

LSTATUS WriteError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    default:
      return ERROR_CANTWRITE;
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Replaces the key file by a whole new one: a temporary file in the same
// folder, flushed, renamed over the old file, and the folder flushed so
// the rename itself is on the disk.
LSTATUS WriteKeyFile(const os::RegistryKey& key, const std::vector<os::RegistryValue>& values) {
  const std::string text = FormatRegistryText(values, key.keyPath.c_str());
  // Checked before any file is made, so an oversized key leaves nothing behind.
  if (text.size() > kMaxFileBytes) return ERROR_CANTWRITE;
  // The new file keeps the old one's permissions.
  struct stat old {};
  const mode_t mode = stat(key.file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  std::string temporary = key.folder + "/.registry.XXXXXX";
  // mkostemp fills in the XXXXXX of temporary in place and creates the file with mode 0600, which
  // fchmod then replaces.
  const int fd = mkostemp(&temporary[0], O_CLOEXEC);
  if (fd < 0) return WriteError(errno);
  int error = 0;
  // The first failing step skips the rest and its errno is kept; a close failure counts only if
  // nothing failed before it.
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, text) || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), key.file.c_str()) != 0) error = errno;
  if (error != 0) {
    // The old file is untouched until rename, so any failure just removes the temporary.
    unlink(temporary.c_str());
    return WriteError(error);
  }
  const int folder = open(key.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return ERROR_SUCCESS;
}

// mkdir -p with mode 0700 for what it makes.
bool MakeFolders(const std::string& path) {
  // mkdir each prefix after the leading slash, e.g. /home, /home/a, then the whole path, accepting
  // parts that exist.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) return true;
  // A path that exists but is not a folder fails here, and WriteError reports it as
  // ERROR_CANTWRITE.
  errno = ENOTDIR;
  return false;
}

HKEY Keep(std::unique_ptr<os::RegistryKey> key) {
  OpenKeys.push_back(std::move(key));
  return OpenKeys.back().get();
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Only predefined roots open keys; a subkey of an open handle is reported as not found.
  if (!IsPredefined(root)) return Live(root) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
  auto key = std::make_unique<os::RegistryKey>();
  // A key with no location, or whose file cannot be read, does not exist for opening.
  if (!KeyLocation(root, subKey, key.get()) || !ReadKeyFile(key->file, &key->values))
    return ERROR_FILE_NOT_FOUND;
  key->access = access;
  *result = Keep(std::move(key));
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY root, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!IsPredefined(root)) return Live(root) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE;
  // Each call makes a new handle with its own copy of the values, even for a key that is already
  // open.
  auto key = std::make_unique<os::RegistryKey>();
  if (!KeyLocation(root, subKey, key.get())) return ERROR_ACCESS_DENIED;
  key->access = access;
  if (!MakeFolders(key->folder)) return WriteError(errno);
  struct stat info {};
  DWORD made = REG_OPENED_EXISTING_KEY;
  // A missing file is written empty at once, so the key exists on disk and is reported as created.
  if (stat(key->file.c_str(), &info) == 0) {
    ReadKeyFile(key->file, &key->values);  // an unreadable file is an empty key
  } else {
    const LSTATUS written = WriteKeyFile(*key, key->values);
    if (written != ERROR_SUCCESS) return written;
    made = REG_CREATED_NEW_KEY;
  }
  if (disposition) *disposition = made;
  *result = Keep(std::move(key));
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueA(HKEY handle, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                      LPDWORD type, BYTE* data, LPDWORD dataLength) {
  const os::RegistryKey* key = Live(handle);
  // A predefined root lists no values of its own.
  if (!key) return IsPredefined(handle) ? ERROR_NO_MORE_ITEMS : ERROR_INVALID_HANDLE;
  if (!name || !nameLength || reserved || (data && !dataLength)) return ERROR_INVALID_PARAMETER;
  if (!(key->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // The index runs over this handle's copy, so values written through another handle are listed
  // only after this handle next writes.
  if (index >= key->values.size()) return ERROR_NO_MORE_ITEMS;
  const os::RegistryValue& value = key->values[index];
  // *nameLength counts the terminator going in but not coming out: Width needs 6 and comes back as
  // 5.
  if (value.name.size() + 1 > *nameLength) return ERROR_MORE_DATA;
  const DWORD size = static_cast<DWORD>(value.data.size());
  // With null data only the size is reported; a buffer that is too small gets the size needed.
  if (data && size > *dataLength) {
    *dataLength = size;
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, value.name.c_str(), value.name.size() + 1);
  *nameLength = static_cast<DWORD>(value.name.size());
  if (type) *type = value.type;
  if (data && size > 0) std::memcpy(data, value.data.data(), size);
  if (dataLength) *dataLength = size;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY handle, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  os::RegistryKey* key = Live(handle);
  if (!key) return IsPredefined(handle) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE;
  if (!(key->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if ((!data && size > 0) || size > kMaxFileBytes) return ERROR_INVALID_PARAMETER;
  os::RegistryValue value{name ? name : "", type, {}};
  if (value.name.size() > kMaxRegistryNameLength) return ERROR_INVALID_PARAMETER;
  if (size > 0) value.data.assign(data, data + size);

  // Start from the file as it is now, so that writes through another handle
  // are kept.
  std::vector<os::RegistryValue> values;
  if (!ReadKeyFile(key->file, &values)) values = key->values;
  auto same = std::find_if(values.begin(), values.end(), [&](const os::RegistryValue& v) {
    return SameRegistryName(v.name, value.name);
  });
  // An existing name keeps its position and takes the new type and data; a new name is added at
  // the end.
  if (same != values.end()) {
    same->type = value.type;
    same->data = std::move(value.data);
  } else {
    values.push_back(std::move(value));
  }
  const LSTATUS written = WriteKeyFile(*key, values);
  // The copy changes only after the file is written, so a failed write leaves both unchanged.
  if (written == ERROR_SUCCESS) key->values = std::move(values);
  return written;
}

LSTATUS RegCloseKey(HKEY handle) {
  if (IsPredefined(handle)) return ERROR_SUCCESS;
  auto it = std::find_if(OpenKeys.begin(), OpenKeys.end(),
                         [handle](const auto& k) { return k.get() == handle; });
  if (it == OpenKeys.end()) return ERROR_INVALID_HANDLE;
  OpenKeys.erase(it);
  return ERROR_SUCCESS;
}
