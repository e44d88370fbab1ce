// The computer's calls, riichi, kans and self-drawn wins.
#include <gtest/gtest.h>

#include "cpu_fixture.h"
#include "rules/naki.h"

namespace {

class CpuNaki : public CpuTable {
 protected:
  // Four seats; seat 1 has just discarded x and seat 2 decides.
  void discard_to_2(const char* hand2, const char* x, uint32_t style) {
    open(2);
    set_hand(2, hand2);
    push_kawa(1, tile(x));
    team_[2].naki_style = style;
  }
  // Call answers of seat 2 over n decisions, the aim reset before each.
  int pons(int n, uint32_t aim = AIM_NORMAL) {
    int got = 0;
    for (int i = 0; i < n; ++i) {
      chr(2).cpu.aim = aim;
      got += cpu_naki_chk(&chr(2)) == CPU_PON;
    }
    return got;
  }
};

TEST_F(CpuNaki, CallChanceByStyle) {
  struct style_case {
    uint32_t style;
    int32_t ten, ten_start;
    int lo, hi;  // pons out of 400
  };
  const style_case cases[] = {
      {NAKI_OFF, 25000, 25000, 0, 0},
      {NAKI_RND, 25000, 25000, 50, 110},
      {NAKI_AHO, 25000, 25000, 200, 280},
      {NAKI_SPD, 25000, 25000, 95, 170},
      {NAKI_ONI, 50000, 25000, 0, 0},  // not above 50,000
      {NAKI_ONI, 50001, 50001, 0, 0},  // not above its starting points
      {NAKI_ONI, 50001, 25000, 30, 90},
  };
  for (const style_case& c : cases) {
    discard_to_2("55m13579p2468s13z", "5m", c.style);
    seat(2).ten = c.ten;
    seat(2).ten_start = c.ten_start;
    const int got = pons(400);
    EXPECT_GE(got, c.lo) << "style " << c.style << " ten " << c.ten;
    EXPECT_LE(got, c.hi) << "style " << c.style << " ten " << c.ten;
    EXPECT_EQ(chr(2).cpu.naki_style, c.style);
  }
}

TEST_F(CpuNaki, ValuePonSetsTheValueAimAndThenOnlyValueHonoursAreCalled) {
  discard_to_2("33z13579p2468s13m", "3z", NAKI_RND);  // west is seat 2's own wind
  int tries = 0;
  while (cpu_naki_chk(&chr(2)) != CPU_PON && ++tries < 300) chr(2).cpu.aim = AIM_NORMAL;
  ASSERT_LT(tries, 300);
  EXPECT_EQ(chr(2).cpu.aim, AIM_NAKI_YAKUHAI);
  EXPECT_EQ(seat(2).opt_sel.type, NAKI_PON);
  EXPECT_EQ(pons(20, AIM_NAKI_YAKUHAI), 20);  // no roll any more
  discard_to_2("33z11m579p2468s13m", "1m", NAKI_RND);
  EXPECT_EQ(pons(20, AIM_NAKI_YAKUHAI), 0);
}

TEST_F(CpuNaki, NoCallsWithSevenPairsOrAConcealedAim) {
  discard_to_2("1155m2299p3388s4z", "5m", NAKI_AHO);
  EXPECT_EQ(pons(50, AIM_NAKI_TOITOI), 0);
  for (uint32_t aim : {AIM_4ANKO, AIM_7TOITU, AIM_KOKUSI}) {
    discard_to_2("55m13579p2468s13z", "5m", NAKI_AHO);
    EXPECT_EQ(pons(50, aim), 0) << aim;
  }
}

TEST_F(CpuNaki, AnOpenKanWishAloneMakesNoCall) {
  discard_to_2("333z1357p2468s13m", "3z", NAKI_RND);
  chr(2).cpu.aim = AIM_NAKI_YAKUHAI;
  EXPECT_EQ(cpu_naki_wish(&chr(2)), NAKI_F_MINKAN);
  EXPECT_EQ(cpu_naki_chk(&chr(2)), 0);
}

TEST_F(CpuNaki, RonUnlessNullifiedAndTheTechniqueSwitch) {
  discard_to_2("234m456p678s22m55p", "5p", NAKI_OFF);
  EXPECT_EQ(cpu_naki_chk(&chr(2)), CPU_RON);
  team_[2].waza.nullified = 1;
  EXPECT_EQ(cpu_naki_chk(&chr(2)), 0);
  // The technique switch asks for every call the seat has, whatever the
  // style; chi is answered before pon.
  team_[2].waza.kouka_slot[KOUKA_SLOT_NAKI_KANO] = 1;
  EXPECT_EQ(cpu_naki_wish(&chr(2)), NAKI_F_CHI | NAKI_F_PON | NAKI_F_MINKAN);
  EXPECT_EQ(cpu_naki_chk(&chr(2)), CPU_CHI);
  EXPECT_EQ(seat(2).opt_sel.type, NAKI_CHI);
}

TEST_F(CpuNaki, RiichiOnASafeReadyDiscard) {
  open(2);
  set_hand(0, "234m456p678s22m5p9s6p");
  const int r = cpu_riti_chk(&chr(0));
  EXPECT_TRUE(r == 7 || r == 13) << r;
  EXPECT_EQ(chr(0).sel_slot, r - 1);
  // Two other seats in riichi: none.
  seat(2).riti = seat(3).riti = 1;
  EXPECT_EQ(cpu_riti_chk(&chr(0)), 0);
  seat(3).riti = 0;
  EXPECT_NE(cpu_riti_chk(&chr(0)), 0);
  // A seat away from the own screen position needs more than 1,100 points.
  chr(0).pos = 1;
  seat(0).ten = 1100;
  EXPECT_EQ(cpu_riti_chk(&chr(0)), 0);
  seat(0).ten = 1101;
  EXPECT_NE(cpu_riti_chk(&chr(0)), 0);
  // A pending wrong discard is used up, and may cost the riichi.
  team_[0].waza.kouka_slot[KSLOT_MISS] = 1;
  const int m = cpu_riti_chk(&chr(0));
  EXPECT_EQ(team_[0].waza.kouka_slot[KSLOT_MISS], 0u);
  EXPECT_EQ(chr(0).sel_slot, m - 1);
}

TEST_F(CpuNaki, ConcealedKanOnlyOnHonours) {
  struct kan_case {
    int seat;
    uint32_t aim;
    const char* hand;
    int answer;
    uint32_t aim_after;
  };
  const kan_case cases[] = {
      {0, AIM_NORMAL, "1111m2222z456p78s9s", CPU_ANKAN, AIM_NORMAL},  // the honour, not the first option
      {0, AIM_NORMAL, "1111m234z456p78s99s", 0, AIM_NORMAL},
      {1, AIM_NORMAL, "2222z1m456p78s99s3z", 0, AIM_NORMAL},           // second seat of two
      {0, AIM_KOKUSI, "2222z1m456p78s99s3z", 0, AIM_KOKUSI},
      {0, AIM_NORMAL, "1111z19m19s19p2345z", 0, AIM_KOKUSI},           // twelve orphans: keep them
  };
  for (const kan_case& c : cases) {
    open(1);
    set_hand(c.seat, c.hand);
    chr(c.seat).cpu.aim = c.aim;
    EXPECT_EQ(cpu_kan_chk(&chr(c.seat)), c.answer) << c.hand;
    EXPECT_EQ(chr(c.seat).cpu.aim, c.aim_after) << c.hand;
    if (c.answer) {
      EXPECT_EQ(pai_kind(seat(c.seat).opt_sel.hai[0]), PAI_NAN) << c.hand;
    }
  }
}

TEST_F(CpuNaki, TsumoIsDeclaredOnceAndThenKept) {
  open(1);
  set_hand(0, "234m456p678s22m55p5p");
  seat(0).tumo = 1;
  EXPECT_EQ(cpu_tumo_chk(&chr(0)), CPU_TUMO);
  EXPECT_EQ(chr(0).tumo_decl, 1u);
  set_hand(0, "234m456p678s22m5p9s6p");
  EXPECT_EQ(cpu_tumo_chk(&chr(0)), CPU_TUMO);
  chr(0).tumo_decl = 0;
  EXPECT_EQ(cpu_tumo_chk(&chr(0)), 0);
}

}  // namespace
