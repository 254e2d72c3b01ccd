#pragma once
// Every process a test program starts ends with it, however the test program
// ends (a failed assertion that skipped a destructor, a crash, an abort, a
// kill by ctest's timeout): KeepDescendants() forks before the tests start;
// the tests run in the child, and the parent stays behind as the keeper. The
// keeper is a child subreaper, so whatever the tests leave running (servers,
// recorders, X servers, compositors, the program, and whatever those started
// and left behind) becomes its child once its own parent is gone; when the
// tests end, the keeper kills every process left under it, then ends as the
// tests ended (their exit status, or the signal that killed them). Signals
// sent to the keeper (ctest, Ctrl-C) go on to the tests first.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace keeper {

inline pid_t testsPid = -1;

inline void PassOn(int signal) {
  if (testsPid > 0) kill(testsPid, signal);
}

// The processes whose parent is this one, read from /proc.
inline std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  const pid_t self = getpid();
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* stat = std::fopen(path, "r");
    if (!stat) continue;
    // pid (comm) state ppid: comm may hold spaces and parentheses, so read from the last ')'.
    char line[1024] = {};
    const size_t got = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[got] = '\0';
    const char* close = nullptr;
    for (const char* c = line; *c; ++c)
      if (*c == ')') close = c;
    int parent = 0;
    char state = 0;
    if (close && std::sscanf(close + 1, " %c %d", &state, &parent) == 2 && parent == self)
      children.push_back(pid);
  }
  closedir(proc);
  return children;
}

// Kills every process under the keeper: its children first; their children
// then come to the keeper (a subreaper), and so on until none is left.
inline void KillAllLeft() {
  for (;;) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const std::vector<pid_t> children = Children();
    if (children.empty()) return;
    for (const pid_t child : children) kill(child, SIGKILL);
    for (const pid_t child : children) waitpid(child, nullptr, 0);
  }
}

// Answers in the child, where the tests run; the keeper never returns. Runs
// the tests in this process when the keeper cannot be set up, and for
// GoogleTest's own re-runs of a death test.
inline void KeepDescendants(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test")) return;
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return;
  std::fflush(nullptr);
  const pid_t keeperPid = getpid();
  const pid_t tests = fork();
  if (tests < 0) {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    return;
  }
  if (tests == 0) {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    // The keeper killed outright (SIGKILL) takes the tests with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != keeperPid) _exit(1);
    return;
  }
  testsPid = tests;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, PassOn);
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(-1, &status, 0);
    if (ended == tests) break;
    if (ended < 0 && errno != EINTR) break;
  }
  KillAllLeft();
  if (WIFSIGNALED(status)) {
    // The same end as the tests', without a second core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace keeper
