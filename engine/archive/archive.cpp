#include "engine/archive/archive.h"

#include <sys/stat.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

// The on-disk integers are little-endian and are read straight into the structs.
static_assert(std::endian::native == std::endian::little);

namespace {

// The one mounted archive. The directory and the mount stream live until the
// process ends (or ArchiveUnmount); members are read through streams of their own.
struct MountedArchive {
  bool mounted = false;
  char* path = nullptr;  // kept whole: a shortened path would reopen another file
  int32_t memberCount = 0;
  AlfDirectoryRecord* directory = nullptr;  // plain malloc: not counted as engine memory
  FILE* stream = nullptr;
};
MountedArchive Archive;

int64_t StreamLength(FILE* stream) {
  if (fseeko(stream, 0, SEEK_END) != 0) return -1;
  return ftello(stream);
}

// A record is usable only when its bytes lie inside the file.
bool RecordFitsFile(const AlfDirectoryRecord& record, int64_t fileLength) {
  return record.size >= 0 && record.offset >= 0 &&
         int64_t{record.offset} + record.size <= fileLength;
}

// Loose files are named as archive members are: each backslash is a directory
// separator, so ".\name" is "./name", in the current directory.
std::string LoosePath(const char* name) {
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Opens a loose file; directories are refused, as the original platform's
// stream library does.
FILE* OpenLooseFile(const char* name, const char* mode) {
  FILE* stream = fopen(LoosePath(name).c_str(), mode);
  if (stream == nullptr) return nullptr;
  struct stat info;
  if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
    fclose(stream);
    return nullptr;
  }
  return stream;
}

// Reads and checks the header and directory of the archive open on `stream`.
// On success the records are in `*directory` (nullptr when N ≤ 0).
bool ReadDirectory(FILE* stream, int32_t* memberCount, AlfDirectoryRecord** directory) {
  AlfHeader header;
  if (fread(&header, sizeof header, 1, stream) != 1) return false;
  if (std::memcmp(header.magic, "ALF!", 4) != 0) return false;
  *memberCount = header.memberCount;
  *directory = nullptr;
  if (header.memberCount <= 0) return true;

  // The directory ends the file and may not reach back into the header.
  const int64_t fileLength = StreamLength(stream);
  const int64_t directoryBytes = int64_t{header.memberCount} * int64_t{sizeof(AlfDirectoryRecord)};
  if (fileLength < 0 || directoryBytes > fileLength - int64_t{sizeof(AlfHeader)}) return false;

  auto* records = static_cast<AlfDirectoryRecord*>(std::malloc(directoryBytes));
  if (records == nullptr) return false;
  bool ok = fseeko(stream, fileLength - directoryBytes, SEEK_SET) == 0 &&
            fread(records, directoryBytes, 1, stream) == 1;
  for (int32_t i = 0; ok && i < header.memberCount; ++i)
    ok = RecordFitsFile(records[i], fileLength);
  if (!ok) {
    std::free(records);
    return false;
  }
  *directory = records;
  return true;
}

}  // namespace

int ArchiveMount(const char* path) {
  FILE* stream = fopen(path, "rb");
  if (stream == nullptr) return 0;
  int32_t memberCount = 0;
  AlfDirectoryRecord* directory = nullptr;
  char* pathCopy = nullptr;
  if (!ReadDirectory(stream, &memberCount, &directory) || (pathCopy = strdup(path)) == nullptr) {
    std::free(directory);
    fclose(stream);
    return 0;
  }
  ArchiveUnmount();
  Archive = {true, pathCopy, memberCount, directory, stream};
  return 1;
}

void ArchiveUnmount() {
  if (Archive.stream != nullptr) fclose(Archive.stream);
  std::free(Archive.directory);
  std::free(Archive.path);
  Archive = {};
}

int ArchiveMemberCount() {
  return Archive.directory != nullptr ? Archive.memberCount : 0;
}

const AlfDirectoryRecord* ArchiveRecord(int index) {
  return &Archive.directory[index];
}

