#pragma once
// A table of command lines for one tool, run as a shell runs them, each
// checked for its exit status and for what it printed on standard output and
// standard error. Every tool reads its command line through tools/cli, so
// each tool's table checks the same rules: --help and --version, the "="
// forms, "--", a wrong option, a bad number, "-".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/program_run.h"

struct CommandLineCase {
  std::string arguments;  // as typed after the program's name (shell syntax)
  int status;
  std::string out;  // standard output holds this ("" : anything)
  std::string err;  // standard error holds this ("" : nothing at all)
};

// Runs each case of `program` in the current directory, its outputs in
// files beside `scratch`.
inline void ExpectCommandLineCases(const std::string& program,
                                   const std::vector<CommandLineCase>& cases,
                                   const std::filesystem::path& scratch) {
  const std::filesystem::path out = scratch / "case.out", err = scratch / "case.err";
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(program + " " + c.arguments);
    const ProgramRun run =
        RunProgram(ShellQuoted(program) + " " + c.arguments + " >" + ShellQuoted(out.string()) +
                   " 2>" + ShellQuoted(err.string()));
    const std::string printed = ReadFile(out), complaint = ReadFile(err);
    EXPECT_EQ(run.status, c.status) << complaint;
    EXPECT_NE(printed.find(c.out), std::string::npos) << "standard output:\n"
                                                      << printed.substr(0, 2000);
    if (c.err.empty()) {
      EXPECT_EQ(complaint, "");
    } else {
      EXPECT_NE(complaint.find(c.err), std::string::npos) << "standard error:\n" << complaint;
    }
    // A wrong command line: the fault on one line, then where help is.
    if (c.status == 2) {
      const std::string name = std::filesystem::path(program).filename().string();
      EXPECT_EQ(complaint.substr(complaint.find('\n') + 1), "Try '" + name + " --help'.\n")
          << complaint;
    }
  }
}
