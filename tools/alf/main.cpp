// alf: packs, lists, extracts and prints members of ALF archives. Archives are
// read through the engine's own archive code, so what `alf` shows is what the
// engine finds.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/archive/archive.h"
#include "tools/alf/alf_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: alf pack OUT.alf DIR | alf list A.alf | alf extract A.alf DIR | alf cat A.alf MEMBER";

// --help lists what the manual page alf(1) lists.
constexpr const char* kHelp =
    "usage: alf pack OUT.alf DIR       pack the files under DIR into a new archive\n"
    "       alf list A.alf             print each member's size and name\n"
    "       alf extract A.alf DIR      write every member as a file under DIR\n"
    "       alf cat A.alf MEMBER       copy one member to standard output\n"
    "       alf --help | --version\n";

int Fail(const std::string& message) {
  fprintf(stderr, "alf: %s\n", message.c_str());
  return 1;
}

std::string NameOf(const AlfDirectoryRecord& record) {
  return std::string(record.name, AlfRecordNameLength(record));
}

// Mounts `path`, telling a missing file apart from a damaged one.
bool Mount(const char* path, std::string* error) {
  if (FILE* probe = fopen(path, "rb")) {
    fclose(probe);
  } else {
    *error = std::string("cannot open '") + path + "': " + std::strerror(errno);
    return false;
  }
  if (ArchiveMount(path)) return true;
  *error = std::string("'") + path +
           "' is not a usable ALF archive (wrong magic, or a directory or member outside the file)";
  return false;
}

// Copies member `name` to `out`, reading exactly its size from its stream.
bool CopyMember(const std::string& name, FILE* out, std::string* error) {
  ArchiveFile* file = ArchiveOpen(name.c_str(), "rb");
  if (file == nullptr) {
    *error = "no member '" + name + "'";
    return false;
  }
  char buffer[1 << 16];
  int64_t left = file->size;
  bool ok = true;
  while (ok && left > 0) {
    const size_t want = left < int64_t{sizeof buffer} ? size_t(left) : sizeof buffer;
    ok = fread(buffer, 1, want, file->stream) == want && fwrite(buffer, 1, want, out) == want;
    left -= static_cast<int64_t>(want);
  }
  ArchiveClose(file);
  if (!ok) *error = "cannot copy member '" + name + "'";
  return ok;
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

int Pack(const char* out, const char* dir) {
  std::string error;
  return PackAlfDirectory(out, dir, &error) ? 0 : Fail(error);
}

int List(const char* archive) {
  std::string error;
  if (!Mount(archive, &error)) return Fail(error);
  for (int i = 0; i < ArchiveMemberCount(); ++i) {
    const AlfDirectoryRecord& record = *ArchiveRecord(i);
    printf("%10d  %s\n", record.size, NameOf(record).c_str());
  }
  return 0;
}

int Extract(const char* archive, const char* dir) {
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
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) return Fail("cannot write '" + path.string() + "': " + std::strerror(errno));
    const bool copied = CopyMember(name, out, &error);
    if (fclose(out) != 0 && copied) return Fail("cannot write '" + path.string() + "'");
    if (!copied) return Fail(error);
  }
  return 0;
}

int Cat(const char* archive, const char* member) {
  std::string error;
  if (!Mount(archive, &error)) return Fail(error);
  if (!CopyMember(member, stdout, &error)) return Fail(error + " in '" + archive + "'");
  return fflush(stdout) == 0 ? 0 : Fail("cannot write to standard output");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "pack" && argc == 4) return Pack(argv[2], argv[3]);
  if (command == "list" && argc == 3) return List(argv[2]);
  if (command == "extract" && argc == 4) return Extract(argv[2], argv[3]);
  if (command == "cat" && argc == 4) return Cat(argv[2], argv[3]);
  if (command == "--help" && argc == 2) return fputs(kHelp, stdout) < 0;
  if (command == "--version" && argc == 2)
    return printf("alf (Zorvenia) %s\n", ZORVENIA_VERSION) < 0;
  return Fail(kUsage);
}
