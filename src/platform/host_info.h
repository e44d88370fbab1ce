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

// The processor's model name, an identifier (vendor, family, model,
// stepping) and its clock in megahertz (0 when unknown).
void host_cpu(char* name, size_t name_size, char* ident, size_t ident_size, int* mhz);
