// The settings store's file parser: the input is the key's file,
// $XDG_CONFIG_HOME/VantorII/registry, in a temporary XDG_CONFIG_HOME (in
// /dev/shm when there is one, so the store's flush to disk costs nothing).
// The file is read by LoadRenderSettings as the setup dialog reads it, then
// enumerated with buffers large enough for every value, and one value is
// written back through RegSetValueExA, which parses the file again; the
// values that were read must survive that write.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/os/registry.h"
#include "platform/os/registry_text.h"

namespace {

std::string ConfigHome;

std::string KeyFile() {
  return ConfigHome + "/VantorII/registry";
}

void RemoveConfigHome() {
  std::error_code ignored;
  std::filesystem::remove_all(ConfigHome, ignored);
}

// Every value of the key, read with buffers that fit any value of a file of
// `fileSize` bytes.
std::vector<os::RegistryValue> EnumerateAll(size_t fileSize) {
  std::vector<os::RegistryValue> values;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRenderSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return values;
  std::vector<char> name(kMaxRegistryNameLength + 1);
  std::vector<BYTE> data(fileSize + 4);  // VSync's 4 bytes may be written into an empty file
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataLength = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type, data.data(),
                      &dataLength) != ERROR_SUCCESS)
      break;
    FuzzCheck(name[nameLength] == '\0' && dataLength <= data.size(),
              "a value's lengths fit what it wrote");
    values.push_back({std::string(name.data(), nameLength), type,
                      std::vector<BYTE>(data.begin(), data.begin() + dataLength)});
  }
  RegCloseKey(key);
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "vantor-fuzz-XXXXXX").string();
  FuzzCheck(mkdtemp(pattern.data()) != nullptr, "a temporary XDG_CONFIG_HOME");
  ConfigHome = pattern;
  atexit(RemoveConfigHome);
  setenv("XDG_CONFIG_HOME", ConfigHome.c_str(), 1);
  mkdir((ConfigHome + "/VantorII").c_str(), 0700);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen(KeyFile().c_str(), "wb");
  FuzzCheck(file != nullptr && fwrite(data, 1, size, file) == size && fclose(file) == 0,
            "writing the key file");

  RenderSettings = kDefaultRenderSettings;
  LoadRenderSettings();

  const std::vector<os::RegistryValue> before = EnumerateAll(size);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRenderSettingsKey, 0, KEY_ALL_ACCESS, &key) ==
      ERROR_SUCCESS) {
    const BYTE one[4] = {1, 0, 0, 0};
    FuzzCheck(RegSetValueExA(key, "VSync", 0, REG_DWORD, one, sizeof one) == ERROR_SUCCESS,
              "a value is written into a key that opened");
    RegCloseKey(key);
    const std::vector<os::RegistryValue> after = EnumerateAll(size);
    size_t kept = 0;
    for (const os::RegistryValue& value : before) {
      for (const os::RegistryValue& again : after)
        if (again.name == value.name &&
            (again.data == value.data || SameRegistryName(value.name, "VSync")))
          ++kept;
    }
    FuzzCheck(kept == before.size(), "a write keeps every value that was read");
  }
  RenderSettings = kDefaultRenderSettings;
  return 0;
}
