// Every tool's failures as a user meets them, each said truly and nothing
// half-written: a full disk (a small tmpfs of the test's own, or /dev/full),
// a read-only folder (as an unprivileged user), and a folder, an empty file,
// a truncated archive or some other file where an archive or a module should
// be. Each row is a command, its status, the one message it prints, and
// what it may leave on disk. Rows that need a tmpfs (root) or another user
// (setpriv) are skipped, and said to be, where neither can be had.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/png_picture.h"
#include "tests/support/program_run.h"
#include "tools/alf/alf_writer.h"

namespace {

namespace fs = std::filesystem;

enum Needs { kAnyone = 0, kFullDisk = 1, kOtherUser = 2 };

struct FailureCase {
  Needs needs;
  std::string command;  // run by sh in the scratch folder; $B is the build folder
  int status;
  std::string says;               // standard error: exactly this, or (ending in "...") holding it
  std::vector<std::string> left;  // what the tmpfs holds afterwards ("full/..."), sorted
};

class ToolFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tool-failures-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "full");
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // 64 KiB of disk: a member, a frame or a second of sound fills it.
    fullDisk_ = ::mount("tmpfs", (dir_ / "full").c_str(), "tmpfs", 0, "size=64k,mode=0777") == 0;
    otherUser_ =
        RunProgram("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null").status ==
        0;

    WriteFile(dir_ / "tree" / "big.bin", std::string(100 * 1024, 'b'));
    WriteFile(dir_ / "tree" / "small.txt", "small\n");
    std::string error;
    ASSERT_TRUE(PackAlfDirectory(dir_ / "big.alf", dir_ / "tree", &error)) << error;
    WriteFile(dir_ / "empty.alf", "");
    WriteFile(dir_ / "truncated.alf", ReadFile(dir_ / "big.alf").substr(0, 4000));
    WriteFile(dir_ / "notes.txt", "not an archive\n");
    fs::create_directories(dir_ / "folder.alf");
    fs::create_directories(dir_ / "src" / "scenes");
    fs::create_directories(dir_ / "ro");
    fs::permissions(dir_ / "ro", fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  }
  void TearDown() override {
    if (fullDisk_) ::umount((dir_ / "full").c_str());
    fs::remove_all(dir_);
  }

  void Expect(const std::vector<FailureCase>& cases) {
    const char* build = std::getenv("ZORVENIA_BUILD_DIR");
    for (const FailureCase& c : cases) {
      SCOPED_TRACE(c.command);
      if ((c.needs & kFullDisk) && !fullDisk_) {
        std::printf("skipped (no tmpfs can be mounted here): %s\n", c.command.c_str());
        continue;
      }
      if ((c.needs & kOtherUser) && !otherUser_) {
        std::printf("skipped (setpriv cannot run as another user here): %s\n", c.command.c_str());
        continue;
      }
      const std::string user =
          c.needs & kOtherUser ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
      const ProgramRun run = RunProgram(
          "cd " + ShellQuoted(dir_.string()) + " && B=" + ShellQuoted(build) + " " + user +
          "sh -c " + ShellQuoted(c.command) + " 2>" + ShellQuoted((dir_ / "err").string()));
      const std::string err = ReadFile(dir_ / "err");
      EXPECT_EQ(run.status, c.status) << err;
      if (c.says.size() > 3 && c.says.compare(c.says.size() - 3, 3, "...") == 0)
        EXPECT_NE(err.find(c.says.substr(0, c.says.size() - 3)), std::string::npos) << err;
      else
        EXPECT_EQ(err, c.says);
      EXPECT_EQ(Left(), c.left);
      ClearFullDisk();
    }
  }

  // The tmpfs's files and folders, as "full/NAME" paths, sorted.
  std::vector<std::string> Left() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "full"))
      left.push_back(fs::relative(entry.path(), dir_).string());
    std::sort(left.begin(), left.end());
    return left;
  }
  void ClearFullDisk() const {
    for (const auto& entry : fs::directory_iterator(dir_ / "full")) fs::remove_all(entry.path());
  }

  fs::path dir_;
  bool fullDisk_ = false, otherUser_ = false;
};

