/*
 * Tests the engine's archive reader against hand-built ALF files from AlfBytes: exact-name lookup,
 * refusal of damaged archives, streams over members, loose files on disk, and directory search
 * paths. Each test writes its bytes to test.alf in the fixture's scratch directory and mounts
 * them, and TearDown unmounts. SearchPathTest runs every case twice, once against a mounted
 * archive and once against loose files, and expects the same answers from both.
 */
#include "engine/archive/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/archive/alf_bytes.h"

namespace {

// Reads `count` bytes from the handle's stream (fewer at the end of the file).
std::string Read(ArchiveFile* file, size_t count) {
  // The string is cut to what fread returned, so a read that stops at the end of the file gives a
  // shorter string.
  std::string bytes(count, '\0');
  bytes.resize(fread(bytes.data(), 1, count, file->stream));
  return bytes;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void TearDown() override { ArchiveUnmount(); }

  // Writes `bytes` as "test.alf" in the scratch directory and mounts it.
  int Mount(const std::string& bytes) {
    // Answers ArchiveMount's result: 1 when mounted, 0 when refused.
    WriteFile(dir_.Root() / "test.alf", bytes);
    return ArchiveMount((dir_.Root() / "test.alf").c_str());
  }

  LooseFiles dir_;
};

// --- Lookup ----------------------------------------------------------------

TEST_F(ArchiveTest, NamesAreMatchedWholeAndCaseSensitivelyFirstRecordWins) {
  AlfBytes alf;
  // The two records differ only in case. The two "dup" records after them differ only in their
  // data.
  alf.Add("scenes\\common.lws", "lower");
  alf.Add("Scenes\\common.lws", "upper");
  alf.Add("dup", "first");
  alf.Add("dup", "second");
  ASSERT_EQ(Mount(alf.Bytes()), 1);

  struct Case {
    const char* name;
    int index;
    const char* content;
  };
  // Inside the archive a name matches only exactly. A different case, a prefix, a trailing space,
  // a forward slash or an empty name finds nothing, and ArchiveOpen then answers null.
  const Case cases[] = {
      {"scenes\\common.lws", 0, "lower"},
      {"Scenes\\common.lws", 1, "upper"},
      {"dup", 2, "first"},
      {"SCENES\\COMMON.LWS", -1, nullptr},
      {"scenes\\common.lw", -1, nullptr},
      {"scenes\\common.lws ", -1, nullptr},
      {"scenes/common.lws", -1, nullptr},
      {"", -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArchiveFind(c.name), c.index);
    EXPECT_EQ(ArchiveExists(c.name), c.index >= 0 ? 1 : 0);
    ArchiveFile* file = ArchiveOpen(c.name, "rb");
    if (c.content == nullptr) {
      EXPECT_EQ(file, nullptr);
      continue;
    }
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, static_cast<int32_t>(strlen(c.content)));
    EXPECT_EQ(Read(file, file->size), c.content);
    EXPECT_EQ(ArchiveClose(file), 0);
  }
}

TEST_F(ArchiveTest, ZeroOrNegativeCountMountsWithNoMembers) {
  // Each count admits no records, although a record's bytes are still in the file, and the mount
  // still succeeds.
  for (int32_t count : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(count);
    AlfBytes alf;
    alf.Add("a", "data");  // a record the count does not admit
    ASSERT_EQ(Mount(alf.Bytes(count)), 1);
    EXPECT_EQ(ArchiveFind("a"), -1);
    EXPECT_EQ(ArchiveExists("a"), 0);
    EXPECT_EQ(ArchiveOpen("a", "rb"), nullptr);
    EXPECT_EQ(ArchiveMemberCount(), 0);
  }
}

TEST_F(ArchiveTest, NameFillingTheWholeFieldIsBoundedByIt) {
  const std::string full(244, 'n');
  AlfBytes alf;
  alf.Add(std::string(243, 'n'), "short");
  alf.Add(full, "full");  // last record: nothing follows its name in memory
  ASSERT_EQ(Mount(alf.Bytes()), 1);
  // The length stops at the 244-byte field instead of running on past the last record.
  EXPECT_EQ(AlfRecordNameLength(*ArchiveRecord(1)), 244u);
  EXPECT_EQ(ArchiveFind(full.c_str()), 1);
  // One character longer than the field no longer matches. The 243-character name still finds
  // record 0.
  EXPECT_EQ(ArchiveFind((full + "n").c_str()), -1);
  EXPECT_EQ(ArchiveFind(std::string(243, 'n').c_str()), 0);
}

