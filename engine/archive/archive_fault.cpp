/*
 * Explains why a path does not mount as an archive, and reads whole archive members.
 * DiagnoseArchive first rules out a directory and a file that cannot be opened, then tries
 * ArchiveMount. Only when the mount fails does it reopen the file and let ClassifyFile judge it by
 * its length and leading magic bytes. ArchiveFaultText turns that verdict into a one-line message,
 * which is empty when the archive mounts. ArchiveReadWhole reads a member through ArchiveOpen with
 * a single fread.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/archive/archive.h"

namespace {

// A file that begins as an archive but does not mount: its header, its
// directory or a member reaches past its end. Anything else mounts.
ArchiveFault ClassifyFile(FILE* stream, int64_t length) {
  if (length == 0) return ArchiveFault::Empty;
  char magic[4] = {};
  const size_t read = fread(magic, 1, sizeof magic, stream);
  // Only the bytes actually read are compared, so a two-byte file holding "AL" counts as
  // Truncated, not NotArchive.
  if (read == 0 || std::memcmp(magic, "ALF!", read) != 0) return ArchiveFault::NotArchive;
  return ArchiveFault::Truncated;
}

}  // namespace

ArchiveFault DiagnoseArchive(const char* path, int* systemError) {
  *systemError = 0;
  struct stat info;
  // A failed stat falls through, so the fopen below is what reports the errno.
  if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return ArchiveFault::Directory;
  FILE* stream = fopen(path, "rb");
  if (stream == nullptr) {
    *systemError = errno;
    return ArchiveFault::Unreadable;
  }
  fclose(stream);
  if (ArchiveMount(path)) return ArchiveFault::None;
  stream = fopen(path, "rb");
  if (stream == nullptr) {
    *systemError = errno;
    return ArchiveFault::Unreadable;
  }
  // The length is -1 when seeking fails, and ClassifyFile does not treat -1 as an empty file.
  const int64_t length = fseeko(stream, 0, SEEK_END) == 0 ? ftello(stream) : -1;
  // Rewinds so that ClassifyFile reads the magic from the first byte.
  fseeko(stream, 0, SEEK_SET);
  const ArchiveFault fault = ClassifyFile(stream, length);
  fclose(stream);
  return fault;
}

std::string ArchiveFaultText(const char* path) {
  int systemError = 0;
  const ArchiveFault fault = DiagnoseArchive(path, &systemError);
  std::string named = "'";
  named += path;
  named += "'";
  switch (fault) {
    case ArchiveFault::None:
      // An empty message means the archive mounted.
      return {};
    case ArchiveFault::Unreadable:
      return "cannot open " + named + ": " + std::strerror(systemError);
    case ArchiveFault::Directory:
      return named + " is a directory, not an ALF archive";
    case ArchiveFault::Empty:
      return named + " is empty, not an ALF archive";
    case ArchiveFault::Truncated:
      return named +
             " is a truncated ALF archive: its directory or a member lies past the end of the file";
    case ArchiveFault::NotArchive:
      break;
  }
  // Reached for NotArchive, or for any value the switch does not list.
  return named + " is not an ALF archive: it does not begin with \"ALF!\"";
}

std::vector<uint8_t> ArchiveReadWhole(const char* name) {
  std::vector<uint8_t> bytes;
  if (ArchiveFile* file = ArchiveOpen(name, "rb")) {
    bytes.resize(file->size > 0 ? static_cast<size_t>(file->size) : 0);
    // A short read leaves the vector empty, so the caller gets either the whole member or nothing,
    // the same result as for a missing or empty member.
    if (fread(bytes.data(), 1, bytes.size(), file->stream) != bytes.size()) bytes.clear();
    ArchiveClose(file);
  }
  return bytes;
}