TEST_F(ToolFailures, Alf) {
  Expect({
      {kAnyone,
       "$B/alf pack out.alf missing",
       1,
       "alf: cannot read 'missing': No such file or directory\n",
       {}},
      {kAnyone, "$B/alf pack out.alf notes.txt", 1, "alf: 'notes.txt' is not a directory\n", {}},
      {kFullDisk,
       "$B/alf pack full/out.alf tree",
       1,
       "alf: cannot write 'full/out.alf': No space left on device\n",
       {}},
      {kFullDisk,
       "$B/alf extract big.alf full/x",
       1,
       "alf: cannot write 'full/x/big.bin': No space left on device\n",
       {}},
      {kAnyone,
       "$B/alf cat big.alf small.txt >/dev/full",
       1,
       "alf: cannot write to standard output: No space left on device\n",
       {}},
      {kOtherUser,
       "$B/alf extract big.alf ro/sub",
       1,
       "alf: cannot make the folder 'ro/sub': Permission denied\n",
       {}},
      {kOtherUser,
       "$B/alf pack ro/out.alf tree",
       1,
       "alf: cannot write 'ro/out.alf': Permission denied\n",
       {}},
      // The archive reader's four cases, in the one wording every tool uses.
      {kAnyone,
       "$B/alf list folder.alf",
       1,
       "alf: 'folder.alf' is a directory, not an ALF archive\n",
       {}},
      {kAnyone, "$B/alf list empty.alf", 1, "alf: 'empty.alf' is empty, not an ALF archive\n", {}},
      {kAnyone,
       "$B/alf list truncated.alf",
       1,
       "alf: 'truncated.alf' is a truncated ALF archive: its directory or a member lies past the "
       "end of the file\n",
       {}},
      {kAnyone,
       "$B/alf list notes.txt",
       1,
       "alf: 'notes.txt' is not an ALF archive: it does not begin with \"ALF!\"\n",
       {}},
      {kAnyone,
       "$B/alf list nothing.alf",
       1,
       "alf: cannot open 'nothing.alf': No such file or directory\n",
       {}},
  });
  // The full disk left nothing behind, and the place alf extract would have
  // made is gone too.
  EXPECT_FALSE(fs::exists(dir_ / "out.alf"));
}

// An interrupted extract takes back every member it had written: here the
// second member's place is a FIFO no one reads, so the extract waits there,
// the first member written, until SIGTERM comes.
TEST_F(ToolFailures, AnInterruptedAlfExtractLeavesNothingOfItsOwn) {
  const char* build = std::getenv("ZORVENIA_BUILD_DIR");
  fs::create_directories(dir_ / "x");
  const ProgramRun run =
      RunProgram("cd " + ShellQuoted(dir_.string()) + " && mkfifo x/small.txt && { " +
                 ShellQuoted(std::string(build) + "/alf") +
                 " extract big.alf x 2>err & p=$!; sleep 1; kill -TERM $p; wait $p; }");
  EXPECT_EQ(run.status, 143) << ReadFile(dir_ / "err");
  EXPECT_EQ(ReadFile(dir_ / "err"), "");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_ / "x"))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, (std::vector<std::string>{"small.txt"})) << "big.bin, whole, was taken back too";
}

TEST_F(ToolFailures, AlfCatToATerminalIsRefused) {
  const char* build = std::getenv("ZORVENIA_BUILD_DIR");
  const ProgramRun run =
      RunProgram("cd " + ShellQuoted(dir_.string()) + " && script -qec " +
                 ShellQuoted(std::string(build) + "/alf cat big.alf small.txt") + " /dev/null");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("alf: will not write an archive member to a terminal"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("small\n"), std::string::npos) << run.output;
}

TEST_F(ToolFailures, VantorPlay) {
  Expect({
      {kAnyone,
       "$B/vantor-play folder.alf",
       1,
       "vantor-play: cannot read 'folder.alf': Is a directory\n",
       {}},
      // Said before any sound output is tried: no line about audio first.
      {kAnyone,
       "$B/vantor-play notes.txt",
       1,
       "vantor-play: 'notes.txt' is not a module the library can play\n",
       {}},
      {kAnyone,
       "$B/vantor-play empty.alf:song.it",
       1,
       "vantor-play: 'empty.alf' is empty, not an ALF archive\n",
       {}},
      {kAnyone,
       "$B/vantor-play truncated.alf:song.it",
       1,
       "vantor-play: 'truncated.alf' is a truncated ALF archive: its directory or a member lies "
       "past the end of the "
       "file\n",
       {}},
      {kFullDisk,
       "$B/vantor-play -q --wav full/song.wav \"$B/Zorvenia.alf:kri#tq.it\"",
       1,
       "vantor-play: cannot write 'full/song.wav': No space left on device\n",
       {}},
      {kAnyone,
       "$B/vantor-play -q --wav - \"$B/Zorvenia.alf:kri#tq.it\" >/dev/full",
       1,
       "vantor-play: cannot write to standard output: No space left on device\n",
       {}},
  });
}

