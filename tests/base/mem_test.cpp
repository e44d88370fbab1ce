/*
 * Exercises the allocator that keeps a record of each block in a table of kMemRecords entries. A
 * block gets its record on allocation or through mem_entry, is looked up by address with mem_find,
 * and loses the record when freed. The table is shared by the whole process, so the tests compare
 * counts with a starting value and free what they took.
 */
#include "base/mem.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MemTracker, RecordsTagsAndSizes) {
  uint32_t count = mem_count(), total = mem_total();
  void* a = mem_alloc(100, "hit_mas");
  void* b = mem_alloc(28, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_STREQ(mem_find(a)->tag, "hit_mas");
  EXPECT_STREQ(mem_find(b)->tag, "dummy");
  EXPECT_EQ(mem_count(), count + 2);
  // 100 + 28 = 128: the total grows by the requested sizes alone, with no overhead counted.
  EXPECT_EQ(mem_total(), total + 128);
  mem_free(a);
  mem_free(b);
  EXPECT_EQ(mem_count(), count);
  EXPECT_EQ(mem_total(), total);
}

TEST(MemTracker, LongTagsAreCut) {
  std::string tag(100, 'x');
  void* a = mem_alloc(1, tag.c_str());
  EXPECT_EQ(std::string(mem_find(a)->tag), std::string(kMemTagMax, 'x'));
  mem_free(a);
}

TEST(MemTracker, BlockRecordedTwiceIsClearedTwice) {
  uint32_t count = mem_count();
  void* a = mem_alloc(8, "twice");
  // Adds a second record for the same address without allocating; the single mem_free below must
  // drop both.
  mem_entry(a, 8, "again");
  EXPECT_EQ(mem_count(), count + 2);
  mem_free(a);
  EXPECT_EQ(mem_count(), count);
}

TEST(MemTracker, UnknownAndNullBlocksAreIgnored) {
  uint32_t count = mem_count();
  int local = 0;
  mem_entry_free(&local);
  mem_free(nullptr);
  EXPECT_EQ(mem_count(), count);
}

TEST(MemTracker, FullTableStillAllocates) {
  std::vector<void*> blocks;
  while (mem_count() < uint32_t(kMemRecords)) blocks.push_back(mem_alloc(4, "fill"));
  // With no record left the allocation still succeeds, but mem_find cannot see the block and the
  // count stays at its limit.
  void* extra = mem_alloc(4, "extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(mem_find(extra), nullptr);
  EXPECT_EQ(mem_count(), uint32_t(kMemRecords));
  static_cast<char*>(extra)[3] = 1;  // the block is usable
  mem_free(extra);
  for (void* b : blocks) mem_free(b);
  // Freeing the filled blocks must give their records back, or this one would go unrecorded too.
  void* again = mem_alloc(4, "again");
  EXPECT_NE(mem_find(again), nullptr);
  mem_free(again);
}

TEST(MemTracker, RecordsFreedOutOfOrderAreFoundAndReused) {
  const uint32_t count = mem_count();
  std::vector<void*> b;
  for (int i = 0; i < 6; ++i) b.push_back(mem_alloc(size_t(i + 1), "order"));
  // The middle, then the last, then the first: every other block stays found.
  for (int i : {2, 5, 0}) mem_free(b[size_t(i)]);
  for (int i : {1, 3, 4}) ASSERT_NE(mem_find(b[size_t(i)]), nullptr) << i;
  EXPECT_EQ(mem_count(), count + 3);
  // Three of six records are free here, so these two take the count to five above the start,
  // matching the five blocks freed below.
  void* c = mem_alloc(40, "again");
  void* d = mem_alloc(50, "again");
  ASSERT_NE(mem_find(c), nullptr);
  ASSERT_NE(mem_find(d), nullptr);
  EXPECT_EQ(mem_find(d)->size, 50u);
  for (void* p : {b[1], b[3], b[4], c, d}) mem_free(p);
  EXPECT_EQ(mem_count(), count);
  // The freed pointers serve only as lookup keys and are not dereferenced.
  for (int i : {1, 3, 4}) EXPECT_EQ(mem_find(b[size_t(i)]), nullptr) << i;
}
