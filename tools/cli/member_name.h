#pragma once
// Archive members are named with backslashes, byte for byte as stored; the
// tools also accept the slashes a shell user types.
#include <algorithm>
#include <string>

// `name` with every '/' turned into the archive's '\'.
inline std::string ArchiveMemberName(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}
