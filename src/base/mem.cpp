#include "base/mem.h"

#include <cstdlib>
#include <cstring>

#include "framework/CCriticalSection.h"

namespace {
// Zero-initialised static storage: the table is clear before first use.
mem_rec g_mem[kMemRecords];
}  // namespace

void* mem_alloc(size_t size, const char* tag) {
  // The lock only orders this call against an engine allocation under way.
  { ScopedLock lock(&HeapLogLock); }
  void* block = std::malloc(size ? size : 1);
  if (block) mem_entry(block, uint32_t(size), tag);
  return block;
}

void mem_free(void* block) {
  if (!block) return;
  // The record goes first: once the block is freed, another thread may be
  // handed the same address and record it anew.
  mem_entry_free(block);
  ScopedLock lock(&HeapLogLock);
  std::free(block);
}

void mem_entry(void* block, uint32_t size, const char* tag) {
  for (auto& r : g_mem) {
    if (r.in_use) continue;
    r.in_use = 1;
    r.pointer = block;
    r.size = size;
    // Longer tags are cut; the game's own tags are short buffer names.
    std::strncpy(r.tag, tag ? tag : "dummy", kMemTagMax);
    r.tag[kMemTagMax] = '\0';
    return;
  }
}

void mem_entry_free(void* block) {
  for (auto& r : g_mem)
    if (r.in_use && r.pointer == block) r.in_use = 0;
}

uint32_t mem_total() {
  uint32_t total = 0;
  for (const auto& r : g_mem)
    if (r.in_use) total += r.size;
  return total;
}

uint32_t mem_count() {
  uint32_t n = 0;
  for (const auto& r : g_mem)
    if (r.in_use) ++n;
  return n;
}

const mem_rec* mem_find(const void* block) {
  for (const auto& r : g_mem)
    if (r.in_use && r.pointer == block) return &r;
  return nullptr;
}
