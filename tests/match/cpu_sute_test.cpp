// The computer's discard choice: the chain of steps, the aims and the
// general rules.
#include <gtest/gtest.h>

#include "cpu_fixture.h"
#include "rules/hai_cnt.h"

namespace {

class CpuSute : public CpuTable {
 protected:
  // A hand of seat 1 that waits on 3m and 6m (south triplet for the yaku).
  void seat1_waits_3m6m() { set_hand(1, "12345m222z456p99s"); }
};

TEST_F(CpuSute, RiichiDiscardsTheDrawnTileWhateverIsDangerous) {
  open(1);
  set_hand(0, "234m456p678s22m5p9s3m");
  seat1_waits_3m6m();
  view_on(0);
  seat(0).riti = 1;
  EXPECT_EQ(cpu_sute(&chr(0)), 13);
}

TEST_F(CpuSute, KeepsTheHandReadyWithTheLowestSafeSlot) {
  open(1);
  set_hand(0, "234m456p678s22m5p9s6p");  // slots 6 (6s) and 12 (9s) keep it ready
  EXPECT_EQ(cpu_sute(&chr(0)), 6);
  set_hand(1, "234m456p222z57s55m");  // waits on 6s
  view_on(0);
  EXPECT_EQ(cpu_sute(&chr(0)), 12);
  EXPECT_EQ(chr(0).cpu.defence, 1u);
  // A tile a technique forbids to discard gives way to the drawn tile.
  seat(0).list2_num = 1;
  seat(0).list2_hai[0] = seat(0).tehai[12];
  EXPECT_EQ(cpu_sute(&chr(0)), 13);
}

TEST_F(CpuSute, AimFromTheHandAnalysis) {
  struct aim_case {
    const char* hand;
    int opt_num;
    uint32_t aim;
  };
  const aim_case cases[] = {
      // Five pairs and ten orphans: the later test wins.
      {"1199m1199s11p1234z", 0, AIM_KOKUSI},
      // A call option bars seven pairs and thirteen orphans.
      {"1199m1199s11p1234z", 1, AIM_NORMAL},
      // Two triplets and two pairs.
      {"111m222p33s44z5z6z7z9m", 0, AIM_4ANKO},
      {"111m222p33s44z5z6z7z9m", 1, AIM_4ANKO},
  };
  for (const aim_case& c : cases) {
    open(1);
    set_hand(0, c.hand);
    seat(0).opt_num = c.opt_num;
    cpu_sute(&chr(0));
    EXPECT_EQ(chr(0).cpu.aim, c.aim) << c.hand << " " << c.opt_num;
  }
}

TEST_F(CpuSute, AimRules) {
  struct ext_case {
    uint32_t aim;
    const char* hand;
    int kind;  // the kind discarded, 0: any simple
  };
  const ext_case cases[] = {
      {AIM_7TOITU, "1122m3344p555s6z7z9m", 14},  // a third copy breaks seven pairs
      {AIM_4ANKO, "1111m222p33s44z5z6z7z", 1},   // the quad goes first
      {AIM_KOKUSI, "19m19s19p1234z5m5p2s7z", 0},
  };
  for (const ext_case& c : cases) {
    open(1);
    set_hand(0, c.hand);
    chr(0).cpu.aim = c.aim;
    const int s = cpu_sute(&chr(0));
    EXPECT_EQ(chr(0).cpu.aim, c.aim) << c.hand;
    if (c.kind)
      EXPECT_EQ(kind_at(0, s), c.kind) << c.hand;
    else
      EXPECT_FALSE(pai_is_yaochu(kind_at(0, s))) << c.hand;
  }
}

TEST_F(CpuSute, HonourSingleWithNoCopyLeftGoesFirst) {
  open(1);
  set_hand(0, "123m456p789s1z3z7z5s9p");
  for (int n = 0; n < 3; ++n) push_kawa(1, tile("7z"));
  EXPECT_EQ(kind_at(0, cpu_sute(&chr(0))), PAI_TYUN);
}

TEST_F(CpuSute, GeneralRulesOnTheirOwn) {
  open(1);
  set_hand(0, "123m456m789m1p5555z");
  cpu_type_ss(&chr(0));  // a quad of an honour is broken
  ASSERT_GE(chr(0).sel_slot, 0);
  EXPECT_EQ(kind_at(0, chr(0).sel_slot), PAI_HAKU);

  set_hand(0, "125m88m123p456p111z");  // the 5m has nothing within two ranks
  chr(0).sel_slot = -1;
  cpu_type_b(&chr(0));
  ASSERT_GE(chr(0).sel_slot, 0);
  EXPECT_EQ(kind_at(0, chr(0).sel_slot), 5);

  set_hand(0, "12579m123p456p111z");  // 5m-7m stand as a partial; the 9m is left over
  chr(0).sel_slot = -1;
  cpu_type_b(&chr(0));
  ASSERT_GE(chr(0).sel_slot, 0);
  EXPECT_EQ(kind_at(0, chr(0).sel_slot), 9);
}

TEST_F(CpuSute, SeededHandsNeverDiscardADangerousTileWhileASafeOneIsLeft) {
  for (uint16_t v = 1; v <= 120; ++v) {
    open(1);
    seed(v);
    yama_shuffle();
    rk3()->drawable = DRAWABLE_2;
    deal();
    tumo_set(&seat(0));
    seat1_waits_3m6m();
    view_on(0);
    const pai before[HAND_SLOTS] = {};
    std::memcpy(const_cast<pai*>(before), seat(0).tehai, sizeof before);
    const int s = cpu_sute(&chr(0));
    ASSERT_GE(s, 0);
    ASSERT_LE(s, 13);
    EXPECT_EQ(std::memcmp(before, seat(0).tehai, sizeof before), 0);
    bool safe_left = false;
    for (int i = 0; i < 14; ++i) safe_left = safe_left || kiken_slot_chk(&chr(0), i) == 0;
    if (safe_left) {
      EXPECT_EQ(kiken_slot_chk(&chr(0), s), 0) << "seed " << v;
    }
    EXPECT_NE(seat(0).tehai[s], 0) << "seed " << v;
  }
}

}  // namespace
