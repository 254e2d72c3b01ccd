/*
 * Parses ZORVENIA_START_ORDER into a start order, or -1 when it is not a plain number.
 */
#include "demo/runtime/demo_options.h"

#include <cstdlib>

int32_t StartOrderFromEnvironment() {
  const char* text = std::getenv("ZORVENIA_START_ORDER");
  // The leading-digit test turns away signs and spaces that strtol would take, so "+5" or " 5"
  // give -1.
  if (!text || *text < '0' || *text > '9') return -1;
  char* end = nullptr;
  long order = std::strtol(text, &end, 10);
  if (*end != '\0' || order < 0 || order > 0xFFFF) return -1;
  return static_cast<int32_t>(order);
}
