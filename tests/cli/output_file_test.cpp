// Files written whole or not at all: the bytes go to a temporary beside the
// target, which replaces it only on Commit; a discarded, failed or
// interrupted file leaves the old target as it was and no temporary behind.
#include "tools/cli/output_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tools/cli/interrupts.h"

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("output-file-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(OutputFileTest, TheTargetChangesOnlyWhenCommitted) {
  const fs::path target = dir_ / "out.bin";
  WriteFile(target, "old");
  OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(target.string(), &error)) << error;
  std::fputs("new bytes", file.stream());
  std::fflush(file.stream());
  EXPECT_EQ(ReadFile(target), "old");
  ASSERT_EQ(Names().size(), 2u);  // the target and its temporary beside it
  EXPECT_EQ(fs::path(file.temporary()).parent_path(), dir_);
  EXPECT_EQ(ReadFile(file.temporary()), "new bytes");
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(ReadFile(target), "new bytes");
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.bin"}));
  // The mode a plain fopen would give, not mkstemp's private one.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), 0666u & ~mask);
}

TEST_F(OutputFileTest, DiscardedAndDestroyedFilesLeaveNothing) {
  const fs::path target = dir_ / "kept.bin";
  WriteFile(target, "old");
  std::string error;
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(target.string(), &error)) << error;
    std::fputs("half", file.stream());
    file.Discard();
  }
  {
    OutputFile file;
    ASSERT_TRUE(file.Open((dir_ / "new.bin").string(), &error)) << error;
    std::fputs("half", file.stream());
  }  // never committed
  EXPECT_EQ(Names(), (std::vector<std::string>{"kept.bin"}));
  EXPECT_EQ(ReadFile(target), "old");
}

TEST_F(OutputFileTest, FailuresNameThePathAndTheSystemsReason) {
  OutputFile file;
  std::string error;
  EXPECT_FALSE(file.Open((dir_ / "missing" / "x.bin").string(), &error));
  EXPECT_EQ(error, "cannot write '" + (dir_ / "missing" / "x.bin").string() +
                       "': No such file or directory");
  // A device is written straight (never replaced); its failure shows on Commit.
  ASSERT_TRUE(file.Open("/dev/full", &error)) << error;
  EXPECT_EQ(file.temporary(), "");
  std::fputs("bytes", file.stream());
  EXPECT_FALSE(file.Commit(&error));
  EXPECT_EQ(error, "cannot write '/dev/full': No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  // A folder in the target's place: the rename fails, the temporary goes.
  fs::create_directories(dir_ / "taken");
  WriteFile(dir_ / "taken" / "inside", "x");
  ASSERT_TRUE(file.Open((dir_ / "taken").string(), &error)) << error;
  EXPECT_FALSE(file.Commit(&error));
  EXPECT_NE(error.find("cannot write '" + (dir_ / "taken").string() + "': "), std::string::npos)
      << error;
  EXPECT_EQ(Names(), (std::vector<std::string>{"taken"}));
  EXPECT_EQ(CannotWrite("-", EPIPE), "cannot write to standard output: Broken pipe");
}

TEST_F(OutputFileTest, AnInterruptRemovesTheTemporary) {
  const fs::path target = dir_ / "cut.bin";
  const pid_t child = fork();
  if (child == 0) {
    ExitOnInterrupt();
    OutputFile file;
    std::string error;
    if (!file.Open(target.string(), &error)) _exit(99);
    std::fputs("half", file.stream());
    std::fflush(file.stream());
    raise(SIGTERM);
    _exit(98);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
