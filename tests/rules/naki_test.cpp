/*
 * Checks which calls a seat is offered and what making one changes. The tests lay out hands with
 * set_hand and a discard with push_kawa; the check functions then look at the latest river entry,
 * or at the drawn tile for a seat's own kans, and put what they find into the seat's option list.
 * naki_set carries out one such option, and naki_opt_all gathers the offers of the whole table
 * into one list.
 */
#include "rules/naki.h"

#include <gtest/gtest.h>

#include "table_hands.h"
#include "rules/riti.h"

namespace {

class Naki : public HandTable {};

// Kinds of the run of each chi option, as "lo-mid-hi".
std::vector<std::string> chi_runs(const seki_rec& k) {
  std::vector<std::string> v;
  for (int i = 0; i < k.opt_num; ++i) {
    const naki_opt& o = k.opt[i];
    EXPECT_EQ(o.type, NAKI_CHI);
    v.push_back(std::to_string(pai_kind(o.hai[0])) + "-" + std::to_string(pai_kind(o.hai[1])) + "-" +
                std::to_string(pai_kind(o.hai[2])));
  }
  return v;
}

}  // namespace

// Runs are listed with the discard as lowest tile first, then as middle, then as highest: 7m
// beside 5689m gives 7-8-9, 6-7-8, 5-6-7. Kinds are consecutive across suits (9m is 9, 1s is 10),
// so the mixed-suit cases catch a check that only compares numbers.
TEST_F(Naki, ChiPositionsFollowTheRunTable) {
  struct {
    const char* hand;
    const char* discard;
    std::vector<std::string> runs;
  } cases[] = {
      {"23m 456p 789s 1122z", "1m", {"1-2-3"}},
      {"679m 456p 789s 112z", "8m", {"7-8-9", "6-7-8"}},
      {"4568m 56p 789s 112z", "7m", {"6-7-8", "5-6-7"}},
      {"5689m 56p 789s 11z", "7m", {"7-8-9", "6-7-8", "5-6-7"}},
      {"78m 12s 456p 789p 1z", "9m", {"7-8-9"}},  // never 9m-1s-2s
      {"89m 23s 456p 789p 1z", "1s", {"10-11-12"}},
      {"11z 23z 456p 789p 55s", "1z", {}},  // honours never
      {"13m 456p 789p 1122z", "2m", {"1-2-3"}},
  };
  for (const auto& c : cases) {
    open(2);
    set_hand(1, c.hand);
    push_kawa(0, tile(c.discard));
    tiichk(&seat(1));
    EXPECT_EQ(chi_runs(seat(1)), c.runs) << c.hand << " + " << c.discard;
  }
}

TEST_F(Naki, ChiOnlyForTheNextSeatAndItsTiles) {
  // Four seats, seat 1 discarded: only seat 2 (wind after seat 1's) may chi.
  open(2, 0);
  // Identical hands leave the seating as the only reason for a different answer.
  for (int i = 0; i < 4; ++i) set_hand(i, "23m 456p 789s 1122z");
  push_kawa(1, tile("1m"));
  EXPECT_EQ(tiichk(&seat(0)), 0);
  EXPECT_EQ(tiichk(&seat(3)), 0);
  ASSERT_EQ(tiichk(&seat(2)), 1);
  const naki_opt& o = seat(2).opt[0];
  EXPECT_EQ(o.from, 1);
  EXPECT_EQ(o.count, 3);
  EXPECT_EQ(o.key, rk3()->kawa[0].hai);
  // The run is stored in ascending order, so the called 1m comes first here and the two tiles from
  // the hand follow it.
  EXPECT_EQ(o.hai[0], rk3()->kawa[0].hai);
  EXPECT_EQ(o.hai[1], seat(2).tehai[0]);
  EXPECT_EQ(o.hai[2], seat(2).tehai[1]);
  EXPECT_EQ(o.hai[3], 0);
  // Two seats: the other seat always.
  open(1, 1);
  set_hand(0, "23m 456p 789s 1122z");
  push_kawa(1, tile("1m"));
  EXPECT_EQ(tiichk(&seat(0)), 1);
}

