/*
 * Packs a folder tree into an ALF archive. CollectAlfMembers walks the tree and gives each regular
 * file a backslash-joined name, sorted by name. WriteAlfArchive writes the header, then each
 * member's bytes in turn through CopyFileInto, and last the directory of records it built along
 * the way. It writes through an OutputFile that is discarded on any failure and committed only
 * after everything is written. PackAlfDirectory runs the two in order, passing the archive path as
 * the file to skip.
 */
#include "tools/alf/alf_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/archive/archive.h"
#include "tools/cli/output_file.h"

namespace fs = std::filesystem;

namespace {

// One byte of the name field is held back, so a name that fits always keeps a zero byte after it
// once its record is zeroed.
constexpr size_t kLongestName = sizeof(AlfDirectoryRecord::name) - 1;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

File OpenFile(const fs::path& path, const char* mode) {
  return File(fopen(path.c_str(), mode), fclose);
}

std::string Quoted(const fs::path& path) {
  return QuotedPath(path.string());
}

bool NameFits(const std::string& name, std::string* error) {
  if (name.size() <= kLongestName) return true;
  *error = "member name longer than " + std::to_string(kLongestName) + " characters: " + name;
  return false;
}

// Appends the bytes of `source` to `out`, the archive being written to
// `target`; answers how many, or -1 with the reason (the file that failed
// and the system's word) in `error`.
int64_t CopyFileInto(const fs::path& source, FILE* out, const OutputFile& target,
                     std::string* error) {
  File in = OpenFile(source, "rb");
  if (!in) {
    *error = "cannot read " + Quoted(source) + ": " + std::strerror(errno);
    return -1;
  }
  char buffer[1 << 16];
  int64_t total = 0;
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    if (fwrite(buffer, 1, count, out) != count) {
      *error = target.WriteError(errno);
      return -1;
    }
    total += static_cast<int64_t>(count);
  }
  // fread returns 0 both at end of file and on a read error; ferror tells the two apart.
  if (!ferror(in.get())) return total;
  *error = "cannot read " + Quoted(source) + ": " + std::strerror(errno);
  return -1;
}

}  // namespace

bool CollectAlfMembers(const fs::path& dir, const fs::path& skip, std::vector<AlfMember>* members,
                       std::string* error) {
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (ec) {
    *error = "cannot read " + Quoted(dir) + ": " + ec.message();
    return false;
  }
  if (!fs::is_directory(status)) {
    *error = Quoted(dir) + " is not a directory";
    return false;
  }
  members->clear();
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::error_code absent;  // `skip` need not exist yet
    if (!skip.empty() && fs::equivalent(it->path(), skip, absent)) continue;
    std::string name;
    // Each path part is joined with a backslash, so dir/a/b.txt becomes "a\b.txt".
    for (const fs::path& part : it->path().lexically_relative(dir)) {
      const std::string text = part.string();
      if (text.find('\\') != std::string::npos) {
        *error = "file name holds a backslash, which the archive uses as separator: " +
                 Quoted(it->path());
        return false;
      }
      name += (name.empty() ? "" : "\\") + text;
    }
    if (!NameFits(name, error)) return false;
    members->push_back({name, it->path()});
  }
  if (ec) {
    *error = "cannot read directory " + Quoted(dir) + ": " + ec.message();
    return false;
  }
  std::sort(members->begin(), members->end(),
            [](const AlfMember& a, const AlfMember& b) { return a.name < b.name; });
  return true;
}

bool WriteAlfArchive(const fs::path& out, const std::vector<AlfMember>& members,
                     std::string* error) {
  // The header's member count and every record's size and offset are 32-bit signed fields, so each
  // must stay at or below this limit.
  constexpr int64_t kLargestOffset = std::numeric_limits<int32_t>::max();
  if (members.size() > static_cast<size_t>(kLargestOffset)) {
    *error = "too many members";
    return false;
  }
  OutputFile file;
  if (!file.Open(out.string(), error)) return false;
  auto fail = [&](std::string message) {
    *error = std::move(message);
    file.Discard();
    return false;
  };

  AlfHeader header = {{'A', 'L', 'F', '!'}, static_cast<int32_t>(members.size()), {}};
  if (fwrite(&header, sizeof header, 1, file.stream()) != 1) return fail(file.WriteError(errno));

  std::vector<AlfDirectoryRecord> directory(members.size());
  // Member bytes start right after the header, so the first member's offset is sizeof header.
  int64_t offset = sizeof header;
  for (size_t i = 0; i < members.size(); ++i) {
    if (!NameFits(members[i].name, error)) return fail(*error);
    const int64_t size = CopyFileInto(members[i].source, file.stream(), file, error);
    if (size < 0) return fail(*error);
    // The check runs after the copy, so the bytes are already in the temporary when it trips; fail
    // discards it. The start and the size are each checked alone: an offset of 2,147,483,000 with
    // a size of 1,000 passes.
    if (offset > kLargestOffset || size > kLargestOffset)
      return fail("archive too large for 32-bit offsets at " + members[i].name);
    AlfDirectoryRecord& record = directory[i];
    // Zeroing the whole record fills the rest of the name field with zero bytes after the copied
    // name.
    std::memset(&record, 0, sizeof record);
    record.size = static_cast<int32_t>(size);
    record.offset = static_cast<int32_t>(offset);
    std::memcpy(record.name, members[i].name.data(), members[i].name.size());
    offset += size;
  }
  if (!directory.empty() && fwrite(directory.data(), sizeof(AlfDirectoryRecord), directory.size(),
                                   file.stream()) != directory.size())
    return fail(file.WriteError(errno));
  return file.Commit(error);
}

bool PackAlfDirectory(const fs::path& out, const fs::path& dir, std::string* error) {
  std::vector<AlfMember> members;
  // `out` is passed as the file to skip, so an archive written inside `dir` is not packed into
  // itself. The archive is not written if collecting fails.
  return CollectAlfMembers(dir, out, &members, error) && WriteAlfArchive(out, members, error);
}