// --- Streams over members ---------------------------------------------------

TEST_F(ArchiveTest, SeeksFollowTheMemberBounds) {
  // The header ends at 16 and "before" takes 4 bytes, which puts "member" at 20. "after" gives the
  // file bytes beyond the member's end.
  AlfBytes alf;
  alf.Add("before", "0123");
  alf.Add("member", "abcdefghij");  // size 10, at offset 20
  alf.Add("after", "KLMNOP");
  ASSERT_EQ(Mount(alf.Bytes()), 1);

  struct Case {
    int32_t offset;
    int origin;
    int result;
    int32_t tell;  // after the seek, from position 3
    int atEnd;
  };
  // Every position is relative to the member's start. A SEEK_SET of 11 lies past size 10 and is
  // refused, so tell stays at 3. A SEEK_SET of -3 lands at absolute 17, still inside the file, and
  // is accepted. SEEK_CUR and SEEK_END may pass the end (23, 13). The handle is at its end
  // whenever tell is 10 or more. Origin 3 is refused.
  const Case cases[] = {
      {0, SEEK_SET, 0, 0, 0},   {10, SEEK_SET, 0, 10, 1},   {11, SEEK_SET, 1, 3, 0},
      {9, SEEK_SET, 0, 9, 0},   {-3, SEEK_SET, 0, -3, 0},   {4, SEEK_CUR, 0, 7, 0},
      {20, SEEK_CUR, 0, 23, 1}, {-3, SEEK_CUR, 0, 0, 0},    {-1, SEEK_END, 0, 9, 0},
      {0, SEEK_END, 0, 10, 1},  {3, SEEK_END, 0, 13, 1},    {-10, SEEK_END, 0, 0, 0},
      {0, 3, 1, 3, 0},          {-1000, SEEK_CUR, 1, 3, 0},  // before the file: refused by the
                                                             // stream
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " origin " << c.origin);
    ArchiveFile* file = ArchiveOpen("member", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->start, 20);
    // Every case seeks from position 3, and a refused seek must leave it there.
    ASSERT_EQ(Read(file, 3), "abc");
    EXPECT_EQ(ArchiveSeek(file, c.offset, c.origin), c.result);
    EXPECT_EQ(ArchiveTell(file), c.tell);
    EXPECT_EQ(ArchiveAtEnd(file), c.atEnd);
    ArchiveClose(file);
  }
}

