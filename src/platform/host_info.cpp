/*
 * Works out physical memory and the share in use from two lines of /proc/meminfo, leaving the
 * caller's struct untouched unless both are found.
 */
#include "platform/host_info.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The value after "key:" on the first matching line of a /proc file.
bool proc_value(const char* file, const char* key, std::string* out) {
  std::ifstream in(file);
  std::string line;
  size_t n = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, n, key) != 0) continue;
    size_t colon = line.find(':', n);
    // The whole key has to match: after "MemTotal" just blanks may stand before the colon, else
    // the search goes on.
    if (colon == std::string::npos || line.find_first_not_of(" \t", n) != colon) continue;
    size_t start = line.find_first_not_of(" \t", colon + 1);
    *out = start == std::string::npos ? "" : line.substr(start);
    return true;
  }
  return false;
}

}  // namespace

bool GlobalMemoryStatusEx(MEMORYSTATUSEX* s) {
  if (!s) return false;
  std::string total, avail;
  if (!proc_value("/proc/meminfo", "MemTotal", &total) || !proc_value("/proc/meminfo", "MemAvailable", &avail))
    return false;
  // The file counts in kB; strtoull stops at the blank before the unit.
  s->ullTotalPhys = std::strtoull(total.c_str(), nullptr, 10) * 1024;
  s->ullAvailPhys = std::strtoull(avail.c_str(), nullptr, 10) * 1024;
  // With 8000000 kB in total and 2000000 available, 100 - 25 gives 75; a total of 0 skips the
  // division.
  s->dwMemoryLoad = s->ullTotalPhys ? uint32_t(100 - s->ullAvailPhys * 100 / s->ullTotalPhys) : 0;
  return true;
}
