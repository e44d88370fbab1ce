// The curve store: allocation and reuse of slots, the key ring, the search
// for a key interval and the four interpolation kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine3d/AnimationTable.h"
#include "framework/GameLog.h"

namespace {

// The curve table is static, so every test gets a fresh one of 16 slots, small enough to fill.
// TearDown also puts the configured count back to 0 and disarms MemFailAfter, since either would
// leak into later tests.
class AnimTable : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimationTable::ConfiguredCount = 16;
    ASSERT_TRUE(AnimationTable::Initialize());
  }
  void TearDown() override {
    AnimationTable::Release();
    AnimationTable::ConfiguredCount = 0;
    MemFailAfter(-1);
  }
  // Builds a curve from (time, value) pairs, passing 0 for the last two arguments of SetKey, and
  // returns its slot number.
  int32_t Curve(std::vector<std::pair<float, float>> keys) {
    int32_t c = AnimationTable::Alloc(uint32_t(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
      AnimationTable::SetKey(c, uint32_t(i), keys[i].first, keys[i].second, 0, 0);
    return c;
  }
};

TEST_F(AnimTable, DefaultCapacityAndFailedAllocation) {
  AnimationTable::Release();
  // A count of 0 selects the default of 65536 slots. The fixture's table of 16 has to be released
  // first.
  AnimationTable::ConfiguredCount = 0;
  ASSERT_TRUE(AnimationTable::Initialize());
  EXPECT_EQ(AnimationTable::SlotCount(), 65536u);
  AnimationTable::Release();
  EXPECT_EQ(AnimationTable::SlotCount(), 0u);
  MemFailAfter(0);
  EXPECT_FALSE(AnimationTable::Initialize());
  EXPECT_EQ(AnimationTable::Alloc(2), -1);
}

TEST_F(AnimTable, SlotsAreTakenInOrderAndReused) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(AnimationTable::Alloc(1), i);
  EXPECT_EQ(AnimationTable::Alloc(1), -1);
  EXPECT_TRUE(AnimationTable::Free(7));
  EXPECT_FALSE(AnimationTable::Free(7));
  EXPECT_FALSE(AnimationTable::Free(-1));
  // With the other 15 slots taken, the freed slot 7 is the one left to hand out.
  EXPECT_EQ(AnimationTable::Alloc(3), 7);
  EXPECT_EQ(AnimationTable::Alloc(0), -1);
}

TEST_F(AnimTable, ArraysThatCannotBeAllocatedGiveNoCurve) {
  MemFailAfter(1);  // the keys come, the coefficients do not
  EXPECT_EQ(AnimationTable::Alloc(4), -1);
  // The failure strikes once, so this call succeeds, and getting slot 0 shows that the half-made
  // curve did not keep its slot.
  EXPECT_EQ(AnimationTable::Alloc(4), 0);
}

TEST_F(AnimTable, KeysFormARingAndSetKeyWraps) {
  int32_t c = Curve({{0, 0}, {1, 1}, {2, 2}});
  const AnimCurve* s = AnimationTable::Slot(c);
  EXPECT_EQ(s->keys[0].previous, &s->keys[2]);
  EXPECT_EQ(s->keys[2].next, &s->keys[0]);
  EXPECT_EQ(s->keys[1].next, &s->keys[2]);
  // Key numbers wrap by the key count: 5 % 3 = 2. That is the last key, so last_time follows it to
  // 9.
  AnimationTable::SetKey(c, 3 + 2, 9, 42, 0, 0);
  EXPECT_EQ(s->keys[2].value, 42);
  EXPECT_EQ(s->last_time, 9);
  AnimationTable::SetKey(-1, 0, 1, 1, 0, 0);  // harmless
  int32_t one = Curve({{3, 7}});
  // A ring of one key points back at itself, so following next never meets null.
  EXPECT_EQ(AnimationTable::Slot(one)->keys[0].next, &AnimationTable::Slot(one)->keys[0]);
}

