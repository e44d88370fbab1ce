// The fixed store of segment-test hits.
#include <gtest/gtest.h>

#include "engine3d/CCollisionBuffer.h"

namespace {

// Puts x in a different place in some vectors, so that a read-back can tell them apart.
void add(CCollisionBuffer& b, float x) {
  const float lp[3] = {x, 0, 0}, wp[3] = {x, 1, 0}, ln[3] = {0, 0, 1}, wn[3] = {0, x, 1};
  b.Add(lp, wp, ln, wn);
}

TEST(CollisionBuffer, KeepsTheFirstCapacityHitsAndReadsThemBack) {
  auto* b = new CCollisionBuffer(3);
  for (int i = 0; i < 4; ++i) add(*b, float(i));
  EXPECT_EQ(b->GetCount(), 3u);
  const float p[3] = {1, 1, 1};
  // add() drops the result, so the refusal of a full buffer is checked here directly.
  EXPECT_FALSE(b->Add(p, p, p, p));
  MeshHit h;
  ASSERT_TRUE(b->GetHit(2, &h));
  EXPECT_EQ(h.local_point[0], 2);
  EXPECT_EQ(h.world_point[1], 1);
  EXPECT_EQ(h.world_normal[1], 2);
  EXPECT_FALSE(b->GetHit(3, &h));
  // Null outputs are skipped, so a caller can ask for just the parts it wants.
  EXPECT_TRUE(b->Get(1, nullptr, nullptr, nullptr, nullptr));
  b->Clear();
  EXPECT_EQ(b->GetCount(), 0u);
  // Clear makes even index 0 out of range.
  EXPECT_FALSE(b->Get(0, h.local_point, nullptr, nullptr, nullptr));
  b->Release();
}

TEST(CollisionBuffer, CapacityZeroStoresNothing) {
  CCollisionBuffer* b = new CCollisionBuffer(0);
  add(*b, 1);
  EXPECT_EQ(b->GetCount(), 0u);
  b->Release();
}

}  // namespace