int ArchiveFind(const char* name) {
  if (Archive.directory == nullptr) return -1;
  const size_t length = std::strlen(name);
  for (int32_t i = 0; i < Archive.memberCount; ++i) {
    const AlfDirectoryRecord& record = Archive.directory[i];
    if (AlfRecordNameLength(record) == length && std::memcmp(record.name, name, length) == 0)
      return i;
  }
  return -1;
}

int ArchiveExists(const char* name) {
  if (Archive.mounted) return ArchiveFind(name) >= 0 ? 1 : 0;
  FILE* stream = OpenLooseFile(name, "r");
  if (stream == nullptr) return 0;
  fclose(stream);
  return 1;
}

ArchiveFile* ArchiveOpen(const char* name, const char* mode) {
  if (Archive.mounted) {
    const int index = ArchiveFind(name);
    if (index < 0) return nullptr;
    FILE* stream = fopen(Archive.path, mode);
    if (stream == nullptr) return nullptr;
    auto* file = static_cast<ArchiveFile*>(std::malloc(sizeof(ArchiveFile)));
    if (file == nullptr) {
      fclose(stream);
      return nullptr;
    }
    const AlfDirectoryRecord& record = Archive.directory[index];
    *file = {record.size, record.offset, stream};
    ArchiveSeek(file, 0, SEEK_SET);
    return file;
  }

  FILE* stream = OpenLooseFile(name, mode);
  if (stream == nullptr) return nullptr;
  auto* file = static_cast<ArchiveFile*>(std::malloc(sizeof(ArchiveFile)));
  if (file == nullptr) {
    fclose(stream);
    return nullptr;
  }
  const int64_t length = StreamLength(stream);
  fseeko(stream, 0, SEEK_SET);
  *file = {static_cast<int32_t>(length), 0, stream};
  return file;
}

int ArchiveClose(ArchiveFile* file) {
  const int result = fclose(file->stream);
  std::free(file);
  return result;
}

// Mounted, a start-relative seek may not pass the member's end; the other two
// origins are not bounded by the member. A seek the stream itself refuses
// (before the start of the file) answers nonzero.
int ArchiveSeek(ArchiveFile* file, int32_t offset, int origin) {
  if (!Archive.mounted) return fseek(file->stream, offset, origin) != 0 ? 1 : 0;
  switch (origin) {
    case SEEK_SET:
      if (offset > file->size) return 1;
      return fseeko(file->stream, off_t{file->start} + offset, SEEK_SET) != 0 ? 1 : 0;
    case SEEK_CUR:
      return fseeko(file->stream, offset, SEEK_CUR) != 0 ? 1 : 0;
    case SEEK_END:
      return fseeko(file->stream, off_t{file->start} + file->size + offset, SEEK_SET) != 0 ? 1 : 0;
    default:
      return 1;
  }
}

int32_t ArchiveTell(ArchiveFile* file) {
  return static_cast<int32_t>(ftello(file->stream) - file->start);
}

int ArchiveAtEnd(ArchiveFile* file) {
  if (!Archive.mounted) return feof(file->stream) != 0 ? 1 : 0;
  return ftello(file->stream) >= off_t{file->start} + file->size ? 1 : 0;
}

// Each entry gets a backslash unless it ends with one; an empty entry, or a
// combination longer than the 255 characters `out` holds, is passed over.
int FindInSearchPath(const char* pathList, const char* fileName, char out[256]) {
  out[0] = '\0';
  const size_t nameLength = std::strlen(fileName);
  const char* entry = pathList;
  for (;;) {
    const char* separator = std::strchr(entry, ';');
    const size_t length = separator != nullptr ? size_t(separator - entry) : std::strlen(entry);
    if (length > 0) {
      char candidate[256];
      const size_t slash = entry[length - 1] == '\\' ? 0 : 1;
      if (length + slash + nameLength <= 255) {
        std::memcpy(candidate, entry, length);
        if (slash) candidate[length] = '\\';
        std::memcpy(candidate + length + slash, fileName, nameLength + 1);
        if (ArchiveExists(candidate)) {
          std::memcpy(out, candidate, length + slash + nameLength + 1);
          return 1;
        }
      }
    }
    if (separator == nullptr) return 0;
    entry = separator + 1;
  }
}
