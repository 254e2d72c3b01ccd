// Whatever a test program starts ends with it: keeper-leaver leaves a child
// and a daemon behind and then ends in each way a test program can (passing,
// aborting, killed outright, stopped by a signal to it as ctest's timeout
// does); afterwards neither process is left, and the program's end is seen
// as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool Gone(pid_t pid) {
  return kill(pid, 0) == -1 && errno == ESRCH;
}

TEST(ProcessKeeper, WhatATestProgramLeftEndsWithItHoweverItEnds) {
  struct Case {
    const char* end;
    int signal;  // the signal that ends the program, 0 when it exits with 0
  };
  const Case cases[] = {{"exit", 0}, {"abort", SIGABRT}, {"kill", SIGKILL}, {"wait", SIGTERM}};
  std::string dir = (fs::temp_directory_path() / "zorvenia-keeper-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const std::string pids = dir + "/" + c.end + ".pids";
    std::string pidsVariable = "KEEPER_PIDS=" + pids,
                endVariable = std::string("KEEPER_END=") + c.end;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(pidsVariable.data());
    env.push_back(endVariable.data());
    env.push_back(nullptr);
    const char* argv[] = {KEEPER_LEAVER, "--gtest_filter=Leaver.*", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t program = -1;
    ASSERT_EQ(posix_spawn(&program, KEEPER_LEAVER, &actions, nullptr, const_cast<char**>(argv),
                          env.data()),
              0);
    posix_spawn_file_actions_destroy(&actions);
    if (c.signal == SIGTERM) {
      for (int i = 0; i < 600 && !fs::exists(pids); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      kill(program, SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    if (c.signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    std::ifstream file(pids);
    pid_t child = 0, daemon = 0;
    ASSERT_TRUE(file >> child >> daemon) << "the program left no PIDs";
    EXPECT_TRUE(Gone(child)) << "its child " << child << " is still running";
    EXPECT_TRUE(Gone(daemon)) << "its daemon " << daemon << " is still running";
  }
  fs::remove_all(dir);
}

}  // namespace
