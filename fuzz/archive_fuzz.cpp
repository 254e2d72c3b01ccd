// The archive: the input is an ALF file. Mounted, every member is found,
// opened (binary and text mode), read to its end, sought around its edges
// and along the search path, as the readers do. Each member's bytes must be
// the bytes its directory record points at.

#include <cstring>
#include <string>

#include "engine/archive/archive.h"
#include "engine/engine_init.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kMembersTried = 64;  // enough to reach every record of a small archive

// Reads the member from its start and compares it with the input.
void ReadWholeMember(ArchiveFile* file, std::string_view input, const AlfDirectoryRecord& record) {
  FuzzCheck(ArchiveTell(file) == 0, "a member opens at its first byte");
  std::string bytes(static_cast<size_t>(file->size), '\0');
  const size_t read = fread(bytes.data(), 1, bytes.size(), file->stream);
  FuzzCheck(read == bytes.size(), "a member that fits the file reads to its end");
  FuzzCheck(bytes == input.substr(static_cast<size_t>(record.offset), bytes.size()),
            "a member's bytes are the ones its record points at");
  FuzzCheck(ArchiveAtEnd(file) != 0, "a member read to its end is at its end");
}

// Seeks the readers make: start-relative up to and past the end, relative,
// end-relative, then one byte read.
void SeekAround(ArchiveFile* file) {
  FuzzCheck(ArchiveSeek(file, file->size, SEEK_SET) == 0 && ArchiveAtEnd(file),
            "a seek to the end");
  FuzzCheck(ArchiveSeek(file, file->size + 1, SEEK_SET) == 1, "a seek past the end is refused");
  FuzzCheck(ArchiveTell(file) == file->size, "a refused seek does not move");
  ArchiveSeek(file, -1, SEEK_CUR);
  ArchiveSeek(file, -8, SEEK_END);
  ArchiveSeek(file, file->size / 2, SEEK_SET);
  ArchiveSeek(file, 0, 7);
  fgetc(file->stream);
  ArchiveTell(file);
  ArchiveAtEnd(file);
}

// Member `index` by its name: the first record of that name is the one opened.
void TryMember(int index, std::string_view input) {
  char name[sizeof(AlfDirectoryRecord::name) + 1] = {};
  memcpy(name, ArchiveRecord(index)->name, AlfRecordNameLength(*ArchiveRecord(index)));
  const int first = ArchiveFind(name);
  FuzzCheck(first >= 0 && first <= index && ArchiveExists(name), "a listed member is found");
  // A copy: opening a member must not change the directory.
  const AlfDirectoryRecord record = *ArchiveRecord(first);
  if (ArchiveFile* file = ArchiveOpen(name, "rb")) {
    ReadWholeMember(file, input, record);
    SeekAround(file);
    ArchiveClose(file);
  }
  if (ArchiveFile* file = ArchiveOpen(name, "r")) {
    char line[256];
    while (ArchiveAtEnd(file) == 0 && fgets(line, sizeof line, file->stream) != nullptr) {
    }
    ArchiveClose(file);
  }
  char found[256];
  FindInSearchPath(ObjectSearchPath, name, found);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEngineSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (MountArchiveBytes(input) == 0) return 0;
  const int count = ArchiveMemberCount();
  for (int i = 0; i < count && i < kMembersTried; ++i) TryMember(i, input);
  // A name the fuzzer did not put in: usually absent, but it may be there.
  if (ArchiveFile* file = ArchiveOpen("scenes\\common.lws", "rb")) ArchiveClose(file);
  ArchiveUnmount();
  return 0;
}
