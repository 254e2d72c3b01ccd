#include "tools/cli/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/cli/exit_status.h"

namespace {

// getopt_long's own keys for the two options every tool has.
constexpr int kHelpKey = 'h';
constexpr int kVersionKey = 'V';
// Long-only options are numbered from here, past every character.
constexpr int kLongOnlyKey = 0x100;

// The long options that `written` ("--fr") abbreviates, when more than one
// does: "--frame or --frames"; else empty.
std::string Candidates(const std::vector<option>& table, const std::string& written) {
  if (written.size() < 3 || written.compare(0, 2, "--") != 0) return {};
  const std::string prefix = written.substr(2);
  std::vector<std::string> matches;
  for (const option& o : table)
    if (o.name && std::strncmp(o.name, prefix.c_str(), prefix.size()) == 0)
      matches.push_back(std::string("--") + o.name);
  if (matches.size() < 2) return {};
  std::string text;
  for (size_t i = 0; i < matches.size(); ++i)
    text += (i == 0 ? "" : i + 1 == matches.size() ? " or " : ", ") + matches[i];
  return text;
}

}  // namespace

CommandLine::CommandLine(const char* program, const char* help, const char* version)
    : program_(program), help_(help), version_(version) {}

int CommandLine::Parse(int argc, char** argv, std::initializer_list<CliOption> options,
                       const CliOptionHandler& handle) {
  // ':' first: a missing value answers ':' instead of a message of getopt's.
  std::string letters = ":hV";
  std::vector<option> table = {{"help", no_argument, nullptr, kHelpKey},
                               {"version", no_argument, nullptr, kVersionKey}};
  int index = 0;
  for (const CliOption& o : options) {
    const int key = o.letter ? o.letter : kLongOnlyKey + index;
    table.push_back({o.name, o.takesValue ? required_argument : no_argument, nullptr, key});
    if (o.letter) letters += std::string(1, o.letter) + (o.takesValue ? ":" : "");
    ++index;
  }
  table.push_back({nullptr, 0, nullptr, 0});

  auto find = [&](int key) -> const CliOption* {
    int i = 0;
    for (const CliOption& o : options) {
      if ((o.letter ? o.letter : kLongOnlyKey + i) == key) return &o;
      ++i;
    }
    return nullptr;
  };
  // The option as the user wrote it, for messages: "--fps" or "-f".
  auto written = [&](int key) {
    const CliOption* o = find(key);
    std::string text = o && o->name ? "--" : "-";
    return o && o->name ? text.append(o->name) : text.append(1, static_cast<char>(key));
  };

  opterr = 0;
  optind = 0;  // a full reset, in case a tool parses twice
  auto ours = [&](int key) {
    return key == kHelpKey || key == kVersionKey || find(key) != nullptr;
  };
  for (;;) {
    const int key = getopt_long(argc, argv, letters.c_str(), table.data(), nullptr);
    if (key == -1) break;
    // --help and --version answer at once, as in the GNU tools: what
    // follows them is not read.
    if (key == kHelpKey) {
      return std::fputs(help_, stdout) < 0 || std::fflush(stdout) != 0 ? kStatusFailed
                                                                       : kStatusDone;
    } else if (key == kVersionKey) {
      const int printed = version_ ? std::fputs(version_, stdout)
                                   : std::printf("%s (Zorvenia) %s\n", program_, ZORVENIA_VERSION);
      return printed < 0 || std::fflush(stdout) != 0 ? kStatusFailed : kStatusDone;
    } else if (key == '?') {
      if (optopt && !ours(optopt))
        return UsageError(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
      // A long option: unknown or ambiguous (optopt 0), or one of ours given
      // a value it does not take; getopt has just stepped past it.
      const char* arg = argv[optind - 1];
      const char* equals = std::strchr(arg, '=');
      const std::string name(arg, equals ? equals : arg + std::strlen(arg));
      if (optopt) return UsageError(name + " takes no value");
      const std::string candidates = Candidates(table, name);
      return UsageError(candidates.empty()
                            ? "unknown option '" + name + "'"
                            : "ambiguous option '" + name + "' (" + candidates + ")");
    } else if (key == ':') {
      return UsageError(written(optopt) + " needs a value");
    } else if (const CliOption* o = find(key)) {
      if (handle) {
        const std::string fault = handle(*o, o->takesValue ? optarg : nullptr);
        if (!fault.empty()) return UsageError(fault);
      }
    }
  }
  operands_.assign(argv + optind, argv + argc);
  return -1;
}

int CommandLine::UsageError(const std::string& message) {
  lastError_ = message;
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program_, message.c_str(), program_);
  return kStatusUsage;
}

int CommandLine::Fail(int status, const std::string& message) const {
  std::fprintf(stderr, "%s: %s\n", program_, message.c_str());
  return status;
}

int CommandLine::RefuseTerminalOutput(const char* what) {
  if (!isatty(STDOUT_FILENO)) return -1;
  return UsageError(std::string("will not write ") + what +
                    " to a terminal: send standard output to a file or a pipe");
}

std::string ParseWholeOption(const char* option, const char* text, long low, long high, long* out) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // strtol would take leading blanks and a plus sign; a whole number here is digits only.
  const bool digits = *text == '-' ? std::isdigit(static_cast<unsigned char>(text[1]))
                                   : std::isdigit(static_cast<unsigned char>(*text));
  if (!digits || *end != '\0' || errno == ERANGE || value < low || value > high)
    return std::string(option) + " takes a whole number from " + range + ", not '" + text + "'";
  *out = value;
  return {};
}

std::string ParseRealOption(const char* option, const char* text, float* out) {
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  if (end == text || *end != '\0' || std::isspace(static_cast<unsigned char>(*text)) ||
      !std::isfinite(value))
    return std::string(option) + " takes a number such as 12 or 12.5, not '" + text + "'";
  *out = value;
  return {};
}

std::string ParseSizeOption(const char* option, const char* text, uint32_t* width,
                            uint32_t* height) {
  const char* x = std::strchr(text, 'x');
  long w = 0, h = 0;
  const std::string fault =
      std::string(option) + " takes WIDTHxHEIGHT, such as 640x480, not '" + text + "'";
  if (!x) return fault;
  const std::string left(text, x);
  if (!ParseWholeOption(option, left.c_str(), 1, 16384, &w).empty() ||
      !ParseWholeOption(option, x + 1, 1, 16384, &h).empty())
    return fault;
  *width = static_cast<uint32_t>(w);
  *height = static_cast<uint32_t>(h);
  return {};
}
