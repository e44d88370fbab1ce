// Facts about this machine for the environment report.
#pragma once
#include <cstddef>
#include <cstdint>

struct MEMORYSTATUSEX {
  uint32_t dwLength;
  uint32_t dwMemoryLoad;  // percent in use
  uint64_t ullTotalPhys;
  uint64_t ullAvailPhys;
};
// From /proc/meminfo; false when the system does not say.
bool GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
