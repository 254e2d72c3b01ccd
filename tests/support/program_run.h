#pragma once
// Runs a shell command line and collects what it printed, for tests that drive
// whole programs (tools, cpack, dpkg). The command's own redirections apply:
// add " 2>&1" to collect standard error too.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProgramRun {
  int status = -1;  // exit status; -1 when the command could not run or was killed
  std::string output;
};

inline ProgramRun RunProgram(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, count);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// `text` in single quotes for the shell.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