// The stream covers the whole archive file, so a 5-byte read from the 3-byte "one" runs on into
// "two". ArchiveAtEnd goes by position, while the stream itself has not reached EOF.
TEST_F(ArchiveTest, ReadsRunOnPastTheMemberEnd) {
  AlfBytes alf;
  alf.Add("one", "111");
  alf.Add("two", "222");
  ASSERT_EQ(Mount(alf.Bytes()), 1);
  ArchiveFile* file = ArchiveOpen("one", "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Read(file, 5), "11122");
  EXPECT_NE(ArchiveAtEnd(file), 0);
  EXPECT_EQ(feof(file->stream), 0);
  ArchiveClose(file);
}

// The empty member sits where the directory begins, so it is at its end before any read.
TEST_F(ArchiveTest, EmptyLastMemberIsAtEndAtOnce) {
  AlfBytes alf;
  alf.Add("data", "xyz");
  alf.Add("empty", "");
  ASSERT_EQ(Mount(alf.Bytes()), 1);
  ArchiveFile* file = ArchiveOpen("empty", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size, 0);
  EXPECT_NE(ArchiveAtEnd(file), 0);
  EXPECT_EQ(ArchiveTell(file), 0);
  ArchiveClose(file);
}

// Each open has its own position. The second handle on "a" starts at 0 whatever the first has
// read.
TEST_F(ArchiveTest, OpenMembersKeepIndependentPositions) {
  AlfBytes alf;
  alf.Add("a", "AAAAaaaa");
  alf.Add("b", "BBBBbbbb");
  ASSERT_EQ(Mount(alf.Bytes()), 1);
  ArchiveFile* a = ArchiveOpen("a", "rb");
  ArchiveFile* b = ArchiveOpen("b", "rb");
  ArchiveFile* a2 = ArchiveOpen("a", "rb");
  ASSERT_TRUE(a && b && a2);
  EXPECT_EQ(Read(a, 4), "AAAA");
  EXPECT_EQ(Read(b, 2), "BB");
  EXPECT_EQ(Read(a2, 1), "A");
  EXPECT_EQ(Read(a, 4), "aaaa");
  EXPECT_EQ(Read(b, 2), "BB");
  EXPECT_EQ(ArchiveTell(a), 8);
  EXPECT_EQ(ArchiveTell(b), 4);
  EXPECT_EQ(ArchiveTell(a2), 1);
  for (ArchiveFile* file : {a, b, a2}) EXPECT_EQ(ArchiveClose(file), 0);
}

// --- Damaged archives -------------------------------------------------------

TEST_F(ArchiveTest, DamagedArchivesAreNotMounted) {
  // A valid member followed by a record "bad" that claims the given size and offset.
  auto withRecord = [](int32_t size, int32_t offset) {
    AlfBytes alf;
    alf.Add("ok", "0123456789");
    alf.Record("bad", size, offset);
    return alf.Bytes();
  };
  AlfBytes two;
  two.Add("a", "x");
  two.Add("b", "y");
  const std::string full = two.Bytes();

  struct Case {
    const char* what;
    std::string bytes;
  };
  // Every case must be refused. In "directory reaching into the header", one 256-byte record in a
  // 271-byte file (16 + 255) would have to start at 15, inside the 16-byte header. INT32_MAX plus
  // INT32_MAX does not fit in 32 bits, and the sum must not wrap into a passing value.
  const Case cases[] = {
      {"empty file", ""},
      {"header cut short", "ALF!\1\0\0\0"},
      {"wrong magic", "ALF?" + full.substr(4)},
      {"count beyond the file", two.Bytes(3)},
      {"count of records larger than any file", two.Bytes(INT32_MAX)},
      {"directory reaching into the header", AlfBytes().Bytes(1) + std::string(255, '\0')},
      {"last byte missing", full.substr(0, full.size() - 1)},
      {"member past the end of the file", withRecord(1000, 16)},
      {"member offset past the end of the file", withRecord(1, 100000)},
      {"negative size", withRecord(-1, 16)},
      {"negative offset", withRecord(4, -16)},
      {"offset and size overflowing 32 bits", withRecord(INT32_MAX, INT32_MAX)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Mount(c.bytes), 0);
    EXPECT_EQ(ArchiveExists("a"), 0);
    EXPECT_EQ(ArchiveMemberCount(), 0);
  }
}

TEST_F(ArchiveTest, MemberEndingAtTheLastByteFitsTheFile) {
  AlfBytes alf;
  alf.Add("a", "xy");
  // One member gives 16 + 2 + 256 = 274 bytes. A second record makes 530, so "tail" at 274 with
  // size 256 ends exactly at the last byte and must be accepted.
  const int32_t length = static_cast<int32_t>(alf.Bytes().size()) + 256;
  alf.Record("tail", 256, length - 256);  // its bytes are its own record
  ASSERT_EQ(Mount(alf.Bytes()), 1);
  ArchiveFile* file = ArchiveOpen("tail", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Read(file, 256).size(), 256u);
  ArchiveClose(file);
}

// A file with the wrong magic, or one that does not exist, is refused, and the archive mounted
// earlier stays mounted.
TEST_F(ArchiveTest, FailedMountKeepsTheMountedArchive) {
  AlfBytes alf;
  alf.Add("kept", "1");
  ASSERT_EQ(Mount(alf.Bytes()), 1);
  WriteFile(dir_.Root() / "bad.alf", "ALF?");
  EXPECT_EQ(ArchiveMount((dir_.Root() / "bad.alf").c_str()), 0);
  EXPECT_EQ(ArchiveMount((dir_.Root() / "missing.alf").c_str()), 0);
  EXPECT_EQ(ArchiveExists("kept"), 1);
}

// --- Loose files ------------------------------------------------------------

TEST_F(ArchiveTest, LooseNamesUseBackslashesAsSeparators) {
  WriteFile("objects/box.lwo", "FORMbox");
  WriteFile("noizz.jpg", "jpeg");
  struct Case {
    const char* name;
    const char* content;
  };
  // Loose names may use backslashes, forward slashes or a ".\\" prefix. A directory is not a file,
  // and matching is case-sensitive ("Noizz.jpg"). A loose file starts at 0.
  const Case cases[] = {
      {"objects\\box.lwo", "FORMbox"}, {".\\noizz.jpg", "jpeg"}, {"noizz.jpg", "jpeg"},
      {"objects/box.lwo", "FORMbox"},  {"objects", nullptr},     {"objects\\", nullptr},
      {"Noizz.jpg", nullptr},          {"missing", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArchiveExists(c.name), c.content ? 1 : 0);
    ArchiveFile* file = ArchiveOpen(c.name, "rb");
    if (c.content == nullptr) {
      EXPECT_EQ(file, nullptr);
      continue;
    }
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->start, 0);
    EXPECT_EQ(file->size, static_cast<int32_t>(strlen(c.content)));
    EXPECT_EQ(ArchiveTell(file), 0);
    EXPECT_EQ(Read(file, 100), c.content);
    ArchiveClose(file);
  }
}

