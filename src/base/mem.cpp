#include "base/mem.h"

#include <cstdlib>
#include <cstring>

#include "framework/CCriticalSection.h"

namespace {
// Zero-initialised static storage: the table is clear before first use.
mem_rec g_mem[kMemRecords];
// Every record at or past g_end is free and every record below g_free_from
// is in use, so the scans stay within the live part of the table: a free
// stays cheap while thousands of message copies come and go.
int g_end = 0;
int g_free_from = 0;

void end_shrink() {
  while (g_end > 0 && !g_mem[g_end - 1].in_use) --g_end;
  if (g_free_from > g_end) g_free_from = g_end;
}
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
  for (int i = g_free_from; i < kMemRecords; ++i) {
    mem_rec& r = g_mem[i];
    if (r.in_use) continue;
    g_free_from = i + 1;
    if (g_end < i + 1) g_end = i + 1;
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
  for (int i = 0; i < g_end; ++i) {
    mem_rec& r = g_mem[i];
    if (!r.in_use || r.pointer != block) continue;
    r.in_use = 0;
    if (g_free_from > i) g_free_from = i;
  }
  end_shrink();
}

uint32_t mem_total() {
  uint32_t total = 0;
  for (int i = 0; i < g_end; ++i)
    if (g_mem[i].in_use) total += g_mem[i].size;
  return total;
}

uint32_t mem_count() {
  uint32_t n = 0;
  for (int i = 0; i < g_end; ++i)
    if (g_mem[i].in_use) ++n;
  return n;
}

const mem_rec* mem_find(const void* block) {
  for (int i = 0; i < g_end; ++i)
    if (g_mem[i].in_use && g_mem[i].pointer == block) return &g_mem[i];
  return nullptr;
}
