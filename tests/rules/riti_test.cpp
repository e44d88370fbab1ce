#include "rules/riti.h"

#include <gtest/gtest.h>

#include "table_hands.h"
#include "rules/naki.h"

namespace {

class Riti : public HandTable {};

// A ready closed hand with its drawn tile: 123m 456p 789s 11z 23s + 9m.
constexpr const char* kReady = "123m 456p 789s 11z 23s 9m";

}  // namespace

TEST_F(Riti, DeclarationNeedsPointsWallClosedHandAndAReadyHand) {
  struct {
    int32_t ten;
    bool riti, ban, last_tile;
    int meld;  // 0 none, 1 concealed kan, 3 pon
    const char* hand;
    int want;
  } cases[] = {
      {1000, false, false, false, 0, kReady, 1},
      {999, false, false, false, 0, kReady, 0},
      {1000, true, false, false, 0, kReady, 0},
      {1000, false, true, false, 0, kReady, 0},
      {1000, false, false, true, 0, kReady, 0},
      {1000, false, false, false, NAKI_PON, "456p 789s 11z 23s 9m", 0},
      {1000, false, false, false, NAKI_ANKAN, "456p 789s 11z 23s 9m", 1},
      {25000, false, false, false, 0, "159m 456p 789s 11z 24s 5z", 0},
  };
  for (const auto& c : cases) {
    open(2, 0, c.ten);
    set_hand(0, c.hand);
    seki_rec& k = seat(0);
    k.riti = c.riti;
    k.bans[BAN_RITI] = c.ban;
    if (c.last_tile) rk3()->drawn = rk3()->drawable;
    if (c.meld) {
      pai a = tile(1), b = tile(1), d = tile(1), e = tile(1);
      add_meld(0, {uint8_t(c.meld), 0, uint8_t(c.meld == NAKI_PON ? 3 : 4), 0,
                   {a, b, d, pai(c.meld == NAKI_PON ? 0 : e)}});
    }
    EXPECT_EQ(riti_chk(&k), c.want) << c.ten << " " << c.hand << " meld " << c.meld;
  }
}

TEST_F(Riti, DiscardFlagsMarkTheTilesThatKeepTheHandReady) {
  open(2);
  set_hand(0, kReady);
  EXPECT_EQ(riti_hai_chk(&seat(0)), 1);  // only the loose 9m
  EXPECT_EQ(seat(0).riti_hai[13], 1);
  pai before[HAND_SLOTS];
  std::memcpy(before, seat(0).tehai, sizeof before);
  riti_hai_chk(&seat(0));
  EXPECT_EQ(std::memcmp(before, seat(0).tehai, sizeof before), 0);
  // A complete hand less any one tile waits on that tile.
  open(2);
  set_hand(0, "123m 456p 789s 11z 234s");
  EXPECT_EQ(riti_hai_chk(&seat(0)), 14);
}

TEST_F(Riti, ConcealedKanInRiichiOnlyWhenTheWaitsStay) {
  struct {
    const char* hand;  // 13 tiles in riichi plus the drawn tile last
    int want;
  } cases[] = {
      {"3334m 456p 789s 111z 3m", 0},  // waits 2m 4m 5m would become 4m alone
      {"234m 456p 789s 1z 666z 6z", 1},  // triplet apart from the wait
      {"123m 456p 789s 5p 111z 1z", 1},  // the wait on 5p stays
      {"111m 23m 456p 789s 55p 1m", 0},  // the 1m-5p double-pair wait would go
  };
  for (const auto& c : cases) {
    open(2);
    set_hand(0, c.hand);
    seat(0).riti = 1;
    EXPECT_EQ(ankan_chk(&seat(0)), c.want) << c.hand;
    EXPECT_EQ(seat(0).opt_num, c.want) << c.hand;
  }
}

TEST_F(Riti, ClearTakesTheSticksAndKeepsTheFlags) {
  open(2);
  rk3()->riti_sticks = 3;
  for (int i = 0; i < 4; ++i) {
    seat(i).own_sticks = 1;
    seat(i).riti = 1;
  }
  riti_clear();
  EXPECT_EQ(rk3()->riti_sticks, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seat(i).own_sticks, 0);
    EXPECT_EQ(seat(i).riti, 1);
  }
}
