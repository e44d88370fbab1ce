// Tracked heap allocation: every game-side block is recorded with a tag that
// names its buffer, in a table of 8,000 records.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kMemRecords = 8000;
inline constexpr int kMemTagMax = 63;

struct mem_rec {
  char tag[kMemTagMax + 1];
  void* pointer;
  uint32_t size;
  int32_t in_use;
};

void* mem_alloc(size_t size, const char* tag);
void mem_free(void* block);
void mem_entry(void* block, uint32_t size, const char* tag);
void mem_entry_free(void* block);
uint32_t mem_total();
uint32_t mem_count();

// The record holding a live block, or null; for diagnostics and tests.
const mem_rec* mem_find(const void* block);
