/*
 * Holds the process-wide RenderSettings record and copies its stored options to and from one
 * registry key. One table pairs each value name with a pointer to the record's field. Loading
 * looks fields up by name, saving walks the table in order, and both use 4-byte little-endian
 * values.
 */
#include "engine/device/settings.h"

#include <cstring>
#include <iterator>

#include "engine/core/version.h"
#include "platform/os/registry.h"

RenderSettingsRecord RenderSettings = kDefaultRenderSettings;

namespace {

// A pointer to member, so the same entry both reads and writes the matching field of
// RenderSettings.
struct StoredOption {
  const char* name;
  uint32_t RenderSettingsRecord::*field;
};

// In the order SaveRenderSettings writes them; VersionStr goes after the
// first kOptionsBeforeVersion. Windowed is ours and comes last.
constexpr StoredOption kStoredOptions[] = {
    {"VSync", &RenderSettingsRecord::VSync},
    {"VDontClear", &RenderSettingsRecord::VDontClear},
    {"UseMipMaps", &RenderSettingsRecord::UseMipMaps},
    {"BlendMipMaps", &RenderSettingsRecord::BlendMipMaps},
    {"FilterMethod", &RenderSettingsRecord::FilterMethod},
    {"Anisotropy", &RenderSettingsRecord::Anisotropy},
    {"NoLights", &RenderSettingsRecord::NoLights},
    {"NoSpecular", &RenderSettingsRecord::NoSpecular},
    {"BackbuffersCnt", &RenderSettingsRecord::BackbuffersCnt},
    {"ModeWidth", &RenderSettingsRecord::ModeWidth},
    {"ModeHeight", &RenderSettingsRecord::ModeHeight},
    {"ModeBpp", &RenderSettingsRecord::ModeBpp},
    {"ZFormat", &RenderSettingsRecord::ZFormat},
    {"TxtrR", &RenderSettingsRecord::TxtrR},
    {"TxtrG", &RenderSettingsRecord::TxtrG},
    {"TxtrB", &RenderSettingsRecord::TxtrB},
    {"Windowed", &RenderSettingsRecord::Windowed},
};
// With the table above, VersionStr lands between BackbuffersCnt (entry 8) and ModeWidth (entry 9).
constexpr size_t kOptionsBeforeVersion = 9;

// Case-sensitive linear search that returns null for any other name, so VersionStr and unknown
// values are skipped when loading.
uint32_t* OptionNamed(const char* name) {
  for (const StoredOption& option : kStoredOptions)
    if (std::strcmp(option.name, name) == 0) return &(RenderSettings.*(option.field));
  return nullptr;
}

void SaveOption(HKEY key, const StoredOption& option) {
  const uint32_t value = RenderSettings.*(option.field);
  // Low byte first, as REG_DWORD stores it: 640 becomes 0x80, 0x02, 0, 0.
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  RegSetValueExA(key, option.name, 0, REG_DWORD, bytes, sizeof bytes);
}

}  // namespace

void LoadRenderSettings() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRenderSettingsKey, 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return;
  char name[64];
  BYTE data[256];
  // Enumerates by index until the first failure, which is either the end of the list or a name or
  // data too large for these buffers.
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = sizeof name;
    DWORD dataLength = sizeof data;
    DWORD type = 0;
    if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength) !=
        ERROR_SUCCESS)
      break;
    uint32_t* option = OptionNamed(name);
    if (!option) continue;
    // The first 4 bytes, whatever the type; a shorter value reads as if
    // padded with zero bytes.
    BYTE bytes[4] = {0, 0, 0, 0};
    // At most 4 bytes: a 2-byte value 0x80 0x02 reads as 640, and an empty one as 0.
    std::memcpy(bytes, data, dataLength < 4 ? dataLength : 4);
    *option = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
              (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  }
  RegCloseKey(key);
}

void SaveRenderSettings() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRenderSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  // Each write's result is ignored, so a value that fails to write does not stop the rest.
  for (size_t i = 0; i < std::size(kStoredOptions); ++i) {
    if (i == kOptionsBeforeVersion)
      RegSetValueExA(key, "VersionStr", 0, REG_SZ, reinterpret_cast<const BYTE*>(VantorVersionText),
                     static_cast<DWORD>(std::strlen(VantorVersionText) + 1));
    SaveOption(key, kStoredOptions[i]);
  }
  RegCloseKey(key);
}
