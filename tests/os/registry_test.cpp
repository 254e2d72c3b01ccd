// The settings store: keys as files, typed values, enumeration limits,
// malformed files and atomic replacement.

#include "platform/os/registry.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/registry_text.h"
#include "tests/os/temp_config_home.h"

namespace {

// The only path that opens, and only under HKEY_LOCAL_MACHINE: the first test shows other roots,
// subkeys and trailing separators report not found, while "SOFTWARE\\VantorII" opens it, so its
// first part matches regardless of case.
constexpr const char* kKey = "Software\\VantorII";

// Each int is cut to one byte, which lets tests spell a dword as its four little-endian bytes,
// e.g. {1, 0, 0, 0} for 1 or {0xFF, 0xFF, 0xFF, 0xFF} for the largest.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> out;
  for (int v : values) out.push_back(static_cast<BYTE>(v));
  return out;
}

std::vector<BYTE> TextBytes(const std::string& text) {  // with its terminator
  std::vector<BYTE> out(text.begin(), text.end());
  // The terminator counts in the stored size ("two" gives 4 bytes), so data written this way
  // compares equal to what enumeration returns.
  out.push_back(0);
  return out;
}

// A new fixture, and so a new TempConfigHome, exists for each test, so every test starts with no
// settings file and leaves XDG_CONFIG_HOME as it found it.
class RegistryTest : public testing::Test {
 protected:
  // Creates or opens the key; callers check the returned handle against nullptr, and disposition,
  // when given, receives whether the key was new or already there.
  HKEY Create(REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                              nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }

