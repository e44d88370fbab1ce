/*
 * Checks how points move at the end of a hand, for wins, robbed kans and exhaustive draws, and how
 * the dealer, honba and round wind advance afterwards. Each case opens a table at 25,000 points a
 * seat, writes the result of the hand straight into the records and runs the settlement.
 * agari_ten_move or ryu_set works out the new totals in ten_after; kyoku_next or ryu_end then
 * closes the hand. Seat and position numbers coincide because the table uses the identity seat
 * map.
 */
#include "rules/seisan.h"

#include <gtest/gtest.h>

#include <array>

#include "table_hands.h"
#include "rules/riti.h"

namespace {

class Seisan : public HandTable {
 protected:
  // Changes of every seat after agari_ten_move, from 25,000 each.
  static std::array<int32_t, 4> changes() {
    // Seats that do not exist stay 0, so two-seat cases end their expected changes in two zeros.
    std::array<int32_t, 4> c{};
    for (int i = 0; i < rk3()->seats; ++i) c[i] = seat(i).ten_after - 25000;
    return c;
  }
  // Leaves ron at 0, which makes the win a self-draw; a test for a discard win sets it afterwards.
  void win(int w, int32_t ten, int honba, int sticks) {
    rk3()->winner = w;
    rk3()->honba = uint8_t(honba);
    rk3()->riti_sticks = uint8_t(sticks);
    seat(w).kekka.ten = ten;
  }
  // Both hands have 13 tiles. kReady waits on 1s or 4s to finish 23s, while kNoten still has the
  // loose 1m, 5m and 9m.
  static constexpr const char* kReady = "123m 456p 789s 11z 23s";
  static constexpr const char* kNoten = "159m 456p 789s 11z 24s";
};

}  // namespace

TEST_F(Seisan, NonDealerSelfDrawSplit) {
  // The dealer's share is half and each other seat's a quarter, both rounded up to 100: 2900 gives
  // 1450, so 1500, and 725, so 800. The winner then collects 3100, more than the nominal value.
  struct { int32_t ten, oya, ko; } cases[] = {
      {1000, 500, 300},   {1300, 700, 400},   {2600, 1300, 700},  {2900, 1500, 800},
      {5800, 2900, 1500}, {7100, 3600, 1800}, {7700, 3900, 2000}, {3600, 1800, 900},
      {8000, 4000, 2000}, {12000, 6000, 3000}, {32000, 16000, 8000},
  };
  for (const auto& c : cases) {
    int32_t oya = 0, ko = 0;
    tumo_split(c.ten, &oya, &ko);
    EXPECT_EQ(oya, c.oya) << c.ten;
    EXPECT_EQ(ko, c.ko) << c.ten;
  }
}

TEST_F(Seisan, WinPaymentsWithHonbaAndSticks) {
  // Honba adds 100 per payer on a four-seat self-draw, but the full 300 when one seat pays. In the
  // first row the dealer pays 500 + 100, the others 300 + 100 each, and the winner gets those 1400
  // plus 1000 for the stick.
  struct {
    int mode, dealer, winner, ron_from;  // ron_from -1: self-draw
    int32_t ten;
    int honba, sticks;
    std::array<int32_t, 4> change;
  } cases[] = {
      {2, 0, 1, -1, 1000, 1, 1, {-600, 2400, -400, -400}},
      {2, 0, 1, -1, 8000, 0, 0, {-4000, 8000, -2000, -2000}},
      {2, 0, 1, -1, 2900, 0, 0, {-1500, 3100, -800, -800}},
      {2, 0, 0, -1, 2000, 0, 0, {2100, -700, -700, -700}},
      {2, 2, 2, -1, 11600, 1, 0, {-4000, -4000, 12000, -4000}},
      {2, 0, 3, 1, 3900, 2, 0, {0, -4500, 0, 4500}},
      {2, 0, 3, 1, 3900, 0, 2, {0, -3900, 0, 5900}},
      {1, 0, 1, -1, 3900, 1, 2, {-4200, 6200, 0, 0}},
      {1, 1, 0, 1, 12000, 0, 0, {12000, -12000, 0, 0}},
  };
  for (const auto& c : cases) {
    open(c.mode, c.dealer);
    win(c.winner, c.ten, c.honba, c.sticks);
    int32_t before = sum_points();
    // The payer is not passed in: it follows from the seat of the last river entry.
    if (c.ron_from >= 0) {
      seat(c.winner).ron = 1;
      push_kawa(c.ron_from, tile("5p"));
    }
    agari_ten_move();
    EXPECT_EQ(changes(), c.change) << "winner " << c.winner << " ten " << c.ten;
    kyoku_next();
    riti_clear();
    // The total counts 1,000 per stick, so a stick paid to the winner but left on the table, or
    // removed without being paid, would show here.
    EXPECT_EQ(sum_points(), before);
  }
}

