#pragma once
// Writes ALF archives: the 16-byte header, the members' bytes one after the
// other, and the directory of 256-byte records at the end of the file, in the
// layout of engine/archive/archive.h. Used by the `alf` tool and by tests.

#include <filesystem>
#include <string>
#include <vector>

struct AlfMember {
  std::string name;              // archive name, backslash separators, at most 243 characters
  std::filesystem::path source;  // file whose bytes become the member
};

// The regular files under `dir`, each named by its path relative to `dir` with
// backslashes between the parts, sorted byte for byte so that the same tree
// always packs to the same archive. `skip`, when it names a file in the tree,
// is left out (the archive being written). False with a one-line `error`
// when `dir` cannot be read or is not a directory, a name is longer than 243 characters or a
// file name holds a backslash.
bool CollectAlfMembers(const std::filesystem::path& dir, const std::filesystem::path& skip,
                       std::vector<AlfMember>* members, std::string* error);

// Writes `members` in the order given to `out`, through a temporary file
// beside it that replaces `out` only when complete (OutputFile). False with a
// one-line `error` (the file at fault and the system's reason) when a name is
// too long, a file cannot be read, a member would lie beyond the 2 GiB the
// 32-bit offsets reach, or `out` cannot be written; nothing is left behind.
bool WriteAlfArchive(const std::filesystem::path& out, const std::vector<AlfMember>& members,
                     std::string* error);

// CollectAlfMembers, then WriteAlfArchive: `alf pack OUT DIR`.
bool PackAlfDirectory(const std::filesystem::path& out, const std::filesystem::path& dir,
                      std::string* error);
