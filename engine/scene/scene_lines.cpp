// Line reading for scene files.

#include "engine/scene/scene_lines.h"

#include <cstring>

void ReadSceneLine(char* buffer, int size, FILE* stream) {
  buffer[0] = '\0';
  while (buffer[0] == '\0' && !std::feof(stream)) {
    if (std::fgets(buffer, size, stream) == nullptr) {
      buffer[0] = '\0';
      break;
    }
    size_t length = std::strlen(buffer);
    if (length > 0 && buffer[length - 1] == '\n') buffer[--length] = '\0';
    // Files written on Windows: text mode there turns CR LF into one newline.
    if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = '\0';
  }
}

int FindSceneLine(const char* keyword, char* buffer, int size, FILE* stream) {
  const size_t keywordLength = std::strlen(keyword);
  int count = 0;
  for (;;) {
    ReadSceneLine(buffer, size, stream);
    if (buffer[0] == '\0') return 0;
    ++count;
    if (std::strncmp(buffer, keyword, keywordLength) == 0) return count;
  }
}