TEST_F(Naki, LastDiscardRefusesChiAndPonButNotOpenKan) {
  open(2);
  set_hand(1, "23m 555p 789s 1122z");
  push_kawa(0, tile("5p"));
  EXPECT_EQ(pon_opt(&seat(1)), 1);
  // With every drawable tile drawn, the discard on the table is the last one.
  rk3()->drawn = rk3()->drawable;
  EXPECT_EQ(pon_opt(&seat(1)), 0);
  // A refused check also empties the list, which still held the pon found above.
  EXPECT_EQ(seat(1).opt_num, 0);
  ASSERT_EQ(minkan_chk(&seat(1)), 1);
  const naki_opt& o = seat(1).opt[0];
  EXPECT_EQ(o.type, NAKI_MINKAN);
  EXPECT_EQ(o.count, 4);
  // The three tiles from the hand come first and the called tile last.
  EXPECT_EQ(o.hai[0], seat(1).tehai[2]);
  EXPECT_EQ(o.hai[3], rk3()->kawa[0].hai);
  // The hand holds 23m, so only the exhausted wall refuses this chi.
  push_kawa(0, tile("1m"));
  EXPECT_EQ(tiichk(&seat(1)), 0);
}

TEST_F(Naki, OwnOrTakenDiscardsOfferNothing) {
  open(2);
  set_hand(1, "23m 555p 789s 1122z");
  push_kawa(1, tile("5p"));
  EXPECT_EQ(pon_opt(&seat(1)), 0);
  EXPECT_EQ(minkan_chk(&seat(1)), 0);
  push_kawa(0, tile("5p"), KAWA_PON);
  EXPECT_EQ(pon_opt(&seat(1)), 0);
  // Entry 1 is seat 0's 5p from just above. Once it no longer counts as taken it can be called,
  // even as a riichi discard.
  rk3()->kawa[1].status = KAWA_RITI;
  EXPECT_EQ(pon_opt(&seat(1)), 1);
  seat(1).bans[BAN_NAKI] = 1;
  EXPECT_EQ(pon_opt(&seat(1)), 0);
}

TEST_F(Naki, KansOnTheLastDrawAndAddedKanOnlyWithTheDrawnTile) {
  open(2);
  set_hand(0, "1111m 23m 456p 789s 1z 1z");  // 14 tiles, four 1m
  rk3()->drawn = rk3()->drawable;
  ASSERT_EQ(ankan_chk(&seat(0)), 1);
  EXPECT_EQ(seat(0).opt[0].type, NAKI_ANKAN);
  // No tile is called for a concealed kan, so the key stays 0.
  EXPECT_EQ(seat(0).opt[0].key, 0);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(seat(0).opt[0].hai[n], seat(0).tehai[n]);

  // A pon of 5p: the fourth 5p held from earlier is no added kan; drawn, it is.
  open(2);
  naki_opt pon{NAKI_PON, 1, 3, tile("5p"), {0, tile("5p"), tile("5p"), 0}};
  // The called tile is both the key and the first tile of the meld.
  pon.hai[0] = pon.key;
  add_meld(0, pon);
  set_hand(0, "5p 23m 456p 789s 11z");  // 11 tiles, drawn slot 10 is 1z
  EXPECT_EQ(ankan_chk(&seat(0)), 0);
  set_hand(0, "23m 456p 789s 11z 5p");
  rk3()->drawn = rk3()->drawable;
  ASSERT_EQ(ankan_chk(&seat(0)), 1);
  const naki_opt& o = seat(0).opt[0];
  EXPECT_EQ(o.type, NAKI_KAKAN);
  EXPECT_EQ(o.from, 0);
  // The drawn tile is the key and also the fourth tile, behind the three of the pon.
  EXPECT_EQ(o.key, seat(0).tehai[10]);
  EXPECT_EQ(o.hai[3], seat(0).tehai[10]);
  EXPECT_EQ(o.hai[0], pon.hai[0]);
}

TEST_F(Naki, NoKanOnceTheReplacementTilesAreGone) {
  open(2);
  set_hand(0, "1111m 23m 456p 789s 11z");
  set_hand(1, "23m 555p 789s 1122z");
  push_kawa(0, tile("5p"));
  // Each kan needs a replacement tile, so taking all four cells blocks both kinds below; the pon
  // needs none and is still offered.
  for (int n = 0; n < 4; ++n) rk3()->yama[rinsyan_cell(n)].state = YAMA_TAKEN;
  EXPECT_EQ(ankan_chk(&seat(0)), 0);
  EXPECT_EQ(minkan_chk(&seat(1)), 0);
  EXPECT_EQ(pon_opt(&seat(1)), 1);
}