TEST_F(Seisan, TwoSeatFieldsForTheResultScreen) {
  open(1);
  win(1, 3900, 1, 2);
  agari_ten_move();
  EXPECT_EQ(seat(1).agari_ten, 3900);
  // bonus keeps honba and sticks apart from the hand value: 300 + 2000 for the winner, but only
  // the 300 for the loser.
  EXPECT_EQ(seat(1).bonus, 2300);
  EXPECT_EQ(seat(0).agari_ten, -3900);
  EXPECT_EQ(seat(0).bonus, -300);
  EXPECT_EQ(seat(0).ten_before, 25000);
}

TEST_F(Seisan, RonOnTheRiichiDeclarationTileGivesTheStickBack) {
  for (int late : {0, 1}) {
    open(2);
    seki_rec& d = seat(2);
    d.riti = 1;
    // The stick goes back only if the winning tile is the declaration itself: index 2 is the last
    // discard when sute_num is 3, not when it is 4. Refunded, seat 2 ends at 24000 + 1000 - 2000 =
    // 23000, and the winner collects only seat 3's stick.
    d.riti_sute_num = 2;
    d.sute_num = uint8_t(3 + late);  // late: a discard after the declaration
    d.own_sticks = 1;
    d.ten = 24000;
    seat(3).own_sticks = 1;
    seat(3).ten = 24000;
    win(1, 2000, 0, 2);
    seat(1).ron = 1;
    push_kawa(2, tile("5p"), KAWA_RITI);
    int32_t before = sum_points();
    agari_ten_move();
    EXPECT_EQ(d.ten_after, late ? 22000 : 23000);
    EXPECT_EQ(seat(1).ten_after, late ? 29000 : 28000);
    EXPECT_EQ(rk3()->riti_sticks, late ? 2 : 1);
    kyoku_next();
    riti_clear();
    EXPECT_EQ(sum_points(), before) << late;
  }
}

TEST_F(Seisan, RobbedKanIsPaidByTheDeclarerWithoutRefund) {
  open(2);
  rk3()->turn = 1;  // seat 1 added the kan
  rk3()->kakan_mark = 1;
  rk3()->kakan_pai = tile("5p");
  // Seat 3 meets the refund condition of the test above, yet must stay at 24000 because the win is
  // not on its discard.
  seki_rec& last = seat(3);  // the last discard was seat 3's riichi tile
  last.riti = 1;
  last.riti_sute_num = 0;
  last.sute_num = 1;
  last.own_sticks = 1;
  last.ten = 24000;
  push_kawa(3, tile("9m"), KAWA_RITI);
  win(2, 2000, 1, 1);
  seat(2).ron = 1;
  seat(2).chankan = 1;
  int32_t before = sum_points();
  agari_ten_move();
  EXPECT_EQ(seat(1).ten_after, 25000 - 2300);
  EXPECT_EQ(seat(3).ten_after, 24000);
  EXPECT_EQ(seat(2).ten_after, 25000 + 2300 + 1000);
  EXPECT_EQ(rk3()->riti_sticks, 1);
  kyoku_next();
  riti_clear();
  EXPECT_EQ(sum_points(), before);
}