TEST_F(AnimTable, EvaluateByKind) {
  int32_t ramp = Curve({{0, 0}, {1, 2}, {2, 4}});
  int32_t late = Curve({{1, 10}, {2, 20}});
  int32_t flat = Curve({{0, 5}, {1, 5}});
  // Kind 0 holds the key at the start of the interval, so ramp at 1.5 gives 2; kind 1 is linear
  // and gives 3. Before its first key at time 1, late gives 10 * 0.5 = 5 at time 0.5, yet the full
  // 10 at time 0. Kind 2 gives 0 here, while the unknown kind 9 and curve -1 give the caller's
  // default, -8.
  struct Case {
    int32_t curve;
    uint32_t kind;
    float t, expected;
  } cases[] = {
      {ramp, 1, 1.5f, 3}, {ramp, 1, 2, 4},    {ramp, 1, 7, 4},   {ramp, 1, -3, 0},  {late, 1, 0.5f, 5},
      {late, 1, 0, 10},   {ramp, 0, 1.5f, 2}, {ramp, 0, 0.5f, 0}, {flat, 3, 0.3f, 5}, {flat, 3, 0.9f, 5},
      {ramp, 2, 0.5f, 0}, {ramp, 2, 1.5f, 0}, {ramp, 9, 1.5f, -8}, {-1, 1, 1.0f, -8},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(AnimationTable::Evaluate(c.curve, c.kind, c.t, -8), c.expected)
        << "curve " << c.curve << " kind " << c.kind << " t " << c.t;
  EXPECT_EQ(AnimationTable::Evaluate(-1, 1, 0.5f, 1.0f), 1.0f);
}

TEST_F(AnimTable, HermiteTakesRingNeighboursAndGivenTangents) {
  int32_t c = Curve({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
  // Between keys 1 and 2 at u = 0.5: m0 = (4 - 0) * 1 / 2, m1 = (9 - 1) * 1 / 2.
  float m0 = 2, m1 = 4, u = 0.5f, h = 3 * u * u - 2 * u * u * u;
  // At u = 0.5 the blend h is 0.5 and the tangent weights are 0.125 and -0.125, so the sum is 0.5
  // + 2 + 0.25 - 0.5 = 2.25.
  float expected = (1 - h) * 1 + h * 4 + (u * u * u - 2 * u * u + u) * m0 + (u * u * u - u * u) * m1;
  EXPECT_FLOAT_EQ(AnimationTable::Evaluate(c, 3, 1.5f, 0), expected);
  AnimKey* k = AnimationTable::Slot(c)->keys;
  // A given flag makes the stored tangent replace the one worked out from the neighbours. With
  // both tangents 0 only the blend is left: 0.5 * 1 + 0.5 * 4 = 2.5.
  k[1].out_given = 1;
  k[1].out_tangent = 0;
  k[2].in_given = 1;
  k[2].in_tangent = 0;
  EXPECT_FLOAT_EQ(AnimationTable::Evaluate(c, 3, 1.5f, 0), 2.5f);
}

TEST_F(AnimTable, HermiteOfTwoKeysStaysFinite) {
  // The ring makes each key the other's neighbour: the tangent spans of
  // zero length give tangent 0 rather than a division by zero.
  int32_t two = Curve({{0, 0}, {2, 4}});
  float v = AnimationTable::Evaluate(two, 3, 1.0f, -1);
  EXPECT_TRUE(std::isfinite(v));
  int32_t one = Curve({{2, 4}});
  // A lone key gives its value unscaled even before its own time.
  EXPECT_FLOAT_EQ(AnimationTable::Evaluate(one, 3, 1.0f, -1), 4);
}

TEST_F(AnimTable, FindKeyReturnsTheIntervalStart) {
  int32_t c = Curve({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  AnimKey* k = AnimationTable::Slot(c)->keys;
  // Times outside the keys clamp to the first or last key.
  EXPECT_EQ(AnimationTable::FindKey(k, 5, -1), &k[0]);
  EXPECT_EQ(AnimationTable::FindKey(k, 5, 9), &k[4]);
  EXPECT_EQ(AnimationTable::FindKey(k, 5, 2.5f), &k[2]);
  // A time equal to an inner key's: where the search ends, before or after.
  EXPECT_EQ(AnimationTable::FindKey(k, 5, 1.0f), &k[0]);
  // Time 2, the middle key of five, starts its own interval, while times 1 and 3 come out as the
  // end of the interval before.
  EXPECT_EQ(AnimationTable::FindKey(k, 5, 2.0f), &k[2]);
  EXPECT_EQ(AnimationTable::FindKey(k, 5, 3.0f), &k[2]);
  EXPECT_EQ(AnimationTable::FindKey(nullptr, 0, 1), nullptr);
}

}  // namespace
