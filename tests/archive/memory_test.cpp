/*
 * Checks the engine's allocation wrappers against the C heap. Each EngineAlloc block adds its
 * malloc_usable_size to EngineBytesInUse, and EngineFree takes exactly that back. Requested bytes
 * come back zero even from reused memory. A request the heap refuses returns null with a
 * NotEnoughMemory report, and with EndProcess stubbed the default handling ends with status 3.
 */
#include "engine/core/memory.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstring>
#include <vector>

#include "engine/core/report.h"
#include "engine/core/report_presenter.h"
#include "tests/support/report_recorder.h"

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a request beyond this limit fails instead of aborting.
extern "C" const char* __asan_default_options() {
  // max_allocation_size_mb caps a request at 2048 MiB, so the UINT32_MAX requests below are
  // refused, and allocator_may_return_null turns that refusal into a null return.
  return "allocator_may_return_null=1:max_allocation_size_mb=2048";
}
#endif

namespace {

TEST(MemoryTest, CountRisesByUsableSizeAndReturnsExactly) {
  const uint32_t before = EngineBytesInUse;
  std::vector<void*> blocks;
  uint32_t usable = 0;
  for (uint32_t count : {0u, 1u, 7u, 24u, 25u, 1000u, 4096u, 100003u}) {
    void* block = EngineAlloc(count);
    ASSERT_NE(block, nullptr) << count;
    EXPECT_GE(malloc_usable_size(block), count);
    usable += static_cast<uint32_t>(malloc_usable_size(block));
    // The count follows usable size, which can exceed the request, so the expectation is the
    // running sum of malloc_usable_size rather than of the counts; a count of 0 must still give a
    // real block.
    EXPECT_EQ(EngineBytesInUse, before + usable) << count;
    blocks.push_back(block);
  }
  // Give them back out of order.
  for (size_t i : {3, 0, 7, 1, 5, 2, 6, 4}) EngineFree(blocks[i]);
  EXPECT_EQ(EngineBytesInUse, before);
  EngineFree(nullptr);
  EXPECT_EQ(EngineBytesInUse, before);
}

TEST(MemoryTest, EveryRequestedByteIsZero) {
  for (uint32_t count : {3u, 7u, 31u, 4095u, 65539u}) {
    // Dirty a block of the same size first so the allocator is likely to hand it back.
    void* dirty = malloc(count);
    memset(dirty, 0xA5, count);
    free(dirty);
    auto* block = static_cast<unsigned char*>(EngineAlloc(count));
    ASSERT_NE(block, nullptr);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(block[i], 0) << "byte " << i << " of " << count;
    EngineFree(block);
  }
}

// Keeps the address space small enough that a 4 GiB request fails (not needed
// under AddressSanitizer, whose allocator refuses it by itself).
class AllocationLimit {
 public:
  AllocationLimit() {
#if !defined(__SANITIZE_ADDRESS__)
    getrlimit(RLIMIT_AS, &saved_);
    rlimit limited = saved_;
    // Only the soft limit drops, to 2 << 30 bytes (2 GiB), and the hard limit stays, so the
    // destructor may raise it back.
    limited.rlim_cur = rlim_t{2} << 30;
    setrlimit(RLIMIT_AS, &limited);
#endif
  }
  ~AllocationLimit() {
#if !defined(__SANITIZE_ADDRESS__)
    setrlimit(RLIMIT_AS, &saved_);
#endif
  }

 private:
  rlimit saved_{};
};

TEST(MemoryTest, FailureIsReportedAsNotEnoughMemory) {
  ReportRecorder reports;
  // Set before the failure so the check below shows the report leaves the debug text as it was.
  snprintf(Report.debugText, kReportTextSize, "Loading object file 'a.lwo'");
  const uint32_t before = EngineBytesInUse;
  void* block;
  {
    AllocationLimit limit;
    block = EngineAlloc(UINT32_MAX);
  }
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(reports.code, NotEnoughMemory);
  EXPECT_STREQ(Report.debugText, "Loading object file 'a.lwo'");
  EXPECT_EQ(EngineBytesInUse, before);
}

TEST(MemoryTest, DefaultHandlerEndsWithStatusThree) {
  // Static so the lambda below can set it without a capture.
  static int status = -1;
  const vantor::ProcessEnder savedEnd = EndProcess;
  const vantor::ReportPresenter savedPresenter = PresentReport;
  EndProcess = [](int s) { status = s; };
  PresentReport = [](vantor::ReportDialogId, const vantor::ReportFields&) { return 0; };
  {
    AllocationLimit limit;
    EXPECT_EQ(EngineAlloc(UINT32_MAX), nullptr);
  }
  EndProcess = savedEnd;
  PresentReport = savedPresenter;
  EXPECT_EQ(status, 3);
}

}  // namespace
