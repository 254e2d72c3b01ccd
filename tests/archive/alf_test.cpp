// The alf tool and its writer: a packed tree reads back through the engine's
// archive code byte for byte, in the archive layout, and the tool's commands
// agree with it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "engine/archive/archive.h"
#include "tests/archive/alf_bytes.h"
#include "tests/support/command_line_cases.h"
#include "tools/alf/alf_writer.h"

namespace fs = std::filesystem;

namespace {

// Every byte value from 0 to 255, three times in order (768 bytes), so that the packed member
// carries NUL, CR, LF and high bytes, all of which must come back unchanged.
std::string AllByteValues() {
  std::string bytes;
  for (int repeat = 0; repeat < 3; ++repeat)
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// The tree to pack, by archive name.
const std::map<std::string, std::string> kTree = {
    {"scenes\\common.lws", "LWSC\r\n1\r\n"},
    {"objects\\box.lwo", AllByteValues()},
    {"empty", ""},
    {"a\\b\\c\\deep.bin", std::string(70000, 'd')},
    {"Zebra.jpg", "upper case sorts first"},
};

// Where the member called `name` lies on disk under `root`, as LooseFiles::HostPath turns the
// archive name into a host path.
fs::path OnDisk(const fs::path& root, const std::string& name) {
  return root / LooseFiles::HostPath(name);
}

// Each test starts with kTree written under `tree_`. TearDown unmounts, so an archive mounted by
// one test is never still mounted in the next.
class AlfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : kTree) WriteFile(OnDisk(tree_, name), bytes);
  }
  void TearDown() override { ArchiveUnmount(); }

  // Runs the alf program; answers its exit status with its output in `out` and `err`.
  int RunAlf(const std::string& arguments, std::string* out = nullptr, std::string* err = nullptr) {
    // Only the program path is quoted. `arguments` reach the shell as they are, so a case quotes a
    // backslashed name itself.
    const std::string command = "'" ALF_PROGRAM "' " + arguments + " >alf.out 2>alf.err";
    const int status = std::system(command.c_str());
    if (out) *out = ReadFile("alf.out");
    if (err) *err = ReadFile("alf.err");
    // A program killed by a signal answers -1, which matches none of the expected statuses 0, 1 or
    // 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  LooseFiles scratch_;
  // Declared after `scratch_`, so it is initialized after it in member order; it depends on
  // `scratch_.Root()`.
  const fs::path tree_ = scratch_.Root() / "tree";
};

TEST_F(AlfTest, PackedTreeReadsBackThroughTheEngine) {
  std::string error;
  ASSERT_TRUE(PackAlfDirectory("out.alf", tree_, &error)) << error;
  const std::string file = ReadFile("out.alf");

  ASSERT_EQ(ArchiveMount("out.alf"), 1);
  ASSERT_EQ(ArchiveMemberCount(), static_cast<int>(kTree.size()));
  // The first member starts right after the header. Each later one starts where the one before
  // ended, so the expected offset grows by each record's size.
  int64_t expectedOffset = sizeof(AlfHeader);
  auto expected = kTree.begin();  // std::map orders names byte for byte too
  // In byte order "Zebra.jpg" comes first ('Z' is below 'a'), then "a\\b\\c\\deep.bin", "empty",
  // "objects\\box.lwo" and "scenes\\common.lws". The directory must list them in that order.
  for (int i = 0; i < ArchiveMemberCount(); ++i, ++expected) {
    const AlfDirectoryRecord& record = *ArchiveRecord(i);
    SCOPED_TRACE(expected->first);
    EXPECT_STREQ(record.name, expected->first.c_str());
    EXPECT_EQ(record.offset, expectedOffset);  // members back to back after the header
    expectedOffset += record.size;

    ArchiveFile* member = ArchiveOpen(expected->first.c_str(), "rb");
    ASSERT_NE(member, nullptr);
    std::string bytes(member->size, '\0');
    EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), member->stream), bytes.size());
    EXPECT_EQ(bytes, expected->second);
    // After exactly `size` bytes have been read, the member is at its end, with no further read
    // needed.
    EXPECT_NE(ArchiveAtEnd(member), 0);
    ArchiveClose(member);
  }
  // The directory takes the rest of the file.
  EXPECT_EQ(static_cast<int64_t>(file.size()), expectedOffset + 256 * int64_t(kTree.size()));
  // The header's magic is written first.
  EXPECT_EQ(file.substr(0, 4), "ALF!");

  // Packing the same tree a second time must give the same bytes. The output depends on nothing
  // but the tree.
  ASSERT_TRUE(PackAlfDirectory("again.alf", tree_, &error)) << error;
  EXPECT_EQ(ReadFile("again.alf"), file);
}

TEST_F(AlfTest, ToolListsCatsAndExtractsWhatItPacked) {
  std::string out, err;
  ASSERT_EQ(RunAlf("pack packed.alf tree", &out, &err), 0) << err;

  ASSERT_EQ(RunAlf("list packed.alf", &out, &err), 0) << err;
  // `list` prints one line per member: its size, then its name, in directory order. The loop reads
  // them back in kTree order.
  std::istringstream lines(out);
  for (const auto& [name, bytes] : kTree) {
    int64_t size = -1;
    std::string listed;
    lines >> size >> listed;
    EXPECT_EQ(listed, name);
    EXPECT_EQ(size, static_cast<int64_t>(bytes.size()));
  }

  // Single quotes keep the backslash in the member name away from the shell.
  ASSERT_EQ(RunAlf("cat packed.alf 'objects\\box.lwo'", &out, &err), 0) << err;
  EXPECT_EQ(out, kTree.at("objects\\box.lwo"));

  ASSERT_EQ(RunAlf("extract packed.alf copy", &out, &err), 0) << err;
  for (const auto& [name, bytes] : kTree) EXPECT_EQ(ReadFile(OnDisk("copy", name)), bytes) << name;
}

