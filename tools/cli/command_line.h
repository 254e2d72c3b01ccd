#pragma once
// The command line of every tool (alf, vantor-scene, vantor-play,
// zorvenia-capture), read the one way through glibc's getopt_long, so the
// tools cannot drift apart:
//   -h, --help      the tool's usage on standard output, status 0
//   -V, --version   "NAME (Zorvenia) VERSION" on standard output, status 0
//   --opt VALUE and --opt=VALUE alike; "--" ends the options; "-" is an operand
//   anything wrong  one line naming the fault, then "Try 'NAME --help'.", on
//                   standard error, status 2; an abbreviation that fits several
//                   options is named ambiguous, with those options
// Options may come before, between or after the operands (getopt permutes).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// One option of a tool besides --help and --version.
struct CliOption {
  const char* name;  // the long name, without "--"
  char letter;       // the short form (-x), or 0 for none
  bool takesValue;
};

// Handles one option as it is read (`value` is null for one that takes none)
// and answers why it cannot be accepted, or an empty text when it can.
using CliOptionHandler = std::function<std::string(const CliOption& option, const char* value)>;

class CommandLine {
 public:
  // `program` is the tool's name in messages; `help` its whole usage text;
  // `version` the whole --version text, when not "NAME (Zorvenia) VERSION".
  CommandLine(const char* program, const char* help, const char* version = nullptr);

  // Reads argv[1 ..] (argv[0] names the program or the subcommand). Answers
  // -1 to go on with operands() filled, or the status to end with at once:
  // 0 after --help or --version (printed), 2 after a usage error (printed).
  int Parse(int argc, char** argv, std::initializer_list<CliOption> options,
            const CliOptionHandler& handle = {});

  // The arguments that are not options, in order.
  const std::vector<std::string>& operands() const { return operands_; }

  // The text of the last usage error reported (for tests); empty if none.
  const std::string& lastError() const { return lastError_; }

  // A wrong command line: "PROGRAM: message" and the "Try" line on standard
  // error. Answers the usage status, 2.
  int UsageError(const std::string& message);

  // "PROGRAM: message" on standard error. Answers `status`.
  int Fail(int status, const std::string& message) const;

  // Binary output (`what`: "the PNG", "the WAV") for standard output while
  // that is a terminal: refused as a usage error (2, printed). Else -1.
  int RefuseTerminalOutput(const char* what);

 private:
  const char* program_;
  const char* help_;
  const char* version_;
  std::vector<std::string> operands_;
  std::string lastError_;
};

// A whole number for `option` ("--fps"), every character of `text` a digit
// (a leading minus allowed), from `low` to `high`. Answers the error text for
// the usage line, or empty with the number in `out`.
std::string ParseWholeOption(const char* option, const char* text, long low, long high, long* out);

// A finite decimal number for `option`, such as 12.5. As ParseWholeOption.
std::string ParseRealOption(const char* option, const char* text, float* out);

// "WIDTHxHEIGHT", each from 1 to 16384, for `option`. As ParseWholeOption.
std::string ParseSizeOption(const char* option, const char* text, uint32_t* width,
                            uint32_t* height);
