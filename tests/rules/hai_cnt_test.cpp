#include "rules/hai_cnt.h"

#include <gtest/gtest.h>

#include "hand_fixture.h"

using Shapes = hand::table;

TEST_F(Shapes, ReadyAndCompleteFlagsOfTheThreeShapes) {
  struct {
    const char* tiles;
    int kokusi_t, titoi_t, mentu_t, kokusi_a, titoi_a, mentu_a;
  } cases[] = {
      {"11123455678999m", 0, 0, 1, 0, 0, 1},                    // nine gates plus one: complete
      {"1112345678999m", 0, 0, 1, 0, 0, 0},                     // 13 tiles, waits on nine kinds
      {"19m19s19p1234567z", 1, 0, 0, 0, 0, 0},         // thirteen orphans, 13-sided wait
      {"19m19s19p12345677z", 1, 0, 0, 1, 0, 0},        // thirteen orphans complete
      {"19m19s19p12345666z", 1, 0, 0, 0, 0, 0},        // 11 singles and a triplet: one discard away
      {"19m19s19p1234556z", 1, 0, 0, 0, 0, 0},                 // 11 singles and a pair wait on the 13th
      {"5m19m19s19p123456z", 0, 0, 0, 0, 0, 0},                // a simple among 12 singles: not ready
      {"113355m2277p44s1z", 0, 1, 0, 0, 0, 0},         // six pairs and a single
      {"113355m2277p44s11z", 0, 1, 0, 0, 1, 0},        // seven pairs
      {"111133m2277p44s11z", 0, 0, 0, 0, 0, 0},        // a kind held four times is not two pairs
      {"1111m234567p789s", 0, 0, 0, 0, 0, 0},          // waits only on its own fifth 1m
      {"123456m234p5677s", 0, 0, 1, 0, 0, 0},          // 14 tiles, ready after a discard
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tiles);
    tehai(c.tiles);
    EXPECT_EQ(kokusi_tenpai_chk(k), c.kokusi_t);
    EXPECT_EQ(titoi_tenpai_chk(k), c.titoi_t);
    EXPECT_EQ(mentu_tenpai_chk(k), c.mentu_t);
    EXPECT_EQ(kokusi_agari_chk(k), c.kokusi_a);
    EXPECT_EQ(titoi_agari_chk(k), c.titoi_a);
    EXPECT_EQ(mentu_agari_chk(k), c.mentu_a);
    EXPECT_EQ(tenpai_chk(k), c.kokusi_t | c.titoi_t | c.mentu_t);
  }
}

TEST_F(Shapes, NineGatesWaitsAndRestoresTheHand) {
  tehai("1112345678999m");
  pai before[16];
  std::memcpy(before, k->tehai, sizeof before);
  EXPECT_EQ(mentu_machi_chk(k->tehai, k), 1);
  EXPECT_EQ(0, std::memcmp(before, k->tehai, sizeof before));
  tehai("1112345678999m", "5m");
  std::memcpy(before, k->tehai, sizeof before);
  EXPECT_EQ(mentu_sute_chk(k->tehai, k), 1);
  EXPECT_EQ(0, std::memcmp(before, k->tehai, sizeof before));
  tehai("1357m2468p1357s1z");
  std::memcpy(before, k->tehai, sizeof before);
  EXPECT_EQ(mentu_machi_chk(k->tehai, k), 0);
  EXPECT_EQ(0, std::memcmp(before, k->tehai, sizeof before));
}

TEST_F(Shapes, MeldsCountTowardsCopiesAndSets) {
  for (int i = 0; i < 4; ++i) naki(NAKI_PON, i < 3 ? (i == 0 ? "111m" : i == 1 ? "222p" : "333s") : "444z");
  tehai("5p");
  EXPECT_EQ(mentu_tenpai_chk(k), 1);  // one tile beside four melds waits on its pair
  tehai("5p", "5p");
  EXPECT_EQ(mentu_agari_chk(k), 1);
  tehai("2p", "2p");  // with the pon that makes five 2p
  EXPECT_EQ(mentu_agari_chk(k), 0);
  EXPECT_EQ(mentu_tenpai_chk(k), 0);
}

TEST_F(Shapes, FifthCopyOverHandAndMeldsIsNeitherReadyNorComplete) {
  naki(NAKI_PON, "555p");
  tehai("55p123m456m789s", "1s");
  EXPECT_EQ(mentu_agari_chk(k), 0);
  EXPECT_EQ(mentu_tenpai_chk(k), 0);
}

TEST_F(Shapes, WaitOnTheOwnFourthCopyIsNotReady) {
  naki(NAKI_PON, "777s");
  tehai("7s123m456m789p");  // only a fifth 7s would complete it
  EXPECT_EQ(mentu_tenpai_chk(k), 0);
  EXPECT_EQ(tenpai_chk(k), 0);
}

TEST_F(Shapes, FourHonourTripletsGiveSixteenCombinations) {
  tehai("11122233344455z");
  pai rest[16] = {};
  for (int i = 0; i < 12; ++i) rest[i] = k->tehai[i];
  int n = nokori_mentu_kumi(rest, k, mentu_kumi_buf);
  ASSERT_EQ(n, 16);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(mentu_kumi_buf[i].num, 4) << i;
    for (int s = 0; s < 4; ++s) EXPECT_EQ(mentu_kumi_buf[i].type[s], KUMI_KOTU);
  }
  EXPECT_EQ(nokori_mentu_chk(rest, k), 1);
}

TEST_F(Shapes, EnumerationTakesTripletsThenRunsBySuit) {
  uint8_t cnt[HAI_CNT_SIZE] = {};
  for (int kind : hand::kinds("111234m789p456s")) ++cnt[kind];
  mentu_kumi buf[MENTU_KUMI_MAX];
  uint8_t kouho[4] = {1, 0, 0, 0};
  // Without the triplet the runs leave two 1m over; with it, 111 then the runs.
  ASSERT_EQ(mentu_kumi_all(cnt, buf, kouho), 1);
  EXPECT_EQ(buf[0].num, 4);
  EXPECT_EQ(buf[0].type[0], KUMI_KOTU);
  // runs appear characters, circles, bamboo
  EXPECT_EQ(buf[0].hai[1][0], 2);
  EXPECT_EQ(buf[0].hai[2][0], 25);
  EXPECT_EQ(buf[0].hai[3][0], 13);
  cnt[1] = 1;
  EXPECT_EQ(mentu_kumi_make(cnt, &buf[0], kouho), 0);  // a character left over fails
}

TEST_F(Shapes, HaiCntCountsMeldSlots) {
  naki(NAKI_MINKAN, "9999p");
  tehai("123m");
  hai_cnt_naki(k);
  EXPECT_EQ(hai_cnt_tbl[27], 4);
  EXPECT_EQ(hai_cnt_tbl[1], 1);
  EXPECT_EQ(hai_cnt_tbl[0], 0);
  hai_cnt(k);
  EXPECT_EQ(hai_cnt_tbl[27], 0);
}