TEST_F(AlfTest, PackingSkipsTheArchiveItWrites) {
  std::string error;
  ASSERT_TRUE(PackAlfDirectory(tree_ / "self.alf", tree_, &error)) << error;
  ASSERT_TRUE(PackAlfDirectory(tree_ / "self.alf", tree_, &error)) << error;
  ASSERT_EQ(ArchiveMount((tree_ / "self.alf").c_str()), 1);
  EXPECT_EQ(ArchiveMemberCount(), static_cast<int>(kTree.size()));
  EXPECT_EQ(ArchiveFind("self.alf"), -1);
}

TEST_F(AlfTest, ToolFailuresAreOneLineWithNonZeroStatus) {
  // "dir\\" plus 240 characters makes a 244-character name. The tool refuses it ("longer than 243
  // characters"), leaving room in the name field for a NUL.
  WriteFile(OnDisk("long", "dir\\" + std::string(240, 'n')), "x");  // 244 characters
  // A complete header whose record count is nonzero, with nothing after it, so the directory it
  // announces is missing.
  WriteFile("damaged.alf", "ALF!\x05\x00\x00\x00" + std::string(8, '\0'));
  AlfBytes escaping;
  // Names that climb out of the target folder or start at the root. `extract` must refuse both
  // without writing anything.
  escaping.Add("..\\outside", "x");
  WriteFile("escaping.alf", escaping.Bytes());
  AlfBytes rooted;
  rooted.Add("\\etc\\rooted", "x");
  WriteFile("rooted.alf", rooted.Bytes());
  // The archive that the `cat` cases read.
  ASSERT_EQ(RunAlf("pack packed.alf tree"), 0);

  // A wrong command line is status 2, its fault and the "Try" line; a file
  // that cannot be read or written is status 1 and one line.
  struct Case {
    const char* arguments;
    int status;
    // Text that must appear somewhere in standard error.
    const char* says;
  };
  const Case cases[] = {
      {"", 2, "no command given"},
      {"list", 2, "list takes A.alf"},
      {"frobnicate a b", 2, "unknown command 'frobnicate'"},
      {"--frobnicate", 2, "unknown option '--frobnicate'"},
      {"pack - tree", 2, "not '-'"},
      {"list missing.alf", 1, "cannot open 'missing.alf': No such file or directory"},
      {"list damaged.alf", 1, "'damaged.alf' is a truncated ALF archive"},
      {"pack out.alf missing-dir", 1, "cannot read 'missing-dir': No such file or directory"},
      {"pack out.alf long", 1, "longer than 243 characters"},
      {"pack no-such-dir/out.alf tree", 1,
       "cannot write 'no-such-dir/out.alf': No such file or directory"},
      {"cat packed.alf nothing", 1, "no member 'nothing' in 'packed.alf'"},
      {"cat packed.alf 'OBJECTS\\box.lwo'", 1, "no member"},
      {"extract escaping.alf copy", 1, "does not name a file inside"},
      {"extract rooted.alf copy", 1, "does not name a file inside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string out, err;
    EXPECT_EQ(RunAlf(c.arguments, &out, &err), c.status);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // A usage fault prints two lines, its fault and the "Try" line. Any other failure prints
    // exactly one.
    if (c.status == 2) {
      EXPECT_NE(err.find("\nTry 'alf --help'.\n"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    } else {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
  // The failed `pack` cases leave no partial output behind, and the refused extracts wrote nothing
  // outside the target folder.
  EXPECT_FALSE(fs::exists("out.alf"));
  EXPECT_FALSE(fs::exists("outside"));
  EXPECT_FALSE(fs::exists("/etc/rooted"));
}

// The command line as every tool reads it (alf takes no numbers).
TEST_F(AlfTest, CommandLineFollowsTheToolsRules) {
  ASSERT_EQ(RunAlf("pack packed.alf tree"), 0);
  // Each case gives the arguments, the exit status, and the text expected on standard output and
  // on standard error. `cat` accepts forward and mixed separators in a member name. After `--`,
  // "--help" is taken as a command name. A lone "-" is refused as an archive or extract target but
  // is looked up as a member name.
  ExpectCommandLineCases(ALF_PROGRAM,
                         {
                             {"--help", 0, "usage: alf pack OUT.alf DIR", ""},
                             {"-h", 0, "alf cat A.alf MEMBER", ""},
                             {"list packed.alf --help", 0, "usage: alf", ""},
                             {"--version", 0, "alf (Zorvenia) ", ""},
                             {"-V", 0, "alf (Zorvenia) ", ""},
                             {"--version=2", 2, "", "--version takes no value"},
                             {"--list packed.alf", 2, "", "unknown option '--list'"},
                             {"-l packed.alf", 2, "", "unknown option '-l'"},
                             {"list", 2, "", "list takes A.alf"},
                             {"cat packed.alf objects/box.lwo", 0, AllByteValues(), ""},
                             {"cat packed.alf 'a\\b/c\\deep.bin'", 0, std::string(70000, 'd'), ""},
                             {"cat -- packed.alf Zebra.jpg", 0, "upper case sorts first", ""},
                             {"-- --help", 2, "", "unknown command '--help'"},
                             {"cat packed.alf -", 1, "", "no member '-' in 'packed.alf'"},
                             {"cat - Zebra.jpg", 2, "", "cat needs a file or folder name, not '-'"},
                             {"extract packed.alf -", 2, "", "not '-'"},
                         },
                         scratch_.Root());
}

}  // namespace
