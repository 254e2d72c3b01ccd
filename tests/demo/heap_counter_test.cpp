// The heap count the no-allocation checks rely on: it sees this program's
// own allocations, and only while counting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/demo/import_recorders.h"

namespace {

// Opaque to the optimiser, so the allocations below are made.
template <typename T>
T Keep(T value) {
  asm volatile("" : "+r"(value));
  return value;
}

TEST(HeapCounter, CountsThisProgramsOwnAllocationsOnlyWhileCounting) {
  seams::Reset();
  seams::countAllocations = true;
  delete Keep(new int(1));
  delete[] Keep(new char[16]);
  std::vector<int> grown;
  grown.push_back(1);
  seams::countAllocations = false;
  EXPECT_EQ(seams::allocations, 3u);

  delete Keep(new int(2));
  EXPECT_EQ(seams::allocations, 3u) << "counted while not counting";
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(HeapCounter, CountsTheCHeapFunctionsToo) {
  seams::Reset();
  seams::countAllocations = true;
  void* block = Keep(std::malloc(8));
  block = Keep(std::realloc(block, 64));
  std::free(block);
  std::free(Keep(std::calloc(2, 8)));
  seams::countAllocations = false;
  EXPECT_EQ(seams::allocations, 3u);
}
#endif

}  // namespace
