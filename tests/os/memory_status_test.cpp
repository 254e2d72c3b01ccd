// GlobalMemoryStatus against what the system itself says.

#include "platform/os/memory_status.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace {

TEST(MemoryStatusTest, FiguresAgreeWithTheSystemAndWithEachOther) {
  MEMORYSTATUS status;
  // Filling with 0xEE makes any field the call leaves unset show up as a wrong figure instead of a
  // plausible zero.
  std::memset(&status, 0xEE, sizeof status);
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
  const unsigned long long physical =
      static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  EXPECT_EQ(status.dwTotalPhys, physical);
  EXPECT_GT(status.dwTotalPhys, SIZE_T{0x2000000}) << "this machine has more than 32 MiB";
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  // The page-file total includes physical memory, so it is never below it.
  EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
  EXPECT_LE(status.dwAvailPageFile, status.dwTotalPageFile);
  EXPECT_GT(status.dwTotalVirtual, 0u);
  EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
  // Size-typed fields must hold any address-range figure on a 64-bit host.
  static_assert(sizeof(SIZE_T) == sizeof(void*), "SIZE_T is pointer-sized as on Windows");
}

}  // namespace
