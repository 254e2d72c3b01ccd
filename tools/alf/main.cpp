// alf: packs, lists, extracts and prints members of ALF archives. Archives are
// read through the engine's own archive code, so what `alf` shows is what the
// engine finds.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/archive.h"
#include "tools/alf/alf_writer.h"
#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/cli/member_name.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "alf";

// --help lists what the manual page alf(1) lists.
constexpr const char* kHelp =
    "usage: alf pack OUT.alf DIR       pack the files under DIR into a new archive\n"
    "       alf list A.alf             print each member's size and name\n"
    "       alf extract A.alf DIR      write every member as a file under DIR\n"
    "       alf cat A.alf MEMBER       copy one member to standard output\n"
    "       alf -h | --help | -V | --version\n"
    "  MEMBER is the name alf list prints; '/' may stand for its '\\'.\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 a wrong command line,\n"
    "130 or 143 interrupted (SIGINT or SIGTERM).\n";

CommandLine Line(kProgram, kHelp);

int Fail(const std::string& message) { return Line.Fail(kStatusFailed, message); }

std::string NameOf(const AlfDirectoryRecord& record) {
  return std::string(record.name, AlfRecordNameLength(record));
}

// Mounts `path`, telling a missing file apart from a damaged one.
bool Mount(const std::string& path, std::string* error) {
  if (FILE* probe = fopen(path.c_str(), "rb")) {
    fclose(probe);
  } else {
    *error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  if (ArchiveMount(path.c_str())) return true;
  *error = "'" + path + "' is not a usable ALF archive (wrong magic, or a directory or member outside the file)";
  return false;
}

// Copies member `name` to `out`, reading exactly its size from its stream.
// `target` names `out` in a message.
bool CopyMember(const std::string& name, FILE* out, const std::string& target, std::string* error) {
  ArchiveFile* file = ArchiveOpen(name.c_str(), "rb");
  if (file == nullptr) {
    *error = "no member '" + name + "'";
    return false;
  }
  char buffer[1 << 16];
  int64_t left = file->size;
  bool read = true, written = true;
  while (read && written && left > 0) {
    const size_t want = left < int64_t{sizeof buffer} ? size_t(left) : sizeof buffer;
    read = fread(buffer, 1, want, file->stream) == want;
    written = read && fwrite(buffer, 1, want, out) == want;
    left -= static_cast<int64_t>(want);
  }
  ArchiveClose(file);
  if (!read) *error = "member '" + name + "' ends early";
  if (!written) *error = "cannot write " + target + ": " + std::strerror(errno);
  return read && written;
}

// The path under `dir` for a member name. Names that would leave `dir` (empty
// parts, "." or "..", a leading separator) are refused; both separators count.
bool ExtractPath(const fs::path& dir, const std::string& name, fs::path* path) {
  *path = dir;
  size_t begin = 0;
  for (;;) {
    const size_t end = name.find_first_of("\\/", begin);
    const std::string_view part = std::string_view(name).substr(begin, end - begin);
    if (part.empty() || part == "." || part == "..") return false;
    *path /= part;
    if (end == std::string::npos) return true;
    begin = end + 1;
  }
}

int Pack(const std::string& out, const std::string& dir) {
  // The writer fills OUT.tmp and renames it when complete.
  RemoveOnInterrupt((out + ".tmp").c_str());
  std::string error;
  return PackAlfDirectory(out, dir, &error) ? kStatusDone : Fail(error);
}

int List(const std::string& archive) {
  std::string error;
  if (!Mount(archive, &error)) return Fail(error);
  for (int i = 0; i < ArchiveMemberCount(); ++i) {
    const AlfDirectoryRecord& record = *ArchiveRecord(i);
    printf("%10d  %s\n", record.size, NameOf(record).c_str());
  }
  return fflush(stdout) == 0 ? kStatusDone : Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
}

int Extract(const std::string& archive, const std::string& dir) {
  std::string error;
  if (!Mount(archive, &error)) return Fail(error);
  for (int i = 0; i < ArchiveMemberCount(); ++i) {
    const std::string name = NameOf(*ArchiveRecord(i));
    if (ArchiveFind(name.c_str()) != i) continue;  // a later duplicate: the engine opens the first
    fs::path path;
    if (!ExtractPath(dir, name, &path))
      return Fail("member name '" + name + "' does not name a file inside '" + dir + "'");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const std::string target = std::string("'").append(path.string()).append("'");
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) return Fail("cannot write " + target + ": " + std::strerror(errno));
    bool copied = CopyMember(name, out, target, &error);
    if (fclose(out) != 0 && copied) {
      error = "cannot write " + target + ": " + std::strerror(errno);
      copied = false;
    }
    if (!copied) return Fail(error);
  }
  return kStatusDone;
}

int Cat(const std::string& archive, const std::string& member) {
  std::string error;
  if (!Mount(archive, &error)) return Fail(error);
  if (!CopyMember(ArchiveMemberName(member), stdout, "to standard output", &error))
    return Fail(error + " in '" + archive + "'");
  return fflush(stdout) == 0 ? kStatusDone : Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
}

struct Command {
  const char* name;
  const char* operands;  // for the usage error
  int (*run)(const std::string&, const std::string&);
  int count;  // operands after the command's name
};

const Command kCommands[] = {
    {"pack", "OUT.alf and DIR", Pack, 2},
    {"list", "A.alf", [](const std::string& a, const std::string&) { return List(a); }, 1},
    {"extract", "A.alf and DIR", Extract, 2},
    {"cat", "A.alf and MEMBER", Cat, 2},
};

}  // namespace

int main(int argc, char** argv) {
  if (const int status = Line.Parse(argc, argv, {}); status >= 0) return status;
  const std::vector<std::string>& args = Line.operands();
  if (args.empty()) return Line.UsageError("no command given");
  for (const Command& command : kCommands) {
    if (args[0] != command.name) continue;
    if (static_cast<int>(args.size()) - 1 != command.count)
      return Line.UsageError(std::string(command.name) + " takes " + command.operands);
    // Archives are read and written with seeks, and DIR is a folder:
    // standard input and output serve only `cat`'s member.
    for (size_t i = 1; i < args.size(); ++i)
      if (args[i] == "-" && !(args[0] == "cat" && i == 2))
        return Line.UsageError(std::string(command.name) + " needs a file or folder name, not '-'");
    ExitOnInterrupt();
    return command.run(args[1], command.count > 1 ? args[2] : std::string());
  }
  return Line.UsageError("unknown command '" + args[0] + "'");
}
