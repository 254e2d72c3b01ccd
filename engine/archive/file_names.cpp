/*
 * Splits a path at its last backslash, slash or colon, and returns pointers into the caller's
 * string rather than copies.
 */
#include "engine/archive/file_names.h"

#include <cstring>

namespace vantor {

const char* BareFileName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  return name;
}

const char* FileExtension(const char* path) {
  const char* name = BareFileName(path);
  const char* dot = strrchr(name, '.');
  // Only dots in the bare name count, so "dir.v2\file" has no extension.
  return dot ? dot : name + strlen(name);
}

}  // namespace vantor
