#include "rules/agari.h"

#include <gtest/gtest.h>

#include "hand_fixture.h"
#include "rules/hai_cnt.h"
#include "rules/ten.h"

using Readings = hand::table;
using hand::has_yaku;

TEST_F(Readings, SevenPairsOfCirclesAlsoReadAsRuns) {
  tehai("2233445566778p", "8p");
  ASSERT_EQ(agari_chk(k), 1);
  ASSERT_GE(kekka_num, 2);
  const agari_kekka& t = kekka_list[0];
  EXPECT_EQ(t.mentu_num, 7);
  EXPECT_EQ(hand::yaku_text(t), "19:2 14:1 30:6 44:1001");
  for (int i = 1; i < kekka_num; ++i) EXPECT_EQ(kekka_list[i].mentu_type[0], MENTU_SYUNTU) << i;
  // Every entry is scored and the yakuman reading is kept.
  ASSERT_EQ(agari_ten_best(k), 1);
  EXPECT_EQ(hand::yaku_text(k->kekka), "44:1001");
  EXPECT_EQ(kekka_list[0].ten, 0);  // the list itself carries no score
}

TEST_F(Readings, CompleteWithoutYakuIsNoWinWhateverTheDora) {
  tehai("123m456m789p99s46s", "5s");  // closed wait, no yaku on a discard
  dora("4s8p");
  EXPECT_EQ(mentu_agari_chk(k), 1);
  EXPECT_EQ(agari_chk(k), 0);
  EXPECT_EQ(kekka_num, 0);
  EXPECT_EQ(agari_ten_best(k), 0);
  EXPECT_EQ(k->kekka.yaku_num, 0);
  EXPECT_EQ(k->kekka.ten, 0);
}

TEST_F(Readings, IncompleteHandLeavesTheListAsItWas) {
  tehai("234m567m34p678s55s", "2p");
  ASSERT_EQ(agari_chk(k), 1);
  int before = kekka_num;
  tehai("234m567m34p678s55s", "9p");
  EXPECT_EQ(agari_chk(k), 0);
  EXPECT_EQ(kekka_num, before);
}

TEST_F(Readings, SixteenReadingsOfFourHonourTriplets) {
  tehai("1112223334445z", "5z");
  ASSERT_EQ(agari_chk(k), 1);
  EXPECT_EQ(kekka_num, 16);
  for (int i = 0; i < kekka_num; ++i) EXPECT_TRUE(has_yaku(kekka_list[i], YAKU_DAISUUSII)) << i;
}

TEST_F(Readings, SetsAreStoredMeldsFirstThenHandSetsThenThePair) {
  naki(NAKI_PON, "777z");
  tehai("234m456p99s78s", "9s");
  ASSERT_EQ(agari_chk(k), 1);
  const agari_kekka& e = kekka_list[0];
  ASSERT_EQ(e.mentu_num, 5);
  const uint8_t types[5] = {MENTU_PON, MENTU_SYUNTU, MENTU_SYUNTU, MENTU_SYUNTU, MENTU_TOITU};
  const int first[5] = {34, 2, 22, 16, 18};  // pon, characters, circles, bamboo runs, pair
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(e.mentu_type[i], types[i]) << i;
    EXPECT_EQ(pai_kind(e.mentu_pai[i][0]), first[i]) << i;
  }
  EXPECT_EQ(e.machi_ryanmen, 1);  // 78s waiting on 9s
}

