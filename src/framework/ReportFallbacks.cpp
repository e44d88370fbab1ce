// Least forms of two game-base facts the environment report reads, for
// builds where the base services that own them are not linked in: the
// processor's texts and the current game-save slot. Weak, so the base's own
// definitions replace them wherever those are present.
#include <cstdint>
#include <cstdio>

#include "platform/host_info.h"

__attribute__((weak)) int32_t save_slot = -1;

__attribute__((weak)) void cpu_name_get(char* name, char* ident, char* mhz) {
  int m = 0;
  host_cpu(name, 1024, ident, 1024, &m);
  if (m > 0) std::snprintf(mhz, 64, "%d", m);
  else mhz[0] = '\0';
}