TEST_F(Seisan, ExhaustiveDrawNotenPayments) {
  struct {
    int mode;
    std::array<bool, 4> ready;
    std::array<int32_t, 4> change;
    // 1 means the dealer, seat 0 here, was ready and 2 that it was not; 3, tested below, overrides
    // both when a seat is left without points.
    int result;
  } cases[] = {
      {2, {false, false, false, false}, {0, 0, 0, 0}, 2},
      {2, {true, false, false, false}, {3000, -1000, -1000, -1000}, 1},
      {2, {false, true, true, false}, {-1500, 1500, 1500, -1500}, 2},
      {2, {true, true, false, true}, {1000, 1000, -3000, 1000}, 1},
      {2, {true, true, true, true}, {0, 0, 0, 0}, 1},
      {1, {false, false}, {0, 0}, 2},
      {1, {false, true}, {-1000, 1000}, 2},
      {1, {true, false}, {1000, -1000}, 1},
      {1, {true, true}, {0, 0}, 1},
  };
  for (const auto& c : cases) {
    open(c.mode);
    for (int i = 0; i < rk3()->seats; ++i) set_hand(i, c.ready[i] ? kReady : kNoten);
    ryu_set();
    std::array<int32_t, 4> got{};
    for (int i = 0; i < rk3()->seats; ++i) {
      got[i] = seat(i).ten_after - 25000;
      EXPECT_EQ(seat(i).ryu_tenpai, c.ready[i]);
      EXPECT_EQ(seat(i).ten_after_ryu, seat(i).ten_after);
    }
    EXPECT_EQ(got, c.change);
    EXPECT_EQ(rk3()->ryu_result, c.result);
  }
}

TEST_F(Seisan, ExhaustiveDrawWithASeatAtZeroEndsTheMatch) {
  open(2, 0);
  for (int i = 0; i < 4; ++i) set_hand(i, i == 0 ? kReady : kNoten);
  seat(3).ten = 1000;
  ryu_set();
  EXPECT_EQ(seat(3).ten_after, 0);
  // The dealer was ready, which would otherwise give 1 and another honba; seat 3 landing on
  // exactly 0 is enough for 3.
  EXPECT_EQ(rk3()->ryu_result, 3);
  ryu_end();
  EXPECT_EQ(seat(3).ten, 0);
  EXPECT_EQ(rk3()->honba, 0);
}

TEST_F(Seisan, RotationAndHonba) {
  open(2, 0);
  rk3()->honba = 2;
  win(0, 1000, 2, 0);  // the dealer wins: stays, one more honba
  kyoku_next();
  EXPECT_EQ(rk3()->oya, 0);
  EXPECT_EQ(rk3()->honba, 3);
  EXPECT_EQ(rk3()->hands_played, 1);
  for (int n = 0; n < 4; ++n) {  // four non-dealer wins end the east round
    kyoku_init();
    // The seat after the dealer wins, so the deal passes on each time: 1, 2, 3, then back to 0,
    // which raises bakaze.
    int w = (rk3()->oya + 1) % 4;
    win(w, 1000, rk3()->honba, 0);
    kyoku_next();
    EXPECT_EQ(rk3()->honba, 0);
  }
  EXPECT_EQ(rk3()->bakaze, 1);
  EXPECT_EQ(rk3()->oya, 0);
  EXPECT_EQ(rk3()->hands_played, 5);
  // Draws: honba only when the dealer was ready.
  rk3()->ryu_result = 1;
  ryu_end();
  EXPECT_EQ(rk3()->honba, 1);
  rk3()->ryu_result = 2;
  ryu_end();
  EXPECT_EQ(rk3()->honba, 1);
  EXPECT_EQ(rk3()->hands_played, 7);
  // Two seats: the second dealer change of the south round ends the match.
  open(1, 1);
  // Seat 1 is the last dealer of a two-seat round, so losing the deal wraps oya to 0 and takes
  // bakaze from 1 to 2.
  rk3()->bakaze = 1;
  win(0, 1000, 0, 0);
  kyoku_next();
  EXPECT_EQ(rk3()->bakaze, 2);
  EXPECT_EQ(rk3()->oya, 0);
}
