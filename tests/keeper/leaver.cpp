// A test program that leaves two processes behind, a child of its own and a
// daemon (in a session of its own, its parent gone), writes their PIDs to
// KEEPER_PIDS and ends as KEEPER_END says: "exit" (passes), "abort", "kill"
// (SIGKILL to itself), "wait" (until a signal comes). Run by keeper_test.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/program_run.h"

extern char** environ;

namespace {

TEST(Leaver, LeavesProcessesBehindAndEnds) {
  const char* file = std::getenv("KEEPER_PIDS");
  const char* end = std::getenv("KEEPER_END");
  ASSERT_TRUE(file && end) << "run by keeper_test";
  pid_t child = -1;
  const char* argv[] = {"sleep", "300", nullptr};
  ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  const ProgramRun daemon = RunProgram("setsid sleep 301 </dev/null >/dev/null 2>&1 & echo $!");
  ASSERT_EQ(daemon.status, 0);
  std::ofstream(std::string(file) + ".part") << child << "\n" << daemon.output;
  std::rename((std::string(file) + ".part").c_str(), file);
  const std::string how = end;
  if (how == "abort") std::abort();
  if (how == "kill") raise(SIGKILL);
  if (how == "wait") std::this_thread::sleep_for(std::chrono::seconds(120));
}

}  // namespace
