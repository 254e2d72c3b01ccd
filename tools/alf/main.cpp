// alf: packs, lists, extracts and prints members of ALF archives. Archives are
// read through the engine's own archive code, so what `alf` shows is what the
// engine finds.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/archive.h"
#include "tools/alf/alf_writer.h"
#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/cli/member_name.h"
#include "tools/cli/output_file.h"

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
    "  pack and extract write each file beside its place under a temporary name\n"
    "  and rename it when everything is whole: a failure leaves nothing half-written.\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 a wrong command line\n"
    "(alf cat to a terminal too), 130 or 143 interrupted (SIGINT or SIGTERM).\n";

CommandLine Line(kProgram, kHelp);

int Fail(const std::string& message) {
  return Line.Fail(kStatusFailed, message);
}

std::string NameOf(const AlfDirectoryRecord& record) {
  return std::string(record.name, AlfRecordNameLength(record));
}

// Mounts `path`, or says why not in the wording every tool uses.
bool Mount(const std::string& path, std::string* error) {
  if (ArchiveMount(path.c_str())) return true;
  *error = ArchiveFaultText(path.c_str());
  return false;
}

// Copies member `name` of `archive` to `out`, reading exactly its size.
// False with the reason: the member missing or cut short, the output
// failing (with the system's word), or an interrupt (`error` empty).
bool CopyMember(const std::string& archive, const std::string& name, FILE* out,
                const OutputFile& target, std::string* error) {
  ArchiveFile* file = ArchiveOpen(name.c_str(), "rb");
  if (file == nullptr) {
    *error = "no member '" + name + "' in '" + archive + "'";
    return false;
  }
  char buffer[1 << 16];
  int64_t left = file->size;
  bool read = true, written = true;
  int reason = 0;
  while (read && written && left > 0 && !InterruptSignal()) {
    const size_t want = left < int64_t{sizeof buffer} ? size_t(left) : sizeof buffer;
    read = fread(buffer, 1, want, file->stream) == want;
    written = read && fwrite(buffer, 1, want, out) == want;
    if (!written) reason = errno;
    left -= static_cast<int64_t>(want);
  }
  ArchiveClose(file);
  error->clear();
  if (!read) *error = "member '" + name + "' of '" + archive + "' ends early";
  if (!written) *error = target.WriteError(reason);
  return read && written && !InterruptSignal();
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

// Makes the folder `folder` and the ones above it that are missing,
// remembering in `made` the topmost one made (to take back after a failure).
bool MakeFolder(const fs::path& folder, std::vector<fs::path>* made, std::string* error) {
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return true;
  fs::path top = folder;
  while (top.has_parent_path() && top.parent_path() != top && !fs::exists(top.parent_path(), ec))
    top = top.parent_path();
  fs::create_directories(folder, ec);
  if (ec) {
    *error = "cannot make the folder " + QuotedPath(folder.string()) + ": " + ec.message();
    return false;
  }
  made->push_back(top);
  return true;
}

int Pack(const std::string& out, const std::string& dir) {
  // The writer fills a temporary beside OUT and renames it when complete.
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
  return fflush(stdout) == 0 ? kStatusDone : Fail(CannotWrite("-", errno));
}

// Every member goes to a temporary beside its file first; only when all are
// whole are they renamed into place. A failure or an interrupt takes back
// every temporary and the folders this run made: nothing half-extracted stays.
int Extract(const std::string& archive, const std::string& dir) {
  NoteInterrupts();
  std::string error;
  if (!Mount(archive, &error)) return Fail(error);
  std::vector<std::unique_ptr<OutputFile>> files;
  std::vector<fs::path> madeFolders;
  auto takeBack = [&](int status) {
    files.clear();
    std::error_code ignored;
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
      fs::remove_all(*it, ignored);
    return status;
  };
  if (!MakeFolder(dir, &madeFolders, &error)) return Fail(error);
  for (int i = 0; i < ArchiveMemberCount(); ++i) {
    const std::string name = NameOf(*ArchiveRecord(i));
    if (ArchiveFind(name.c_str()) != i) continue;  // a later duplicate: the engine opens the first
    fs::path path;
    if (!ExtractPath(dir, name, &path))
      return takeBack(Fail("member name '" + name + "' does not name a file inside '" + dir + "'"));
    if (!MakeFolder(path.parent_path(), &madeFolders, &error)) return takeBack(Fail(error));
    files.push_back(std::make_unique<OutputFile>());
    OutputFile& file = *files.back();
    // (Opening a FIFO waits for its reader: an interrupt ends that wait.)
    if (!file.Open(path.string(), &error))
      return takeBack(InterruptSignal() ? InterruptStatus(InterruptSignal()) : Fail(error));
    if (!CopyMember(archive, name, file.stream(), file, &error))
      return takeBack(error.empty() ? InterruptStatus(InterruptSignal()) : Fail(error));
  }
  for (std::unique_ptr<OutputFile>& file : files)
    if (!file->Commit(&error)) return takeBack(Fail(error));
  return kStatusDone;
}

int Cat(const std::string& archive, const std::string& member) {
  if (const int refused = Line.RefuseTerminalOutput("an archive member"); refused >= 0)
    return refused;
  std::string error;
  if (!Mount(archive, &error)) return Fail(error);
  OutputFile out;
  out.Open("-", &error);
  if (!CopyMember(archive, ArchiveMemberName(member), stdout, out, &error)) return Fail(error);
  return out.Commit(&error) ? kStatusDone : Fail(error);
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