TEST_F(Readings, WaitCountersCountEveryReadingOfTheWinningTile) {
  struct { const char *hand, *win; int kantyan, pentyan, tanki, syanpon, ryanmen; } cases[] = {
      {"123m456m789p11s46s", "5s", 1, 0, 0, 0, 0},
      {"123m456m789p11s12s", "3s", 0, 1, 0, 0, 0},
      {"123m456m789p11s89s", "7s", 0, 1, 0, 0, 0},
      {"123m456m789p11s23s", "1s", 0, 0, 1, 0, 1},  // the pair and the run end
      {"123m456m789p11s99s", "9s", 0, 0, 0, 1, 0},
      {"123m456m789p234s5s", "5s", 0, 0, 1, 0, 0},
      {"123m456m789p11s345s", "6s", 0, 0, 0, 0, 0},  // not complete: no entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hand);
    tehai(c.hand, c.win);
    k->riti = 1;  // a yaku in every reading
    if (!agari_chk(k)) {
      EXPECT_EQ(c.kantyan + c.pentyan + c.tanki + c.syanpon + c.ryanmen, 0);
      continue;
    }
    const agari_kekka& e = kekka_list[0];
    EXPECT_EQ(e.machi_kantyan, c.kantyan);
    EXPECT_EQ(e.machi_pentyan, c.pentyan);
    EXPECT_EQ(e.machi_tanki, c.tanki);
    EXPECT_EQ(e.machi_syanpon, c.syanpon);
    EXPECT_EQ(e.machi_ryanmen, c.ryanmen);
  }
}

TEST_F(Readings, OneTileCanBeReadSeveralWaysInOneDecomposition) {
  k->riti = 1;
  tehai("123m456m789p456s4s", "4s");  // 4s: pair (tanki) and the low end of 456s
  ASSERT_EQ(agari_chk(k), 1);
  EXPECT_EQ(kekka_list[0].machi_tanki, 1);
  EXPECT_EQ(kekka_list[0].machi_ryanmen, 1);
}

TEST_F(Readings, KokusiOnThePairTileIsThirteenSided) {
  tehai("19m19s19p1234567z", "7z");
  ASSERT_EQ(agari_chk(k), 1);
  EXPECT_EQ(hand::yaku_text(kekka_list[0]), "38:1002");
  EXPECT_EQ(kekka_list[0].mentu_num, 0);
  k->hand_changed = 1;
  ASSERT_EQ(agari_chk(k), 1);
  EXPECT_EQ(hand::yaku_text(kekka_list[0]), "37:1001");
  tehai("19m19s19p1234566z", "7z");  // waited on the 13th kind: single yakuman
  k->hand_changed = 0;
  ASSERT_EQ(agari_chk(k), 1);
  EXPECT_EQ(hand::yaku_text(kekka_list[0]), "37:1001");
}

TEST_F(Readings, FourMeldsAndAPairMakeOneReading) {
  naki(NAKI_PON, "222m");
  naki(NAKI_CHI, "345p");
  naki(NAKI_MINKAN, "6666s");
  naki(NAKI_PON, "888p");
  tehai("5m", "5m");
  ASSERT_EQ(agari_chk(k), 1);
  EXPECT_EQ(kekka_num, 1);
  EXPECT_EQ(kekka_list[0].mentu_num, 5);
  EXPECT_EQ(hand::yaku_text(kekka_list[0]), "14:1");
}

TEST_F(Readings, DoraCountsKansWholeAndUraOnlyInRiichi) {
  naki(NAKI_ANKAN, "5555p");
  tehai("234m678s99m45p", "3p");
  dora("4p", "8m");  // dora 5p, ura-dora 9m
  EXPECT_EQ(dora_cnt_get(k, 0), 5);  // four in the kan, one in 45p
  EXPECT_EQ(dora_cnt_get(k, 1), 0);
  k->riti = 1;
  EXPECT_EQ(dora_cnt_get(k, 1), 2);
  sys.dora_num = 0;
  EXPECT_EQ(dora_cnt_get(k, 0), 0);  // nothing shown
  sys.dora_num = 2;
  sys.yama[128].hai = pai_make(PAI_PEI, 0);  // second indicator north: east is dora
  EXPECT_EQ(dora_cnt_get(k, 0), 5);
  EXPECT_EQ(dora_cnt_get(k, 1), 2);  // the empty second ura cell counts nothing
}

// The dora are counted once per build for all its readings: a later build,
// or a reading made outside a build, counts the indicators shown then.
TEST_F(Readings, EveryReadingCountsTheDoraShownWhenItIsMade) {
  tehai("234m678s88m345p33p", "3p");  // all simples
  dora("4p");                            // dora 5p: one
  ASSERT_EQ(agari_chk(k), 1);
  for (int i = 0; i < kekka_num; ++i) EXPECT_EQ(kekka_list[i].dora, 1) << i;
  dora("2p");  // dora 3p: all four
  ASSERT_EQ(agari_chk(k), 1);
  for (int i = 0; i < kekka_num; ++i) EXPECT_EQ(kekka_list[i].dora, 4) << i;
  dora("7m");  // dora 8m: two
  kekka_num = 0;
  ASSERT_GE(mentu_kekka(k), 1);
  EXPECT_EQ(kekka_list[0].dora, 2);
}

