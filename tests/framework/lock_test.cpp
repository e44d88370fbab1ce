/*
 * Checks that CCriticalSection lets its owner in again but keeps a second thread out, and that the
 * named locks are separate objects.
 */
#include "framework/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(CriticalSection, IsRecursiveForItsOwnerAndExcludesOthers) {
  CCriticalSection cs;
  std::atomic<bool> entered{false};
  std::thread other;
  {
    ScopedLock a(&cs);
    ScopedLock b(&cs);  // re-entry by the owner
    other = std::thread([&] {
      ScopedLock c(&cs);
      entered = true;
    });
    // If the other thread starts late the check proves less, but it cannot fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
  }
  // Joining inside the block would wait forever, as the thread needs the lock held there.
  other.join();
  EXPECT_TRUE(entered.load());
}

TEST(CriticalSection, NamedLocksAreDistinctInstances) {
  EXPECT_EQ(&HeapLogLock, &g_critical_sections[8]);
  EXPECT_EQ(&TextureLock, &g_critical_sections[24]);
  EXPECT_NE(&FileLock, &FontLock);
}