// Unlike a member, a loose file is at its end only once a read has failed, as the stream's EOF
// flag reports. Reading exactly its 3 bytes is not enough.
TEST_F(ArchiveTest, LooseFileIsAtEndOnlyAfterAFailedRead) {
  WriteFile("three", "abc");
  ArchiveFile* file = ArchiveOpen("three", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Read(file, 3), "abc");
  EXPECT_EQ(ArchiveAtEnd(file), 0);
  EXPECT_EQ(fgetc(file->stream), EOF);
  EXPECT_NE(ArchiveAtEnd(file), 0);
  // Loose seeks are the stream's own: past the end is allowed.
  EXPECT_EQ(ArchiveSeek(file, 10, SEEK_SET), 0);
  EXPECT_EQ(ArchiveTell(file), 10);
  EXPECT_NE(ArchiveSeek(file, -1, SEEK_SET), 0);
  ArchiveClose(file);
}

// --- Search paths, mounted and loose ----------------------------------------

class SearchPathTest : public ArchiveTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Makes the files `names` exist, as members when the parameter says mounted.
  void Provide(const std::vector<std::string>& names) {
    // Mounted: every name becomes a member holding "x". Loose: each name is written as a file at
    // its host path.
    if (GetParam()) {
      AlfBytes alf;
      for (const std::string& name : names) alf.Add(name, "x");
      ASSERT_EQ(Mount(alf.Bytes()), 1);
    } else {
      for (const std::string& name : names) WriteFile(LooseFiles::HostPath(name), "x");
    }
  }
};

TEST_P(SearchPathTest, TriesEachDirectoryInOrder) {
  struct Case {
    const char* list;
    std::vector<std::string> files;  // as the archive names them
    const char* found;               // nullptr: not found
  };
  // Entries are split on ';' and empty ones are skipped. An entry without a trailing backslash
  // gets one. The first entry in list order that holds the file wins, so "b\\;a\\" finds b's copy.
  // An empty list finds nothing.
  const Case cases[] = {
      {"objects\\;.\\", {"objects\\box.lwo", ".\\box.lwo"}, "objects\\box.lwo"},
      {"objects\\;.\\", {".\\box.lwo"}, ".\\box.lwo"},
      {"objects;.\\", {"objects\\box.lwo"}, "objects\\box.lwo"},
      {"b\\;a\\", {"a\\box.lwo", "b\\box.lwo"}, "b\\box.lwo"},
      {"a;b", {"b\\box.lwo"}, "b\\box.lwo"},
      {"objects\\;.\\", {"other.lwo"}, nullptr},
      {";;a;", {"a\\box.lwo"}, "a\\box.lwo"},
      {"", {"box.lwo"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // A fresh scratch directory for each case, so the loose files one case provides are not there
    // for the next.
    LooseFiles scratch;
    Provide(c.files);
    char out[256];
    // Filling `out` with 'z' shows that it is written even on a miss, where it must hold the empty
    // string.
    memset(out, 'z', sizeof out);
    EXPECT_EQ(FindInSearchPath(c.list, "box.lwo", out), c.found ? 1 : 0);
    EXPECT_STREQ(out, c.found ? c.found : "");
    ArchiveUnmount();
  }
}

// 250 characters, a backslash and "box.lwo" make 258, more than the 256-byte buffer holds, so that
// entry is passed over and "short" is tried. "short\\" plus 250 characters is 256 with no room for
// the NUL, so the second search finds nothing.
TEST_P(SearchPathTest, CombinationsLongerThanTheBufferArePassedOver) {
  const std::string longDir(250, 'd');
  Provide({"short\\box.lwo"});
  char out[256];
  const std::string list = longDir + ";short";
  EXPECT_EQ(FindInSearchPath(list.c_str(), "box.lwo", out), 1);
  EXPECT_STREQ(out, "short\\box.lwo");
  EXPECT_EQ(FindInSearchPath("short", std::string(250, 'f').c_str(), out), 0);
  EXPECT_STREQ(out, "");
}

// Each SearchPathTest runs once as "Mounted" (parameter true) and once as "Loose".
INSTANTIATE_TEST_SUITE_P(Modes, SearchPathTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Mounted" : "Loose"; });

}  // namespace
