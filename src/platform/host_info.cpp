#include "platform/host_info.h"

#include <cstdio>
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
  s->ullTotalPhys = std::strtoull(total.c_str(), nullptr, 10) * 1024;
  s->ullAvailPhys = std::strtoull(avail.c_str(), nullptr, 10) * 1024;
  s->dwMemoryLoad = s->ullTotalPhys ? uint32_t(100 - s->ullAvailPhys * 100 / s->ullTotalPhys) : 0;
  return true;
}

void host_cpu(char* name, size_t name_size, char* ident, size_t ident_size, int* mhz) {
  std::string model, vendor, family, number, stepping, clock;
  proc_value("/proc/cpuinfo", "model name", &model);
  proc_value("/proc/cpuinfo", "vendor_id", &vendor);
  proc_value("/proc/cpuinfo", "cpu family", &family);
  proc_value("/proc/cpuinfo", "model", &number);
  proc_value("/proc/cpuinfo", "stepping", &stepping);
  proc_value("/proc/cpuinfo", "cpu MHz", &clock);
  std::snprintf(name, name_size, "%s", model.c_str());
  if (vendor.empty()) ident[0] = '\0';
  else
    std::snprintf(ident, ident_size, "%s Family %s Model %s Stepping %s", vendor.c_str(), family.c_str(),
                  number.c_str(), stepping.c_str());
  *mhz = clock.empty() ? 0 : int(std::strtod(clock.c_str(), nullptr) + 0.5);
}