  // The length is the vector's size, so an empty vector stores a value of zero bytes, as the
  // "Empty" case needs.
  static LSTATUS Set(HKEY key, const std::string& name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExA(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  // Every value of a freshly opened key, read with ample buffers.
  static std::vector<os::RegistryValue> ReadAll() {
    std::vector<os::RegistryValue> values;
    HKEY key = nullptr;
    // No key yet, e.g. no file, reads as no values.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    // The name buffer holds the longest allowed name plus its terminator, and 1 MiB of data
    // exceeds every value these tests write, so enumeration here does not stop on ERROR_MORE_DATA.
    std::vector<char> name(kMaxRegistryNameLength + 1);
    std::vector<BYTE> data(1 << 20);
    // Any status other than success ends the loop, ERROR_NO_MORE_ITEMS after the last value
    // included, so a failed read shows up as a shorter list.
    for (DWORD index = 0;; ++index) {
      DWORD nameLength = static_cast<DWORD>(name.size());
      DWORD dataLength = static_cast<DWORD>(data.size());
      DWORD type = 0;
      if (RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type, data.data(),
                        &dataLength) != ERROR_SUCCESS)
        break;
      // Both lengths come back as the counts actually filled, so names and data are cut by count
      // rather than at a zero, which keeps the empty name and data with inner zeros intact.
      values.push_back({std::string(name.data(), nameLength), type,
                        std::vector<BYTE>(data.begin(), data.begin() + dataLength)});
    }
    RegCloseKey(key);
    return values;
  }

  static std::vector<std::string> Names(const std::vector<os::RegistryValue>& values) {
    std::vector<std::string> names;
    for (const auto& v : values) names.push_back(v.name);
    return names;
  }

  // Counts every entry, files and folders alike; tests expect 1 to show that no temporary file was
  // left beside the store file.
  static int FilesIn(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
  }

  TempConfigHome home;
};

TEST_F(RegistryTest, MissingUnreadableOrForeignKeysDoNotOpen) {
  // Seeded non-null so the next check proves a failed open writes nullptr back.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  std::filesystem::create_directories(home.File());  // a folder where the file should be
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
  std::filesystem::remove(home.File());
  // With a file present, only the exact key opens; each pair below must still fail.
  home.WriteFile("\"VSync\" = dword 1\n");
  for (auto [root, path] : {std::pair{HKEY_CURRENT_USER, kKey},
                            std::pair{HKEY_LOCAL_MACHINE, "Software\\VantorII\\Sub"},
                            std::pair{HKEY_LOCAL_MACHINE, "Software\\.."},
                            std::pair{HKEY_LOCAL_MACHINE, "Hardware\\VantorII"},
                            std::pair{HKEY_LOCAL_MACHINE, "Software\\"}}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RegOpenKeyExA(root, path, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  }
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\VantorII", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A handle is gone after its first close, so a second close reports an invalid handle.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, CreateMakesTheFoldersAndAnEmptyKeyOnce) {
  // Two folders that do not exist yet, so creation must make every missing folder down to <config
  // home>/VantorII/registry.
  const std::string nested = home.Root() + "/not/yet";
  setenv("XDG_CONFIG_HOME", nested.c_str(), 1);
  DWORD disposition = 0;
  HKEY key = Create(KEY_ALL_ACCESS, &disposition);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/VantorII/registry"));
  // The file now exists, so the same call reports the existing key, which has no values: index 0
  // is already past the end.
  key = Create(KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  DWORD nameLength = 64;
  char name[64];
  EXPECT_EQ(RegEnumValueA(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, RelativeOrEmptyConfigHomeFallsBackToHome) {
  // HOME is restored by hand at the end; XDG_CONFIG_HOME is put back by the fixture's
  // TempConfigHome.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.Root().c_str(), 1);
  for (const char* xdg : {"", "relative/dir"}) {
    SCOPED_TRACE(xdg);
    setenv("XDG_CONFIG_HOME", xdg, 1);
    RegCloseKey(Create());
    EXPECT_TRUE(std::filesystem::is_regular_file(home.Root() + "/.config/VantorII/registry"));
    // Removed so that the next round's check passes only if that round made the file.
    std::filesystem::remove_all(home.Root() + "/.config");
  }
  setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(RegistryTest, EveryTypeAndShapeOfDataComesBackAsWritten) {
  std::vector<BYTE> allBytes;
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<BYTE>(b));
  // Data that does not fit its type is kept as given: a two-byte dword, an unterminated string, a
  // string with inner zeros, an empty binary value and the empty name.
  const std::vector<os::RegistryValue> written = {
      {"VSync", REG_DWORD, Bytes({1, 0, 0, 0})},
      {"Big", REG_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {"Short dword", REG_DWORD, Bytes({0x34, 0x12})},
      {"VersionStr", REG_SZ, TextBytes("VantorII version 0.56 beta")},
      {"Unterminated", REG_SZ, Bytes({'a', 'b'})},
      {"Inner zero", REG_SZ, Bytes({'a', 0, 'b', 0})},
      {"Quoted \"\\\t\x01 \xc3\xa9", REG_SZ, TextBytes("line\nnext \"q\" \\ \x7f\xc3\xa9")},
      {"Empty", REG_BINARY, {}},
      {"All bytes", REG_BINARY, allBytes},
      {"", REG_SZ, TextBytes("default value")},
      {"Multi", REG_MULTI_SZ, Bytes({'a', 0, 'b', 0, 0})},
  };
  HKEY key = Create();
  for (const auto& v : written)
    ASSERT_EQ(Set(key, v.name, v.type, v.data), ERROR_SUCCESS) << v.name;
  RegCloseKey(key);

  const auto read = ReadAll();
  // Values are compared by index, so enumeration must return them in the order they were first
  // written.
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(written[i].name);
    EXPECT_EQ(read[i].name, written[i].name);
    EXPECT_EQ(read[i].type, written[i].type);
    EXPECT_EQ(read[i].data, written[i].data);
  }
  // Plain values stay plain text a person can edit.
  const std::string text = home.ReadFile();
  // A four-byte dword is written as a decimal number and a string as quoted text.
  EXPECT_NE(text.find("\"VSync\" = dword 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"VersionStr\" = sz \"VantorII version 0.56 beta\"\n"), std::string::npos);
  // A dword that is not four bytes long falls back to its bytes in hex.
  EXPECT_NE(text.find("\"Short dword\" = dword hex 34 12\n"), std::string::npos);
}

TEST_F(RegistryTest, SetReplacesInPlaceOrAppends) {
  HKEY key = Create();
  Set(key, "A", REG_DWORD, Bytes({1, 0, 0, 0}));
  Set(key, "B", REG_DWORD, Bytes({2, 0, 0, 0}));
  Set(key, "C", REG_DWORD, Bytes({3, 0, 0, 0}));
  // "b" matches "B" regardless of case, so it replaces that value in place: the type and data
  // change while the name stays "B" at index 1.
  Set(key, "b", REG_SZ, TextBytes("two"));
  // A new name goes to the end.
  Set(key, "D", REG_BINARY, Bytes({4}));
  RegCloseKey(key);
  const auto read = ReadAll();
  EXPECT_EQ(Names(read), (std::vector<std::string>{"A", "B", "C", "D"}));
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[1].type, REG_SZ);
  EXPECT_EQ(read[1].data, TextBytes("two"));
}

TEST_F(RegistryTest, EnumerationFailsWhereTheCallersBuffersAreTooSmall) {
  // 63 characters plus the terminator fill the 64-byte name buffer exactly; 64 characters need one
  // byte more.
  const std::string name63(63, 'n'), name64(64, 'm');
  HKEY key = Create();
  Set(key, name63, REG_BINARY, std::vector<BYTE>(256, 7));
  // One byte more than the 256-byte data buffer used below.
  Set(key, "Long data", REG_BINARY, std::vector<BYTE>(257, 8));
  Set(key, name64, REG_DWORD, Bytes({1, 0, 0, 0}));
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);

  char name[64];
  BYTE data[256];
  DWORD nameLength = sizeof name, dataLength = sizeof data, type = 0;
  ASSERT_EQ(RegEnumValueA(key, 0, name, &nameLength, nullptr, &type, data, &dataLength),
            ERROR_SUCCESS);
  EXPECT_EQ(nameLength, 63u);
  EXPECT_EQ(std::string(name), name63);
  EXPECT_EQ(dataLength, 256u);
  EXPECT_EQ(type, REG_BINARY);

  nameLength = sizeof name, dataLength = sizeof data;
  // Too little room fails with the size needed in dataLength: 257 here.
  EXPECT_EQ(RegEnumValueA(key, 1, name, &nameLength, nullptr, &type, data, &dataLength),
            ERROR_MORE_DATA);
  EXPECT_EQ(dataLength, 257u) << "the size needed";
  dataLength = 0;
  nameLength = sizeof name;
  // With no data buffer the call succeeds and reports only the size.
  EXPECT_EQ(RegEnumValueA(key, 1, name, &nameLength, nullptr, &type, nullptr, &dataLength),
            ERROR_SUCCESS)
      << "no data buffer: only the size";
  EXPECT_EQ(dataLength, 257u);

  nameLength = sizeof name, dataLength = sizeof data;
  // Here the data fits, but the 64-character name needs 65 bytes with its terminator, so this also
  // fails.
  EXPECT_EQ(RegEnumValueA(key, 2, name, &nameLength, nullptr, &type, data, &dataLength),
            ERROR_MORE_DATA);
  nameLength = sizeof name, dataLength = sizeof data;
  // Only three values exist, so index 3 is past the end.
  EXPECT_EQ(RegEnumValueA(key, 3, name, &nameLength, nullptr, &type, data, &dataLength),
            ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreKept) {
  RegCloseKey(Create());
  HKEY reader = nullptr, writer = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &reader), ERROR_SUCCESS);
  // Rights are checked per handle: a read-only handle cannot set values, and a set-only handle
  // cannot enumerate them.
  EXPECT_EQ(Set(reader, "X", REG_DWORD, Bytes({1, 0, 0, 0})), ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &writer), ERROR_SUCCESS);
  char name[8];
  DWORD nameLength = sizeof name;
  EXPECT_EQ(RegEnumValueA(writer, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  RegCloseKey(reader);
  RegCloseKey(writer);
}

TEST_F(RegistryTest, WritesThroughAnotherHandleAreKept) {
  // Two handles on one key; all three names coming back in order shows neither handle's write
  // dropped the other's.
  HKEY first = Create(), second = Create();
  Set(first, "One", REG_DWORD, Bytes({1, 0, 0, 0}));
  Set(second, "Two", REG_DWORD, Bytes({2, 0, 0, 0}));
  Set(first, "Three", REG_DWORD, Bytes({3, 0, 0, 0}));
  RegCloseKey(first);
  RegCloseKey(second);
  EXPECT_EQ(Names(ReadAll()), (std::vector<std::string>{"One", "Two", "Three"}));
}

TEST_F(RegistryTest, AWriteReplacesTheWholeFileKeepingItsPermissions) {
  HKEY key = Create();
  Set(key, "A", REG_DWORD, Bytes({1, 0, 0, 0}));
  // Narrowed before the next write to show the replacement file takes over these permissions.
  ASSERT_EQ(chmod(home.File().c_str(), 0600), 0);
  const std::string before = home.ReadFile();
  struct stat oldInfo {};
  ASSERT_EQ(stat(home.File().c_str(), &oldInfo), 0);
  // An open descriptor keeps the old file readable after its name points elsewhere.
  const int oldFile = open(home.File().c_str(), O_RDONLY);
  ASSERT_GE(oldFile, 0);

  Set(key, "B", REG_DWORD, Bytes({2, 0, 0, 0}));
  RegCloseKey(key);

  // The old file was never written into: whoever had it open still reads
  // the whole old key; the name now stands for a new file.
  std::string stillOld(before.size() + 64, '\0');
  // Reads up to 64 bytes past the old length, so anything appended to the old file would show,
  // then trims to the count read.
  stillOld.resize(static_cast<size_t>(pread(oldFile, stillOld.data(), stillOld.size(), 0)));
  close(oldFile);
  EXPECT_EQ(stillOld, before);
  struct stat newInfo {};
  ASSERT_EQ(stat(home.File().c_str(), &newInfo), 0);
  // A different inode means the name now points at a new file instead of the old one being
  // rewritten.
  EXPECT_NE(newInfo.st_ino, oldInfo.st_ino);
  EXPECT_EQ(newInfo.st_mode & 0777, 0600u) << "the old file's permissions";
  EXPECT_EQ(FilesIn(home.Folder()), 1);
  EXPECT_EQ(Names(ReadAll()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(RegistryTest, AWriteThatFailsHalfwayLeavesTheOldFile) {
  HKEY key = Create();
  Set(key, "A", REG_DWORD, Bytes({1, 0, 0, 0}));
  const std::string before = home.ReadFile();

  // The file size limit stops the write of the temporary file part of the
  // way through (with the signal ignored, write fails with EFBIG).
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Just 16 bytes above the current file, so writing the temporary file with a 4096-byte value
  // crosses the limit partway through.
  small.rlim_cur = before.size() + 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const LSTATUS result = Set(key, "B", REG_BINARY, std::vector<BYTE>(4096, 0xAB));
  // The limit and signal handler are put back at once, so later steps of the test run without the
  // small limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_NE(result, ERROR_SUCCESS);
  EXPECT_EQ(home.ReadFile(), before);
  EXPECT_EQ(FilesIn(home.Folder()), 1) << "the temporary file is gone";
  char name[64];
  DWORD nameLength = sizeof name;
  // Index 1 would be "B"; its absence shows the failed value was not kept by the handle either.
  EXPECT_EQ(RegEnumValueA(key, 1, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS)
      << "the handle does not pretend the value was stored";
  RegCloseKey(key);
}

TEST_F(RegistryTest, AFolderThatCannotBeWrittenFailsCreationOrWrites) {
  // Works for every user, root included: a file stands where the folder
  // must be made.
  std::ofstream(home.Folder()) << "in the way";
  HKEY key = nullptr;
  // A file where the folder must go makes creation fail and leaves the handle null.
  EXPECT_NE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(key, nullptr);
  std::filesystem::remove(home.Folder());

  // A folder where the file must be: the key opens, every write fails.
  std::filesystem::create_directories(home.File() + "/inside");
  key = Create();
  ASSERT_NE(key, nullptr);
  EXPECT_NE(Set(key, "A", REG_DWORD, Bytes({1, 0, 0, 0})), ERROR_SUCCESS);
  RegCloseKey(key);
  // The folder and its contents are left untouched, and no temporary file remains beside it.
  EXPECT_TRUE(std::filesystem::is_directory(home.File() + "/inside"));
  EXPECT_EQ(FilesIn(home.Folder()), 1);
}

TEST_F(RegistryTest, AMalformedFileOpensWithTheValuesBeforeTheFault) {
  // A comment line, CR LF line ends and a blank line are accepted; "dword x" is the fault, so "C"
  // after it is never read.
  home.WriteFile("# settings\r\n\"A\" = dword 1\r\n\n\"B\" = dword x\n\"C\" = dword 3\n");
  EXPECT_EQ(Names(ReadAll()), (std::vector<std::string>{"A"}));
  HKEY key = Create();
  Set(key, "D", REG_DWORD, Bytes({4, 0, 0, 0}));
  RegCloseKey(key);
  // "D" reading back shows the file was rewritten without the malformed line ahead of it, so "C"
  // is lost.
  EXPECT_EQ(Names(ReadAll()), (std::vector<std::string>{"A", "D"}))
      << "a write keeps what could be read";
}

TEST_F(RegistryTest, AFileBeyondTheSizeLimitReadsItsFirstWholeLines) {
  std::string text;
  int lines = 0;
  while (text.size() < (1u << 20) + 100) text += "\"V" + std::to_string(lines++) + "\" = dword 1\n";
  home.WriteFile(text);
  const auto read = ReadAll();
  ASSERT_FALSE(read.empty());
  // Reading stops before the end, and the last value read is the next number in sequence with its
  // full data, so the cut falls between whole lines.
  EXPECT_LT(read.size(), static_cast<size_t>(lines));
  EXPECT_EQ(read.back().name, "V" + std::to_string(read.size() - 1));
  EXPECT_EQ(read.back().data, Bytes({1, 0, 0, 0}));
}

struct ParseCase {
  const char* what;
  std::string text;
  std::vector<std::string> names;  // read before the fault
  bool whole;                      // the whole text was well formed
};

TEST(RegistryTextTest, ReadingStopsAtTheFirstMalformedLine) {
  const std::string good = "\"A\" = dword 1\n";
  // Every malformed case puts its bad line right after good, so the returned offset must equal
  // good.size(); a good line after the fault, as in "unquoted name", is still not read.
  const ParseCase cases[] = {
      {"empty", "", {}, true},
      {"comments and blanks", "# x\n; y\n\n   \t\n" + good, {"A"}, true},
      {"no final line end", "\"A\" = dword 1", {"A"}, true},
      {"CR LF", "\"A\" = dword 1\r\n\"B\" = sz \"x\"\r\n", {"A", "B"}, true},
      {"hex number and numbered type", good + "\"B\" = 7 0xFFFFFFFF\n", {"A", "B"}, true},
      {"empty hex", good + "\"B\" = binary hex\n", {"A", "B"}, true},
      {"unquoted name", good + "B = dword 1\n" + good, {"A"}, false},
      {"unterminated name", good + "\"B = dword 1\n", {"A"}, false},
      {"no equals", good + "\"B\" dword 1\n", {"A"}, false},
      {"unknown type", good + "\"B\" = qword 1\n", {"A"}, false},
      {"type without data", good + "\"B\" = dword\n", {"A"}, false},
      {"number too large", good + "\"B\" = dword 4294967296\n", {"A"}, false},
      {"negative number", good + "\"B\" = dword -1\n", {"A"}, false},
      {"odd hex digits", good + "\"B\" = binary hex 0 1\n", {"A"}, false},
      {"hex pairs run together", good + "\"B\" = binary hex 0102\n", {"A"}, false},
      {"bad escape", good + "\"B\" = sz \"\\q\"\n", {"A"}, false},
      {"short hex escape", good + "\"B\" = sz \"\\x4\"\n", {"A"}, false},
      {"zero in a name", good + "\"B\\x00\" = dword 1\n", {"A"}, false},
      {"raw zero byte", good + std::string("\"B\0\" = dword 1\n", 16), {"A"}, false},
      {"trailing text", good + "\"B\" = dword 1 2\n", {"A"}, false},
      {"same name again", good + "\"a\" = dword 2\n", {"A"}, false},
      {"CR inside a line", good + "\"B\" =\r dword 1\n", {"A"}, false},
      {"unterminated string", good + "\"B\" = sz \"abc\n", {"A"}, false},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<os::RegistryValue> values;
    // The return is the offset where reading stopped: the full length when every line is well
    // formed, otherwise the start of the first bad line.
    const size_t read = ParseRegistryText(c.text.data(), c.text.size(), &values);
    std::vector<std::string> names;
    for (const auto& v : values) names.push_back(v.name);
    EXPECT_EQ(names, c.names);
    if (c.whole) {
      EXPECT_EQ(read, c.text.size());
    } else {
      EXPECT_EQ(read, good.size()) << "the offset of the malformed line";
    }
  }
}

TEST(RegistryTextTest, NamesLongerThanTheLimitAreMalformed) {
  // A name of exactly the limit is read; one character more makes the line malformed and yields no
  // values.
  for (size_t length : {kMaxRegistryNameLength, kMaxRegistryNameLength + 1}) {
    std::string text = "\"";
    text.append(length, 'x');
    text += "\" = dword 1\n";
    std::vector<os::RegistryValue> values;
    ParseRegistryText(text.data(), text.size(), &values);
    EXPECT_EQ(values.size(), length <= kMaxRegistryNameLength ? 1u : 0u) << length;
  }
}

}  // namespace
