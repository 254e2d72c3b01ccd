// LoadRenderSettings and SaveRenderSettings on the settings store, with the
// store in a temporary folder.

#include "engine/device/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/version.h"
#include "platform/os/registry.h"
#include "tests/os/temp_config_home.h"

namespace {

// Compares only the seventeen options that SaveRenderSettings writes as values. Fields such as the
// Selected indices are left out, so a load that does not touch them still compares equal.
bool SameStoredOptions(const RenderSettingsRecord& a, const RenderSettingsRecord& b) {
  return a.VSync == b.VSync && a.VDontClear == b.VDontClear && a.UseMipMaps == b.UseMipMaps &&
         a.BlendMipMaps == b.BlendMipMaps && a.FilterMethod == b.FilterMethod &&
         a.Anisotropy == b.Anisotropy && a.NoLights == b.NoLights && a.NoSpecular == b.NoSpecular &&
         a.BackbuffersCnt == b.BackbuffersCnt && a.ModeWidth == b.ModeWidth &&
         a.ModeHeight == b.ModeHeight && a.ModeBpp == b.ModeBpp && a.ZFormat == b.ZFormat &&
         a.TxtrR == b.TxtrR && a.TxtrG == b.TxtrG && a.TxtrB == b.TxtrB && a.Windowed == b.Windowed;
}

class SettingsTest : public testing::Test {
 protected:
  // Load and save both work on the global RenderSettings. Resetting it on both sides keeps a value
  // left by one test from leaking into the next.
  void SetUp() override { RenderSettings = kDefaultRenderSettings; }
  void TearDown() override { RenderSettings = kDefaultRenderSettings; }

  // Writes values straight into the key, in order.
  struct Value {
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
  };
  // Creates the key if it is absent and sets each value in the order given. The store keeps that
  // order, so a test can control where a value sits among the others.
  static void Store(const std::vector<Value>& values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRenderSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const Value& v : values)
      ASSERT_EQ(RegSetValueExA(key, v.name.c_str(), 0, v.type, v.data.data(),
                               static_cast<DWORD>(v.data.size())),
                ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Gives the little-endian byte order that REG_DWORD data uses. For example, Dword(800) gives
  // {0x20, 0x03, 0, 0}.
  static std::vector<BYTE> Dword(uint32_t v) {
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
            static_cast<BYTE>(v >> 24)};
  }