TEST_F(Naki, RiichiSeatGetsOnlyConcealedKans) {
  open(2);
  set_hand(1, "555p 234m 789s 11z 66z");  // waits on 1z and 6z
  seat(1).riti = 1;
  push_kawa(0, tile("5p"));
  EXPECT_EQ(pon_opt(&seat(1)), 0);
  EXPECT_EQ(minkan_chk(&seat(1)), 0);
  // 23m in the hand would make a run with this tile, so the refusal comes from the riichi.
  push_kawa(0, tile("1m"));
  EXPECT_EQ(tiichk(&seat(1)), 0);
  // The fourth 5p drawn: a triplet apart from the wait keeps the waits.
  set_hand(1, "555p 234m 789s 11z 66z 5p");
  ASSERT_EQ(ankan_chk(&seat(1)), 1);
  EXPECT_EQ(seat(1).opt[0].type, NAKI_ANKAN);
}

TEST_F(Naki, FuritenCoversTheSeatsOwnDiscardsTakenOrNot) {
  open(2);
  // The 666z triplet supplies a yaku, so a refused ron below cannot be for want of one.
  set_hand(1, "45m 456p 789s 11z 666z");  // waits on 3m and 6m
  push_kawa(0, tile("3m"));
  EXPECT_EQ(ron_chk(&seat(1)), 1);
  // Seat 1 threw a 6m before and seat 0 called it: still furiten.
  open(2);
  set_hand(1, "45m 456p 789s 11z 666z");
  // One own discard among the waits bars ron on all of them: the 6m blocks the win on 3m.
  push_kawa(1, tile("6m"), KAWA_PON);
  push_kawa(0, tile("3m"));
  EXPECT_EQ(ron_chk(&seat(1)), 0);
  EXPECT_EQ(hand_len(seat(1)), 13);  // the trial tiles are taken out again
}

TEST_F(Naki, RonPassInRiichiBarsRonAfterTheNextDrawOrDiscard) {
  open(2);
  set_hand(1, "45m 456p 789s 11z 666z");
  seat(1).riti = 1;
  seat(1).ron_pass = 1;  // passed a ron on this same discard
  // A value of 1 does not bar ron yet; only the 2 set by the next discard does.
  push_kawa(0, tile("3m"));
  EXPECT_EQ(ron_chk(&seat(1)), 1);
  set_hand(0, "19m 19p 19s 1234567z");
  sute_set(&seat(0), seat(0).tehai[0], 0);  // any discard turns 1 into 2
  EXPECT_EQ(seat(1).ron_pass, 2);
  sute_set(&seat(0), seat(0).tehai[1], 0);
  // The thrown tile is replaced by the other wait, so the hand would win on it if the pass did not
  // bar it.
  rk3()->kawa[rk3()->kawa_num - 1].hai = tile("6m");
  EXPECT_EQ(ron_chk(&seat(1)), 0);
  // Clearing the mark alone brings the ron back, which shows that nothing else refused it.
  seat(1).ron_pass = 0;
  EXPECT_EQ(ron_chk(&seat(1)), 1);
  seat(1).ron_pass = 10;  // barred by a technique
  EXPECT_EQ(ron_chk(&seat(1)), 0);
}

// The list follows the seats from dealer 2 onward, not the strength of the calls, so the chi
// stands before the pon and the ron last. Seat 1 gets no entry for its own discard despite holding
// 33m, and seat 0 is not offered a chi with its 45m because it does not sit next after the
// discarder.
TEST_F(Naki, CollectorOrdersByPositionFromTheDealer) {
  open(2, 2);
  set_hand(0, "45m 456p 789s 11z 666z");  // ron on 3m
  set_hand(1, "33m 456p 789s 1122z");     // pon
  set_hand(2, "12m 456p 789s 1122z");     // chi (seat after the discarder)
  set_hand(3, "33m 456p 789s 1122z");     // pon
  push_kawa(1, tile("3m"));
  naki_opt_all();
  rk3_sys* s = rk3();
  EXPECT_EQ(s->opt_cursor, 0);
  ASSERT_EQ(s->opt_num, 3);
  int want_seat[] = {2, 3, 0}, want_flag[] = {NAKI_F_CHI, NAKI_F_PON, NAKI_F_RON};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->opt_seat[i], want_seat[i]);
    EXPECT_EQ(s->opt_pos[i], want_seat[i]);
    EXPECT_EQ(s->opt_flag[i], want_flag[i]);
  }
  // The entry behind the last offer is marked as the end of the list.
  EXPECT_EQ(s->opt_seat[3], NONE_SEAT);
}

