// GlobalMemoryStatus from sysinfo, /proc/meminfo and the address space limit.

#include "platform/os/memory_status.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Saturates at the largest SIZE_T. Only a 32-bit build is affected, where for example 6 GiB is
// reported as the largest value.
SIZE_T Clamp(unsigned long long bytes) {
  constexpr unsigned long long kMax = std::numeric_limits<SIZE_T>::max();
  return static_cast<SIZE_T>(bytes > kMax ? kMax : bytes);
}

// A "Name:   123 kB" line of /proc/meminfo in bytes; false when absent.
bool MemInfoBytes(const char* name, unsigned long long* bytes) {
  FILE* file = std::fopen("/proc/meminfo", "r");
  if (!file) return false;
  char line[256];
  bool found = false;
  const size_t nameLength = std::strlen(name);
  while (!found && std::fgets(line, sizeof line, file)) {
    unsigned long long kib = 0;
    // The colon check demands the exact name, so a longer name that merely begins with it does not
    // match; the number is in KiB.
    if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':' &&
        std::sscanf(line + nameLength + 1, "%llu", &kib) == 1) {
      *bytes = kib * 1024;
      found = true;
    }
  }
  std::fclose(file);
  return found;
}

// Bytes of address space the process has mapped (VmSize of /proc/self/status).
unsigned long long MappedBytes() {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (!file) return 0;
  char line[256];
  unsigned long long kib = 0;
  // A status file without VmSize leaves kib at 0, so the whole address space counts as available.
  while (std::fgets(line, sizeof line, file))
    if (std::sscanf(line, "VmSize: %llu", &kib) == 1) break;
  std::fclose(file);
  return kib * 1024;
}

unsigned long long AddressSpaceBytes() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
  // The user half of the address space: 47 bits on x86-64, 3 GiB for a
  // 32-bit process.
  return sizeof(void*) == 8 ? (1ULL << 47) : (3ULL << 30);
}

}  // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;

  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    // mem_unit scales every sysinfo count; a 0 unit is taken as 1 so the totals are not wiped out.
    const unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
    const unsigned long long total = info.totalram * unit;
    unsigned long long available = 0;
    if (!MemInfoBytes("MemAvailable", &available))
      available = (info.freeram + info.bufferram) * unit;
    // Capping available at total keeps total - available from wrapping below. For example, total 8
    // GiB and available 2 GiB give 6 * 100 / 8 = 75 percent load.
    if (available > total) available = total;
    status->dwTotalPhys = Clamp(total);
    status->dwAvailPhys = Clamp(available);
    status->dwTotalPageFile = Clamp(total + info.totalswap * unit);
    status->dwAvailPageFile = Clamp(available + info.freeswap * unit);
    status->dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
  }

  const unsigned long long space = AddressSpaceBytes();
  const unsigned long long mapped = MappedBytes();
  status->dwTotalVirtual = Clamp(space);
  // A mapped size beyond the limit gives 0 available instead of wrapping.
  status->dwAvailVirtual = Clamp(mapped < space ? space - mapped : 0);
}