  // Holds the store for this test; File() is where the key's values end up as text lines such as
  // "ModeWidth" = dword 800.
  TempConfigHome home;
};

TEST_F(SettingsTest, WithoutAKeyTheDefaultsStay) {
  // With no stored key, loading must change nothing, so a non-default value set beforehand has to
  // survive.
  RenderSettings.ModeWidth = 1024;  // whatever the record holds stays
  LoadRenderSettings();
  RenderSettingsRecord expected = kDefaultRenderSettings;
  expected.ModeWidth = 1024;
  EXPECT_TRUE(SameStoredOptions(RenderSettings, expected));
  EXPECT_FALSE(std::filesystem::exists(home.File())) << "loading makes no key";
}

TEST_F(SettingsTest, SavedOptionsLoadBackAndVersionStrStandsAfterBackbuffersCnt) {
  RenderSettingsRecord saved = kDefaultRenderSettings;
  // Gives the seventeen fields the distinct values 100 to 116, so a value read into the wrong
  // field would show.
  uint32_t next = 100;
  for (uint32_t* field :
       {&saved.VSync, &saved.VDontClear, &saved.UseMipMaps, &saved.BlendMipMaps,
        &saved.FilterMethod, &saved.Anisotropy, &saved.NoLights, &saved.NoSpecular,
        &saved.BackbuffersCnt, &saved.ModeWidth, &saved.ModeHeight, &saved.ModeBpp, &saved.ZFormat,
        &saved.TxtrR, &saved.TxtrG, &saved.TxtrB, &saved.Windowed})
    *field = next++;
  // The largest uint32 checks that all 32 bits survive the round trip through the store.
  saved.ModeHeight = 0xFFFFFFFFu;
  RenderSettings = saved;
  SaveRenderSettings();

  // The record is reset first, so the comparison proves the values came back from the store.
  RenderSettings = kDefaultRenderSettings;
  LoadRenderSettings();
  EXPECT_TRUE(SameStoredOptions(RenderSettings, saved));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRenderSettingsKey, 0, KEY_READ, &key),
            ERROR_SUCCESS);
  std::vector<std::string> names;
  char name[64];
  BYTE data[256];
  // Values come back in stored order; the loop ends at the first call that does not succeed, which
  // past the last value means no more items.
  for (DWORD i = 0;; ++i) {
    // RegEnumValueA overwrites both lengths with the sizes it found, so they are reset to the
    // buffer sizes on every pass.
    DWORD nameLength = sizeof name, dataLength = sizeof data, type = 0;
    if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataLength) !=
        ERROR_SUCCESS)
      break;
    names.push_back(name);
    if (names.back() == "VersionStr") {
      EXPECT_EQ(type, REG_SZ);
      // The length of REG_SZ data counts the terminating null.
      EXPECT_EQ(dataLength, std::strlen(VantorVersionText) + 1);
      EXPECT_STREQ(reinterpret_cast<const char*>(data), "VantorII version 0.56 beta");
    } else {
      EXPECT_EQ(type, REG_DWORD) << names.back();
      EXPECT_EQ(dataLength, 4u);
    }
  }
  RegCloseKey(key);
  // The order is exact: VersionStr is written right after BackbuffersCnt and before ModeWidth.
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "VSync", "VDontClear", "UseMipMaps", "BlendMipMaps", "FilterMethod", "Anisotropy",
                "NoLights", "NoSpecular", "BackbuffersCnt", "VersionStr", "ModeWidth", "ModeHeight",
                "ModeBpp", "ZFormat", "TxtrR", "TxtrG", "TxtrB", "Windowed"}));
}

TEST_F(SettingsTest, SavingAgainReplacesTheValuesInPlace) {
  // A value the settings code does not know stands ahead of ModeWidth, which starts at 1.
  Store({{"Foreign", REG_SZ, {'x', 0}}, {"ModeWidth", REG_DWORD, Dword(1)}});
  RenderSettings.ModeWidth = 800;
  SaveRenderSettings();
  // The second save checks that saving again replaces values rather than adding them.
  SaveRenderSettings();
  const std::string text = home.ReadFile();
  // Foreign still comes first, so ModeWidth kept its place instead of moving to the end. A second
  // search from just past the first match must find nothing.
  EXPECT_LT(text.find("\"Foreign\""), text.find("\"ModeWidth\" = dword 800")) << text;
  EXPECT_EQ(text.find("\"ModeWidth\"", text.find("\"ModeWidth\"") + 1), std::string::npos)
      << "one ModeWidth only";
}

struct TypedCase {
  const char* what;
  DWORD type;
  std::vector<BYTE> data;
  uint32_t expected;
};

TEST_F(SettingsTest, AnyTypeIsReadByItsFirstFourBytesAndShortValuesAreZeroPadded) {
  // Worked cases: {0x20, 0x03} is 0x0320, which is 800. The text "12345" gives its first four
  // bytes 0x31 to 0x34. "ab" is padded with zeros to 0x00006261. An empty value still sets the
  // field, to 0.
  const TypedCase cases[] = {
      {"dword", REG_DWORD, {0x20, 0x03, 0, 0}, 800},
      {"binary, longer", REG_BINARY, {1, 2, 3, 4, 5, 6}, 0x04030201u},
      {"text", REG_SZ, {'1', '2', '3', '4', '5', 0}, 0x34333231u},
      {"short text", REG_SZ, {'a', 'b', 0}, 0x00006261u},
      {"two bytes", REG_DWORD, {0x34, 0x12}, 0x1234u},
      {"one byte", REG_BINARY, {0xFF}, 0xFFu},
      {"empty", REG_BINARY, {}, 0u},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same ModeWidth value, so each load sees only that case's data.
    Store({{"ModeWidth", c.type, c.data}});
    RenderSettings = kDefaultRenderSettings;
    LoadRenderSettings();
    EXPECT_EQ(RenderSettings.ModeWidth, c.expected);
  }
}

