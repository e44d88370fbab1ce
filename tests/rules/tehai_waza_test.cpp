// Technique edits of a hand on stacked two-seat tables: what the hand
// becomes, and that every tile stays in exactly one place.
#include "rules/hai_cnt.h"
#include "rules/hai_query.h"
#include "rules/hai_seen.h"
#include "rules/tehai_waza.h"
#include "table_hands.h"

namespace {

class HandEdit : public HandTable {
 protected:
  // Seat 0 holds the 13 stacked tiles and, when given, draws `draw` next.
  void deal_hand(const char* h0, const char* draw = nullptr, const char* h1 = "2468m2468p2468s1z") {
    open(1);
    stack(0, h0);
    stack(1, h1);
    deal();
    if (!draw) return;
    pai x = tile(draw);
    rk3_sys* s = rk3();
    ASSERT_EQ(yama_swap(x, s->yama[yama_at(s->yama_ptr, 0)].hai), 1);
    ASSERT_EQ(tumo_set(&seat(0)), 1);
  }

  // Seat 1 discards a tile of the kind; seat 0 calls pon on it.
  void pon_from_1(const char* kind) {
    seki_rec& k = seat(1);
    const int want = hand::kinds(kind).at(0);
    for (pai h : k.tehai)
      if (pai_kind(h) == want) {
        ASSERT_EQ(sute_set(&k, h, 0), 1);
        std::memcpy(seat(0).tehai_naki, seat(0).tehai, sizeof seat(0).tehai);
        pon_by_hand(seat(0));
        return;
      }
    FAIL() << "seat 1 holds no " << kind;
  }

  static std::vector<uint8_t> wall() {
    const auto* y = reinterpret_cast<const uint8_t*>(rk3()->yama);
    return std::vector<uint8_t>(y, y + sizeof rk3()->yama);
  }
};

TEST_F(HandEdit, CompleteHandStaysAsItIs) {
  deal_hand("111m222p333s444z5z", "5z");
  const auto before = wall();
  auto tiles = hand(seat(0));
  EXPECT_EQ(tumo_tumikomi(&seat(0)), 1);
  EXPECT_EQ(wall(), before);
  std::sort(tiles.begin(), tiles.end(), [](pai a, pai b) { return pai_kind(a) * 4 + pai_copy(a) < pai_kind(b) * 4 + pai_copy(b); });
  EXPECT_EQ(hand(seat(0)), tiles);
}

// Dealt hands of many seeds become complete hands of 14 tiles (13 tiles: a
// ready hand), and no tile is lost or doubled.
TEST_F(HandEdit, RebuiltHandsAreCompleteAndConsistent) {
  for (uint16_t v = 1; v <= 60; ++v) {
    SCOPED_TRACE(v);
    Table::start(1, 0, 1, 0, v);
    seki_rec& k = seat(0);
    const bool draw = v % 2 == 0;
    if (draw) {
      ASSERT_EQ(tumo_set(&k), 1);
    }
    ASSERT_EQ(tumo_tumikomi(&k), 1);
    expect_consistent();
    EXPECT_EQ(hand_len(k), draw ? 14 : 13);
    EXPECT_EQ(draw ? mentu_agari_chk(&k) : mentu_tenpai_chk(&k), 1);
  }
}

TEST_F(HandEdit, OneMeldBuildsThreeSetsAndAPair) {
  deal_hand("55p1379m2468s135z", nullptr, "5p2468m2468s1234z");
  pon_from_1("5p");
  ASSERT_EQ(hand_len(seat(0)), 11);
  ASSERT_EQ(tumo_tumikomi(&seat(0)), 1);
  expect_consistent();
  EXPECT_EQ(hand_len(seat(0)), 11);
  EXPECT_EQ(mentu_agari_chk(&seat(0)), 1);
}

TEST_F(HandEdit, ExhaustedWallGivesUpWithHandAndWallUnchanged) {
  deal_hand("1357m2468p1357s1z", "9s");
  for (yama_cell& y : rk3()->yama)
    if (y.owner == NONE_OWNER) y.owner = 1;  // as if every wall tile were gone
  const auto before = snapshot();
  EXPECT_EQ(tumo_tumikomi(&seat(0)), 0);
  EXPECT_EQ(snapshot(), before);
}

// The sets can be built but the tile the pair needed went to the wall for
// them: the swaps made are taken back.
TEST_F(HandEdit, NoPairUndoesTheSwapsMade) {
  deal_hand("111m222m333m55m77p", "9s");
  const pai keep = yama_hai_free(hand::kinds("7p").at(0));
  for (yama_cell& y : rk3()->yama)
    if (y.owner == NONE_OWNER && y.hai != keep) y.owner = 1;
  const auto before = snapshot();
  EXPECT_EQ(tumo_tumikomi(&seat(0)), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(HandEdit, MeldsReturnToTheHandAndAKanLosesItsFourthTile) {
  deal_hand("1111m22p345s6789s", nullptr, "2p2468m2468s1234z");
  seki_rec& k = seat(0);
  naki_opt kan{NAKI_ANKAN, 0, 4, 0, {}};
  int got = 0;
  for (pai& h : k.tehai)
    if (pai_kind(h) == 1) kan.hai[got++] = h, h = 0;
  tehai_sort(k.tehai);
  k.naki[k.naki_num++] = kan;
  pon_from_1("2p");
  expect_consistent();
  const pai fourth = kan.hai[3];
  naki_modosi(&k);
  EXPECT_EQ(k.naki_num, 0);
  EXPECT_EQ(hand_len(k), 13);
  EXPECT_EQ(rk3()->destroyed[rk3()->destroyed_num - 1], fourth);
  int ones = 0, twos = 0;
  for (pai h : hand(k)) ones += pai_kind(h) == 1, twos += pai_kind(h) == hand::kinds("2p").at(0);
  EXPECT_EQ(ones, 3);
  EXPECT_EQ(twos, 3);
  EXPECT_EQ(std::memcmp(k.tehai_cp2, k.tehai, 14), 0);
  expect_consistent();
}

TEST_F(HandEdit, CancelRestoresTheHandBeforeThePon) {
  deal_hand("55p1379m2468s135z", nullptr, "5p2468m2468s1234z");
  const auto before = hand(seat(0));
  pon_from_1("5p");
  naki_cancel(&seat(0));
  EXPECT_EQ(seat(0).naki_num, 0);
  EXPECT_EQ(hand(seat(0)), before);
  EXPECT_EQ(std::memcmp(seat(0).tehai_cp3, seat(0).tehai, 14), 0);
  EXPECT_EQ(hand_len(seat(0)) , 13);
}

}  // namespace
