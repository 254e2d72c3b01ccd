#pragma once
// platform/os memory status: GlobalMemoryStatus with the MEMORYSTATUS record.
//
// SIZE_T is the pointer-sized unsigned integer, as on Windows: 64 bits in a
// 64-bit build, where every figure fits unchanged. In a 32-bit build, a
// figure above the largest SIZE_T is reported as that largest value
// (0xFFFFFFFF, the -1 by which Win32's GlobalMemoryStatus signals a figure it
// cannot hold).
//
// Sources (Linux): physical memory total and available from sysinfo and
// /proc/meminfo (MemAvailable, else free + buffers); the page file is
// physical memory plus swap; virtual memory is the process's address space
// limit (RLIMIT_AS; without one, the user address space: 128 TiB in a 64-bit
// build, 3 GiB in a 32-bit one), of which what the process has not mapped
// is available.
//
// Threads: any.

#include <cstddef>

#include "platform/os/win_types.h"

typedef size_t SIZE_T;

struct MEMORYSTATUS {
  DWORD dwLength;      // sizeof(MEMORYSTATUS), set by the call
  DWORD dwMemoryLoad;  // percent of physical memory in use, 0..100
  SIZE_T dwTotalPhys;  // bytes
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

// Fills *status. Figures the system does not report are 0.
void GlobalMemoryStatus(LPMEMORYSTATUS status);