TEST_F(SettingsTest, NamesMatchExactlyAndVersionStrIsIgnored) {
  // Only ZFormat matches a name exactly. "vsync" differs in case and "ModeBpp " has a trailing
  // space, and the DWORD stored under VersionStr is not taken as an option, so all other fields
  // stay at their defaults.
  Store({{"VersionStr", REG_DWORD, Dword(5)},
         {"vsync", REG_DWORD, Dword(0)},
         {"ModeBpp ", REG_DWORD, Dword(32)},
         {"ZFormat", REG_DWORD, Dword(24)}});
  LoadRenderSettings();
  RenderSettingsRecord expected = kDefaultRenderSettings;
  expected.ZFormat = 24;
  EXPECT_TRUE(SameStoredOptions(RenderSettings, expected));
}

// Reading uses a 64-character name buffer (including the null) and a 256-byte data buffer. A value
// that does not fit stops the reading there: ModeWidth, read before it, keeps 800, while
// ModeHeight, stored after it, stays at its default of 480.
TEST_F(SettingsTest, AValueTheBuffersCannotHoldEndsTheReading) {
  struct {
    const char* what;
    std::string name;
    size_t dataSize;
    bool endsReading;
  } cases[] = {
      {"63-character name", std::string(63, 'n'), 4, false},
      {"64-character name", std::string(64, 'n'), 4, true},
      {"256 bytes of data", "Foreign", 256, false},
      {"257 bytes of data", "Foreign", 257, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without removing the file, the previous case's oversized value would stay in the key and end
    // the reading early.
    std::filesystem::remove(home.File());
    Store({{"ModeWidth", REG_DWORD, Dword(800)},
           {c.name, REG_BINARY, std::vector<BYTE>(c.dataSize, 1)},
           {"ModeHeight", REG_DWORD, Dword(600)}});
    RenderSettings = kDefaultRenderSettings;
    LoadRenderSettings();
    EXPECT_EQ(RenderSettings.ModeWidth, 800u);
    EXPECT_EQ(RenderSettings.ModeHeight, c.endsReading ? 480u : 600u);
  }
}

TEST_F(SettingsTest, AMalformedFileGivesTheOptionsBeforeTheFault) {
  // The trailing word on the second line stops the parse there. ModeWidth keeps 1024, while
  // ModeHeight and ModeBpp stay at their defaults of 480 and 16.
  home.WriteFile(
      "\"ModeWidth\" = dword 1024\n\"ModeHeight\" = dword 768 trailing\n"
      "\"ModeBpp\" = dword 32\n");
  LoadRenderSettings();
  EXPECT_EQ(RenderSettings.ModeWidth, 1024u);
  EXPECT_EQ(RenderSettings.ModeHeight, 480u);
  EXPECT_EQ(RenderSettings.ModeBpp, 16u);
}

TEST_F(SettingsTest, AnUnwritableFolderSavesNothingAndSaysNothing) {
  // A regular file stands where the store's folder should be, so the store cannot be created.
  std::ofstream(home.Folder()) << "a file where the folder should be";
  RenderSettings.ModeWidth = 1024;
  SaveRenderSettings();
  EXPECT_TRUE(std::filesystem::is_regular_file(home.Folder()));
  // The failed save neither reports anything nor alters the record.
  EXPECT_EQ(RenderSettings.ModeWidth, 1024u);
  RenderSettings = kDefaultRenderSettings;
  LoadRenderSettings();
  // Nothing was stored, so loading gives back the defaults.
  EXPECT_TRUE(SameStoredOptions(RenderSettings, kDefaultRenderSettings));
}

}  // namespace
