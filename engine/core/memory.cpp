#include "engine/core/memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/report.h"

uint32_t EngineBytesInUse = 0;

// The count moves by the allocator's own usable size at both ends, so it comes
// back exactly to its earlier value when a block is given back.
void* EngineAlloc(uint32_t count) {
  void* block = std::malloc(count);
  if (block == nullptr) {
    ReportHandlers[0](NotEnoughMemory);
    return nullptr;
  }
  std::memset(block, 0, count);
  EngineBytesInUse += static_cast<uint32_t>(malloc_usable_size(block));
  return block;
}

void EngineFree(void* block) {
  if (block == nullptr) return;
  EngineBytesInUse -= static_cast<uint32_t>(malloc_usable_size(block));
  std::free(block);
}
