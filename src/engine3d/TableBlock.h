// The one heap array of a framework table: made zero-filled for its
// configured count (the default when none is set, which is written back),
// and released entry by entry before the array goes.
#pragma once
#include <cstdint>

#include "framework/GameLog.h"

template <class T>
bool table_make(T*& table, uint32_t& count, uint32_t& configured, uint32_t fallback) {
  if (configured == 0) configured = fallback;
  table = static_cast<T*>(MemAllocZero(size_t(configured) * sizeof(T)));
  if (!table) return false;
  count = configured;
  return true;
}

template <class T, class Each>
void table_free(T*& table, uint32_t& count, Each&& each) {
  if (!table) return;
  for (uint32_t i = 0; i < count; ++i) each(i);
  MemFree(table);
  table = nullptr;
  count = 0;
}