TEST_F(Naki, CallKanoNeedsTheTeamSlot) {
  open(2);
  set_hand(1, "333m 45m 456p 7s 1122z");
  push_kawa(0, tile("3m"));
  uint32_t kouka_slot[64] = {};
  EXPECT_EQ(naki_kano_chk(&seat(1), kouka_slot), 0);
  EXPECT_EQ(naki_kano_chk(&seat(1), nullptr), 0);
  kouka_slot[KOUKA_SLOT_NAKI_KANO] = 1;
  // The result is a mask of all calls the hand allows: 45m for the chi, two of the 3m for the pon
  // and three for the open kan.
  EXPECT_EQ(naki_kano_chk(&seat(1), kouka_slot), NAKI_F_CHI | NAKI_F_PON | NAKI_F_MINKAN);
}

TEST_F(Naki, CallsMarkTheRiverMoveTheTurnAndClearFirstTurnFlags) {
  open(2);
  set_hand(2, "55p 123m 456m 789s 12z");
  push_kawa(0, tile("5p"), KAWA_RITI | KAWA_BRK);
  // Raised for every seat, because a call must end ippatsu for the whole table and not only for
  // the caller.
  for (int i = 0; i < 4; ++i) seat(i).ippatsu = 1;
  ASSERT_EQ(pon_opt(&seat(2)), 1);
  naki_set(&seat(2), &seat(2).opt[0]);
  rk3_sys* s = rk3();
  // The call changes the riichi discard to its taken form and keeps the separate KAWA_BRK bit.
  EXPECT_EQ(s->kawa[0].status, KAWA_RITI_PON | KAWA_BRK);
  EXPECT_EQ(s->kawa[0].naki_seat, 2);
  // Seat 2 calls from seat 0, so the turn skips seat 1.
  EXPECT_EQ(s->turn, 2);
  EXPECT_EQ(s->naki_made, 1);
  EXPECT_EQ(seat(2).naki_num, 1);
  // Two tiles leave the 13; the called one goes straight into the meld.
  EXPECT_EQ(hand_len(seat(2)), 11);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seat(i).ippatsu, 0);
    EXPECT_EQ(seat(i).writi_ok, 0);
    EXPECT_EQ(seat(i).first_turn, 0);
  }
}

TEST_F(Naki, ConcealedKanKeepsTurnSelfDrawAndRiver) {
  open(2);
  set_hand(1, "1111m 23m 456p 789s 11z");
  seat(1).tumo = 1;
  rk3()->turn = 1;
  push_kawa(0, tile("9p"));
  ASSERT_EQ(ankan_chk(&seat(1)), 1);
  naki_set(&seat(1), &seat(1).opt[0]);
  EXPECT_EQ(rk3()->turn, 1);
  EXPECT_EQ(seat(1).tumo, 1);
  EXPECT_EQ(rk3()->kawa[0].status, KAWA_SUTE);
  EXPECT_EQ(rk3()->naki_made, 0);
  // Unlike the pon above, a concealed kan leaves the other seats their chance of a double riichi;
  // only the seat's own first turn ends.
  EXPECT_EQ(seat(0).writi_ok, 1);
  EXPECT_EQ(seat(1).first_turn, 0);
  EXPECT_EQ(hand_len(seat(1)), 10);
  // An added kan with no pon to extend changes nothing.
  naki_opt bad{NAKI_KAKAN, 1, 4, tile("5s"), {0, 0, 0, 0}};
  std::vector<uint8_t> before = snapshot();
  naki_set(&seat(1), &bad);
  EXPECT_EQ(snapshot(), before);
}
