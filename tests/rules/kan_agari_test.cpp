// Two hands played through the wall as the referee plays them: a win by
// robbing an added kan and a win on a kan's replacement tile.
#include <gtest/gtest.h>

#include "table_hands.h"
#include "rules/naki.h"
#include "rules/riti.h"
#include "rules/seisan.h"
#include "rules/yaku.h"

namespace {

class KanAgari : public HandTable {
 protected:
  // The seat draws and throws the drawn tile straight back (riichi: declaring).
  static void pass_turn(int i, int riti = 0) {
    rk3()->turn = uint8_t(i);
    ASSERT_EQ(tumo_set(&seat(i)), 1);
    ASSERT_EQ(sute_set(&seat(i), seat(i).tehai[tumo_slot(&seat(i))], riti), 1);
    tehai_sort(seat(i).tehai);
  }
  static bool has_yaku(const seki_rec& k, int id) { return hand::has_yaku(k.kekka, id); }
};

}  // namespace

TEST_F(KanAgari, RobbedKanIsScoredWithTheAddedTileAndPaidByTheDeclarer) {
  open(2, 0);
  stack(0, "5p 19m 19s 19p 1234z 55z");
  stack(1, "55p 123m 456m 789s 12z");
  stack(2, "46p 123m 567m 678s 22s");  // waits on 5p, no yaku but the robbing
  stack(3, "1m 2m 3m 4m 6m 7m 8m 9s 6z 6z 7z 7z 7z");
  place(52 + 8, 5 + 18);  // the fourth 5p comes to seat 1's second draw
  deal();
  for (int i = 0; i < 4; ++i) pass_turn(i);  // past the first turn
  expect_consistent();

  rk3()->turn = 0;
  ASSERT_EQ(tumo_set(&seat(0)), 1);
  pai five = tehai_kind_nth(&seat(0), 23, 0);
  ASSERT_EQ(sute_set(&seat(0), five, 0), 1);
  tehai_sort(seat(0).tehai);
  naki_opt_all();
  ASSERT_EQ(rk3()->opt_num, 1);
  EXPECT_EQ(rk3()->opt_seat[0], 1);
  ASSERT_EQ(pon_opt(&seat(1)), 1);
  naki_set(&seat(1), &seat(1).opt[0]);
  EXPECT_EQ(rk3()->turn, 1);
  EXPECT_EQ(rk3()->kawa[4].status, KAWA_PON);
  ASSERT_EQ(sute_set(&seat(1), tehai_kind_nth(&seat(1), 28, 0), 0), 1);
  tehai_sort(seat(1).tehai);
  pass_turn(2);
  pass_turn(3);
  pass_turn(0, 1);  // seat 0 declares riichi: the last discard is its
  expect_consistent();

  rk3()->turn = 1;
  ASSERT_EQ(tumo_set(&seat(1)), 1);
  ASSERT_EQ(ankan_chk(&seat(1)), 1);
  naki_opt kan = seat(1).opt[0];
  ASSERT_EQ(kan.type, NAKI_KAKAN);
  naki_set(&seat(1), &kan);
  EXPECT_EQ(seat(1).naki[0].type, NAKI_KAKAN);
  EXPECT_EQ(hand_len(seat(1)), 10);
  EXPECT_EQ(rk3()->kakan_mark, 1);
  expect_consistent();
  chankan_opt_all();
  ASSERT_EQ(rk3()->opt_num, 1);
  EXPECT_EQ(rk3()->opt_seat[0], 2);
  EXPECT_EQ(rk3()->opt_flag[0], NAKI_F_CHANKAN);

  int32_t before = sum_points();
  rk3()->winner = 2;
  seat(2).ron = 1;
  seat(2).chankan = 1;
  agari_ten_set();
  int32_t p = seat(2).kekka.ten;
  ASSERT_GT(p, 0);
  EXPECT_TRUE(has_yaku(seat(2), YAKU_TYANKAN));
  EXPECT_EQ(hand_len(seat(2)), 13);  // the robbed tile went back out
  agari_ten_move();
  EXPECT_EQ(seat(1).ten_after, 25000 - p);
  EXPECT_EQ(seat(0).ten_after, 24000);  // no refund of its riichi stick
  EXPECT_EQ(seat(2).ten_after, 25000 + p + 1000);
  EXPECT_EQ(seat(3).ten_after, 25000);
  kyoku_next();
  riti_clear();
  EXPECT_EQ(sum_points(), before);
  expect_consistent();
}

