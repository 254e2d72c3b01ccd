#pragma once
// The resource archive ("ALF!") and the read streams over its members.
//
// ArchiveMount reads an archive's directory once; from then on every name is
// looked up in that directory, byte for byte and case-sensitively. Before a
// mount (or when it failed), the same calls open loose files on disk, with
// backslashes in names taken as directory separators.
//
// Reads go straight to the standard stream in ArchiveFile::stream and are not
// clipped at a member's end: readers bound themselves by `size`, by
// ArchiveAtEnd, or by the keywords they look for.
//
// Threads: the engine's one thread only.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// On-disk layout. All integers are 32-bit little-endian.
struct AlfHeader {
  char magic[4];        // "ALF!"
  int32_t memberCount;  // N; 0 or less: no member can be found
  uint8_t reserved[8];
};
static_assert(sizeof(AlfHeader) == 16);

// N records of these end the file.
struct AlfDirectoryRecord {
  int32_t size;    // member length in bytes
  int32_t offset;  // absolute offset of the member's first byte
  int32_t reserved;
  char name[244];  // NUL-terminated, at most 243 characters
};
static_assert(sizeof(AlfDirectoryRecord) == 256);

// A record's name runs to its NUL, or over the whole field when it has none.
inline size_t AlfRecordNameLength(const AlfDirectoryRecord& record) {
  return strnlen(record.name, sizeof record.name);
}

// One open member or loose file. Allocated by ArchiveOpen, released by ArchiveClose.
struct ArchiveFile {
  int32_t size;   // member length; for a loose file its length at open time
  int32_t start;  // absolute offset of the member's first byte; 0 for a loose file
  FILE* stream;   // this handle's own stream, positioned inside the member
};

// Mounts the archive at `path`: 1 when its directory was read, 0 otherwise
// (missing, unreadable, wrong magic, a directory that does not fit the file, or
// a record whose member does not lie inside the file). A failed mount changes
// nothing; a second successful one replaces the first.
int ArchiveMount(const char* path);

// Forgets the mounted archive and goes back to loose files. The engine mounts
// once per process; tools and tests that look at several archives call this in
// between. Handles already open keep their own streams.
void ArchiveUnmount();

// The mounted directory, for tools that list an archive: the number of records
// (0 when nothing is mounted or N <= 0) and record `index`, 0 <= index < count.
// Valid until the next ArchiveMount or ArchiveUnmount.
int ArchiveMemberCount();
const AlfDirectoryRecord* ArchiveRecord(int index);

// Index of the first directory record named exactly `name`, or -1.
int ArchiveFind(const char* name);

// 1 when `name` can be opened (in the archive when mounted, on disk otherwise), else 0.
int ArchiveExists(const char* name);

// Opens a member (or loose file) with a standard open mode ("rb" or "r").
// Returns nullptr when the name is unknown or the stream cannot be opened.
ArchiveFile* ArchiveOpen(const char* name, const char* mode);

// Closes the stream and releases the handle; answers the stream's close result.
int ArchiveClose(ArchiveFile* file);

// origin 0 from the member's start (refused with 1 past its end), 1 from the
// current position, 2 from the member's end. 0 on success.
int ArchiveSeek(ArchiveFile* file, int32_t offset, int origin);

// Position relative to the member's first byte.
int32_t ArchiveTell(ArchiveFile* file);

// Nonzero once the member is exhausted: mounted, as soon as the position
// reaches its end; loose, once a read has failed at the end of the file.
int ArchiveAtEnd(ArchiveFile* file);

// Tries each ";"-separated directory of `pathList` in order, with a backslash
// and `fileName` appended (a directory already ending in one gets none). 1
// with the first existing path in `out` (256 characters), or 0 with `out`
// empty. Empty entries and combinations longer than 255 characters are passed
// over.
int FindInSearchPath(const char* pathList, const char* fileName, char out[256]);

// The whole of member (or loose file) `name`, for tools that read one at
// once; empty when it cannot be opened or read whole.
std::vector<uint8_t> ArchiveReadWhole(const char* name);

// Why ArchiveMount(path) failed, told apart for the tools' messages.
enum class ArchiveFault {
  None,        // it mounts
  Unreadable,  // it cannot be opened: the system's reason in `systemError`
  Directory,   // a directory
  Empty,       // a file of no bytes
  Truncated,   // begins as an archive, but its header, directory or a member lies past its end
  NotArchive,  // does not begin with "ALF!"
};
// Mounts `path` when it can (then None).
ArchiveFault DiagnoseArchive(const char* path, int* systemError);

// The one line every tool prints for an archive that does not mount, naming
// `path`: "cannot open 'P': No such file or directory", "'P' is a directory,
// not an ALF archive", "'P' is empty, not an ALF archive", "'P' is a
// truncated ALF archive: ...", "'P' is not an ALF archive: ...". Empty when
// it mounts.
std::string ArchiveFaultText(const char* path);
