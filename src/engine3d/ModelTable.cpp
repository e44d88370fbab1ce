#include "engine3d/ModelTable.h"

#include "framework/GameLog.h"

namespace ModelTable {
uint32_t ConfiguredCount = 0;
namespace {
void* g_table = nullptr;
}
bool Initialize() {
  if (ConfiguredCount == 0) ConfiguredCount = 64;
  g_table = MemAllocZero(size_t(ConfiguredCount) * 32);
  GameLog::NewLine();
  return g_table != nullptr;
}
void Release() {
  MemFree(g_table);
  g_table = nullptr;
}
}  // namespace ModelTable
