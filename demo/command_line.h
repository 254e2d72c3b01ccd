#pragma once
// What zorvenia answers on its command line: --help and --version, printed
// without opening a window. Every other argument is ignored (launchers pass
// file arguments), so the show itself never changes with them.

#include <cstdio>

// The first of --help or --version among the arguments, printed to `out`:
// true when the program should end with status 0 and show nothing.
bool AnswerCommandLine(int argc, char** argv, std::FILE* out);
