/*
 * Checks the scoring of a waiting hand, where each trial tile goes into the empty slot behind the
 * concealed tiles. machi_ten scores the hand as it stands, while tenpai_ten_chk repeats the trial
 * with a forced riichi and records the results per slot and for the whole hand. Both must leave
 * the hand and its flags as they found them.
 */
#include "rules/machi.h"

#include <gtest/gtest.h>

#include "hand_fixture.h"
#include "rules/ten.h"

using Waits = hand::table;

TEST_F(Waits, MachiTenKeepsTheFirstWinningKindAndRestoresTheSlot) {
  tehai("234m567m34p678s55s");
  EXPECT_EQ(machi_ten(k, 13), 1);
  EXPECT_EQ(k->tehai[13], 0);
  // The two yaku are worth one han each, and 2 han at 30 fu pays a non-dealer 2000.
  EXPECT_EQ(hand::yaku_text(k->kekka), "13:1 14:1");  // 2p, tried before 5p
  EXPECT_EQ(pai_kind(k->kekka.mentu_pai[2][0]), 20);
  EXPECT_EQ(k->kekka.ten, 2000);
}

TEST_F(Waits, NoYakuOnAnyTileButRiichiWouldGiveOne) {
  tehai("123m456m789p99s46s");
  EXPECT_EQ(machi_ten(k, 13), 0);
  EXPECT_EQ(k->kekka.yaku_num, 0);
  EXPECT_EQ(k->kekka.ten, 0);
  tenpai_ten_chk(k);
  EXPECT_EQ(k->machi_sum[0], 1);
  EXPECT_EQ(k->machi_sum[1], 0);
  EXPECT_EQ(k->machi_sum[2], 0);
  // The trial's riichi, ippatsu and self-draw are taken back.
  EXPECT_EQ(k->riti, 0);
  EXPECT_EQ(k->ippatsu, 0);
  EXPECT_EQ(k->tumo, 0);
  // Still the value from SetUp.
  EXPECT_EQ(k->sute_num, 5);
  EXPECT_EQ(k->riti_sute_num, 0);
}

TEST_F(Waits, LowestAndHighestClassOverTheWaits) {
  tehai("123m123s23p567p99m");  // 4p: 4 han 20 fu; 1p adds sanshoku: haneman
  tenpai_ten_chk(k);
  EXPECT_EQ(k->riti_hai[13], 1);
  // Class 0 lies below mangan. The 1p wait reaches 4 + 2 = 6 han, which is class 2, and
  // machi_sum[1] and [2] repeat this lowest and highest class.
  EXPECT_EQ(k->rank_lo[13], 0);
  EXPECT_EQ(k->rank_hi[13], 2);
  EXPECT_EQ(k->machi_sum[0], 1);
  EXPECT_EQ(k->machi_sum[1], 0);
  EXPECT_EQ(k->machi_sum[2], 2);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(k->rank_lo[i], -1) << i;
}

TEST_F(Waits, OpenHandGainsNothingFromTheForcedRiichi) {
  naki(NAKI_CHI, "123m");
  tehai("456m789p99s46s");
  tenpai_ten_chk(k);
  EXPECT_EQ(k->machi_sum[0], 0);
  // With one meld the hand holds ten concealed tiles, so the trial slot is 10 instead of 13.
  EXPECT_EQ(k->riti_hai[10], 0);
}

TEST_F(Waits, BelowOneThousandPointsNoTrials) {
  tehai("123m123s23p567p99m");
  k->ten = 999;
  // The preset shows that the refusal returns before any rank is written.
  k->rank_lo[13] = k->rank_hi[13] = -1;
  EXPECT_EQ(machi_ten_riti(k, 13), 0);
  EXPECT_EQ(k->rank_lo[13], -1);
  tenpai_ten_chk(k);
  EXPECT_EQ(k->machi_sum[0], 0);
  k->ten = 1000;
  tenpai_ten_chk(k);
  EXPECT_EQ(k->machi_sum[0], 1);
}