TEST_F(KanAgari, WinOnTheReplacementTileIsASelfDraw) {
  open(2, 0);
  stack(0, "111m 234p 567p 789s 5z");  // after the kan: waits on 5z
  place(52, 1);
  place(rinsyan_cell(0), PAI_HAKU);
  deal();
  expect_consistent();

  rk3()->turn = 0;
  ASSERT_EQ(tumo_set(&seat(0)), 1);
  ASSERT_EQ(tumo_agari_chk(&seat(0)), 0);
  ASSERT_EQ(ankan_chk(&seat(0)), 1);
  naki_set(&seat(0), &seat(0).opt[0]);
  EXPECT_EQ(seat(0).tumo, 1);  // a concealed kan keeps the self-draw
  ASSERT_EQ(rinsyan_tumo(&seat(0)), 1);
  naki_kan_clear();
  EXPECT_EQ(seat(0).tumo, 1);
  EXPECT_EQ(seat(0).rinsyan, 1);
  EXPECT_EQ(rk3()->dora_num, 2);
  expect_consistent();
  ASSERT_EQ(tumo_agari_chk(&seat(0)), 1);

  rk3()->winner = 0;
  agari_ten_set();
  int32_t p = seat(0).kekka.ten;
  EXPECT_TRUE(has_yaku(seat(0), YAKU_RINSYAN));
  EXPECT_TRUE(has_yaku(seat(0), YAKU_TUMO));
  agari_ten_move();
  int32_t share = (p + 299) / 300 * 100;  // the dealer's self-draw
  for (int i = 1; i < 4; ++i) EXPECT_EQ(seat(i).ten_after, 25000 - share);
  EXPECT_EQ(seat(0).ten_after, 25000 + 3 * share);
}

TEST_F(KanAgari, ReplacementTileAfterAnOpenKanIsASelfDrawToo) {
  open(2, 0);
  stack(0, "5p 19m 19s 19p 1234z 55z");
  stack(1, "555p 234m 678m 789s 6z");  // after the kan: waits on 6z
  place(rinsyan_cell(0), PAI_HATU);
  deal();
  rk3()->turn = 0;
  ASSERT_EQ(tumo_set(&seat(0)), 1);
  ASSERT_EQ(sute_set(&seat(0), tehai_kind_nth(&seat(0), 23, 0), 0), 1);
  tehai_sort(seat(0).tehai);
  ASSERT_EQ(minkan_chk(&seat(1)), 1);
  naki_set(&seat(1), &seat(1).opt[0]);
  EXPECT_EQ(seat(1).tumo, 0);
  EXPECT_EQ(rk3()->kawa[0].status, KAWA_MINKAN);
  ASSERT_EQ(rinsyan_tumo(&seat(1)), 1);
  naki_kan_clear();
  EXPECT_EQ(seat(1).tumo, 1);
  expect_consistent();
  ASSERT_EQ(tumo_agari_chk(&seat(1)), 1);
  rk3()->winner = 1;
  agari_ten_set();
  EXPECT_TRUE(has_yaku(seat(1), YAKU_RINSYAN));
  agari_ten_move();
  int32_t oya = 0, ko = 0;
  tumo_split(seat(1).kekka.ten, &oya, &ko);
  EXPECT_EQ(seat(0).ten_after, 25000 - oya);
  EXPECT_EQ(seat(2).ten_after, 25000 - ko);
}
