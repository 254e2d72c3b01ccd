/*
 * Defines the two lists and appends to them in place, truncating at the list's capacity.
 */
#include "engine/archive/search_paths.h"

#include <cstring>

char TextureSearchPath[kSearchPathSize];
char ObjectSearchPath[kSearchPathSize];

void AddSearchPath(char* pathList, const char* directory) {
  size_t used = strlen(pathList);
  // The separator goes in only while there is room. A list already at 511 characters gets nothing,
  // so `room` below never underflows.
  if (used != 0 && used + 1 < kSearchPathSize) pathList[used++] = ';';
  size_t room = kSearchPathSize - 1 - used;
  size_t length = strlen(directory);
  if (length > room) length = room;
  memcpy(pathList + used, directory, length);
  pathList[used + length] = '\0';
}