TEST_F(Readings, ComputerCopyHoldsTheUnscoredList) {
  tehai("1112223334445z", "5z");
  EXPECT_EQ(agari_kekka_cpu(k), 16);
  EXPECT_EQ(kekka_cpu[15].mentu_num, 5);
  EXPECT_EQ(kekka_cpu[15].ten, 0);
}

TEST_F(Readings, YakuTestsOnSingleReadings) {
  struct { const char *melds, *hand, *win; int yaku, value; bool want; } cases[] = {
      {"chi:123m", "123p123s99m78s", "9s", YAKU_SANSYOKU, 1, true},     // a chi run: 1
      {"chi:789s", "123s456s11z99p", "9p", YAKU_ITTU, 1, true},
      {"", "123s456s789s11z99p", "9p", YAKU_ITTU, 2, true},
      {"pon:999m", "123p789p11z78s", "9s", YAKU_TYANTA, 1, true},
      {"", "123p789p999m11s99s", "9s", YAKU_JUNTYAN, 3, true},
      {"chi:123m", "789p999m1s789s", "1s", YAKU_JUNTYAN, 2, true},
      {"pon:555z pon:666z", "777z123m4m", "4m", YAKU_DAISANGEN, 1001, true},
      {"pon:555z pon:666z", "7z123m456m", "7z", YAKU_SYOUSANGEN, 2, true},
      {"pon:111z pon:222z", "333z4z567m", "4z", YAKU_SYOUSUUSII, 1001, true},
      {"", "22334466688s666z", "6z", YAKU_RYUUIISOU, 1001, true},
      {"pon:999p pon:111s", "111m999m9s", "9s", YAKU_TINROUTOU, 1001, true},
      {"ankan:1111m ankan:2222p minkan:3333s", "789m5s", "5s", YAKU_SANKANTU, 2, true},
      {"ankan:1111m ankan:2222p minkan:3333s kakan:4444z", "5s", "5s", YAKU_SUUKANTU, 1001, true},
      {"pon:333m", "333p333s456m7z", "7z", YAKU_SANSYOKU_DOUKOU, 2, true},
      {"", "112233m445566p7z", "7z", YAKU_RYANPEIKOU, 3, true},
      {"pon:777z", "112233m456p7s", "7s", YAKU_IIPEIKOU, 1, false},   // never open
      {"", "234m567m23p678s11z", "1p", YAKU_PINFU, 1, false},          // pair of the round wind
      {"", "234m567m23p678s33z", "1p", YAKU_PINFU, 1, true},
      {"chi:234m", "567m33m678p44s", "4s", YAKU_TANYAO, 1, true},      // open tanyao counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.melds) + " " + c.hand);
    TearDown();
    SetUp();
    std::string melds = c.melds;
    for (size_t at = 0; at < melds.size();) {
      size_t end = melds.find(' ', at);
      std::string m = melds.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? melds.size() : end + 1;
      std::string t = m.substr(0, m.find(':'));
      naki(t == "ankan" ? NAKI_ANKAN : t == "chi" ? NAKI_CHI : t == "pon" ? NAKI_PON : t == "minkan" ? NAKI_MINKAN : NAKI_KAKAN,
           m.substr(m.find(':') + 1).c_str());
    }
    tehai(c.hand, c.win);
    k->rinsyan = 1;  // a yaku for every reading, so each one is kept
    bool found = false;
    if (agari_chk(k))
      for (int i = 0; i < kekka_num; ++i)
        for (int y = 0; y < kekka_list[i].yaku_num; ++y)
          found = found || (kekka_list[i].yaku[y].id == c.yaku && kekka_list[i].yaku[y].value == c.value);
    EXPECT_EQ(found, c.want);
  }
}