TEST_F(ToolFailures, VantorScene) {
  Expect({
      {kAnyone,
       "$B/vantor-scene info src scenes",
       1,
       "vantor-scene: cannot read 'src/scenes': Is a directory\n",
       {}},
      {kAnyone,
       "$B/vantor-scene info empty.alf scenes/tunnel.lws",
       1,
       "vantor-scene: 'empty.alf' is empty, not an ALF archive\n",
       {}},
      // A scene missing from a folder is the engine's report 1, shown with that number.
      {kAnyone,
       "$B/vantor-scene info folder.alf scenes/tunnel.lws",
       11,
       "vantor-scene: error\n  code:        1\n  description: [1] File not found\n...",
       {}},
      {kFullDisk,
       "$B/vantor-scene render \"$B/Zorvenia.alf\" scenes/tunnel.lws --frame 100 --size 640x480 "
       "--out full/t.png",
       1,
       "vantor-scene: cannot write '" + (dir_ / "full" / "t.png").string() +
           "': No space left on device\n",
       {}},
      {kAnyone,
       "$B/vantor-scene render \"$B/Zorvenia.alf\" scenes/tunnel.lws --frame 1 --size 333x250 "
       "--out t.png",
       2,
       "vantor-scene: 333x250 at 32 bpp is not a display mode of this device (4:3, at least "
       "320x240, 16 or 32 "
       "bpp)\nTry 'vantor-scene --help'.\n",
       {}},
  });
}

// The capture: one part (order 1 to 2, about five seconds) at 5 fps.
TEST_F(ToolFailures, Capture) {
  const std::string run = "$B/zorvenia-capture --fps 5 --from 1 --to 2 --size 320x240 ";
  fs::create_directories(dir_ / "lonely");
  fs::copy_file(fs::path(std::getenv("ZORVENIA_BUILD_DIR")) / "zorvenia-capture",
                dir_ / "lonely" / "zorvenia-capture");
  const std::string lonely = (dir_ / "lonely").string();
  Expect({
      {kAnyone,
       run + "--wav a.wav --log /dev/full",
       1,
       "zorvenia-capture: cannot write '/dev/full': No space left on device\n...",
       {}},
      // The reader goes after 100 bytes: a quiet end, as SIGPIPE would end it.
      {kAnyone, "bash -o pipefail -c \"" + run + "--out - | head -c 100 >/dev/null\"", 141, "", {}},
      {kAnyone,
       "lonely/zorvenia-capture --wav a.wav",
       1,
       "zorvenia-capture: cannot find the show's archive Zorvenia.alf; looked in:\n  cannot open "
       "'" +
           lonely + "/Zorvenia.alf': No such file or directory\n  cannot open '" + lonely +
           "/../share/zorvenia/Zorvenia.alf': No such file or directory\n",
       {}},
      {kAnyone,
       "$B/zorvenia-capture --size 333x250 --wav a.wav",
       2,
       "\nTry 'zorvenia-capture --help'.\n...",
       {}},
  });
}

// What the capture says and keeps on a full disk, row by row.
TEST_F(ToolFailures, CaptureOnAFullDiskKeepsOnlyWholeFiles) {
  if (!fullDisk_) GTEST_SKIP() << "no tmpfs can be mounted here";
  const char* build = std::getenv("ZORVENIA_BUILD_DIR");
  const std::string run = "cd " + ShellQuoted(dir_.string()) + " && " +
                          ShellQuoted(std::string(build) + "/zorvenia-capture") +
                          " --fps 5 --from 1 --to 2 --size 320x240 ";

  ProgramRun wav = RunProgram(run + "--wav full/a.wav 2>&1");
  EXPECT_EQ(wav.status, 1);
  EXPECT_NE(
      wav.output.find("zorvenia-capture: cannot write 'full/a.wav': No space left on device\n"),
      std::string::npos)
      << wav.output;
  EXPECT_EQ(wav.output.find("Inappropriate"), std::string::npos) << wav.output;
  EXPECT_NE(wav.output.find("nothing written"), std::string::npos) << wav.output;
  EXPECT_TRUE(fs::is_empty(dir_ / "full"));

  ProgramRun frames = RunProgram(run + "--frames full/f 2>&1");
  EXPECT_EQ(frames.status, 1);
  EXPECT_NE(frames.output.find(": No space left on device\n"), std::string::npos) << frames.output;
  // Every file left is a whole PNG, and the closing line counts exactly those.
  int whole = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "full" / "f")) {
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(entry.path().extension(), ".png");
    EXPECT_EQ(ReadPicture(entry.path()).rgb.size(), 320u * 240 * 3);
    ++whole;
  }
  EXPECT_GT(whole, 0);
  EXPECT_NE(frames.output.find(std::to_string(whole) + " frames in full/f"), std::string::npos)
      << frames.output;
}

}  // namespace
