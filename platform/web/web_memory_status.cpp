// GlobalMemoryStatus in the browser: the program's memory is its WebAssembly
// heap, which grows on demand up to a limit; there is no swap and no other
// address space.
#include <emscripten/heap.h>

#include <cstring>

#include "platform/os/memory_status.h"

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  const size_t total = emscripten_get_heap_max();
  const size_t used = emscripten_get_heap_size();
  const size_t available = total > used ? total - used : 0;
  status->dwTotalPhys = status->dwTotalPageFile = status->dwTotalVirtual = total;
  status->dwAvailPhys = status->dwAvailPageFile = status->dwAvailVirtual = available;
  status->dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
}
