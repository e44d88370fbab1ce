// Parameter values, item bonuses, level prices and the record set-ups.
#include <cstdint>
#include <vector>

#include "para_fixture.h"
#include "techniques/btl_member.h"
#include "techniques/chr_rec.h"

namespace {

struct ValueCase {
  int kind, base, level, want;
};

TEST(ParaValue, Table) {
  const ValueCase cases[] = {
      {0, 20000, 3, 26000},   {0, 20000, 12, 52800},  // above level 10 the value grows by level / 10
      {1, 10, 12, 60},        {2, 4, 5, 26},          {4, 0, 10, 30},
      {5, 100, 2, 200},       {5, 400, 12, 999},      // kinds 5 and 6 stop at 999
      {6, 30, 4, 50},         {6, 990, 10, 999},      {7, 5, 3, 3},  // other kinds are the level
      {1, 99, 3, 25},         {3, 4, -1, 0},          // a growth row or level outside the table is bounded
      // Levels far past any cap saturate instead of overflowing.
      {0, 0, 1000000000, INT32_MAX}, {0, 20000, INT32_MAX, INT32_MAX}, {1, 10, 1000000000, INT32_MAX},
      {5, 400, 1000000000, 999},     {7, 0, INT32_MAX, INT32_MAX},
  };
  for (const ValueCase& c : cases)
    EXPECT_EQ(para_value(c.kind, c.base, c.level), c.want) << c.kind << " " << c.base << " " << c.level;
}

class ChrPara : public CharFixture {
 protected:
  chr_rec* rec = nullptr;
  void SetUp() override {
    CharFixture::SetUp();
    ParaImage img;
    const int base[7] = {20000, 4, 4, 4, 4, 100, 30};
    for (int p = 0; p < 7; ++p) img.chr_base(1, p, base[p]);
    ASSERT_TRUE(img.load());
    rec = chr_rec_get(1);
    rec->id = 1;
    for (int p = 0; p < 7; ++p) rec->para_lv[p] = 2;
  }
  void wear(std::vector<int> items) {
    rec->item_num = int(items.size());
    for (size_t j = 0; j < items.size() && j < 3; ++j) rec->item_id[j] = items[j];
  }
};

TEST_F(ChrPara, NoItemsKeepsRatesAndCopiesFormed) {
  chr_para_calc(rec);
  EXPECT_EQ(rec->value[PARA_TEN], 24000);
  EXPECT_EQ(rec->value[PARA_HAIPAI], 13);
  EXPECT_EQ(rec->value[PARA_SPMAX], 200);
  EXPECT_EQ(rec->value[PARA_CHARGE], 40);
  EXPECT_EQ(rec->value[VAL_COST_RATE], 100);
  EXPECT_EQ(rec->value[VAL_CLV_BONUS], 0);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(rec->formed[i], rec->value[i]);
    EXPECT_EQ(rec->factor[i], 100);
  }
}

TEST_F(ChrPara, BonusesComeBeforeMultipliers) {
  wear({25, 6, 7});  // SP +50, then x1.2, then x1.5, each truncated
  chr_para_calc(rec);
  EXPECT_EQ(rec->value[PARA_SPMAX], (200 + 50) * 120 / 100 * 150 / 100);
  EXPECT_EQ(rec->item_flag[25] + rec->item_flag[6] + rec->item_flag[7], 3);

  wear({23, 31, 20});  // points +20,000 then doubled; every luck +10
  chr_para_calc(rec);
  EXPECT_EQ(rec->value[PARA_TEN], (24000 + 20000) * 2);
  for (int p = PARA_HAIPAI; p <= PARA_TUMO; ++p) EXPECT_EQ(rec->value[p], 23);
  EXPECT_EQ(rec->item_flag[25], 0) << "flags of items no longer worn are cleared";

  wear({5, 27, 38});  // charge +50 then x1.1; SP costs x0.8
  chr_para_calc(rec);
  EXPECT_EQ(rec->value[PARA_CHARGE], 99);
  EXPECT_EQ(rec->value[VAL_COST_RATE], 80);
}

TEST_F(ChrPara, SpMaximumIsCappedAfterMultipliers) {
  rec->para_lv[PARA_SPMAX] = 10;  // 600
  wear({36, 7});                  // 1,100 x 1.5
  chr_para_calc(rec);
  EXPECT_EQ(rec->value[PARA_SPMAX], 999);
  wear({3, 4, 5});  // charge power is not capped here
  rec->para_lv[PARA_CHARGE] = 10;
  chr_para_calc(rec);
  EXPECT_EQ(rec->value[PARA_CHARGE], 80 + 120);
}

TEST_F(ChrPara, StartingClvBonusAndBadWornIds) {
  wear({35, 39, 40});
  chr_para_calc(rec);
  EXPECT_EQ(rec->value[VAL_CLV_BONUS], 14);
  rec->item_num = 9;  // a count beyond the three places reads three
  rec->item_id[0] = -4;
  rec->item_id[1] = 300;
  rec->item_id[2] = 1;
  chr_para_calc(rec);
  EXPECT_EQ(rec->value[PARA_CHARGE], 50);
  EXPECT_EQ(rec->item_flag[1], 1);
}

// A damaged save slot: every value chr_para_set reads is brought inside
// what the game could have stored, and the record computes from there.
TEST_F(ChrPara, DamagedSlotIsBoundedWhenSet) {
  rec->para_lv[PARA_TEN] = 1000000000;
  rec->para_lv[PARA_HAIPAI] = -7;
  rec->para_lv[PARA_SPMAX] = INT32_MIN;
  rec->waza_lv[0] = 1000000000;
  rec->waza_num = 1000;
  rec->item_num = -3;
  rec->point = 4000000000u;
  chr_para_set(1);
  EXPECT_EQ(rec->para_lv[PARA_TEN], 10);
  EXPECT_EQ(rec->para_lv[PARA_HAIPAI], -1);
  EXPECT_EQ(rec->para_lv[PARA_SPMAX], -1);
  EXPECT_EQ(rec->para_lv[PARA_TUMO], 2);  // values inside the bounds are kept
  EXPECT_EQ(rec->waza_lv[0], 10);
  EXPECT_EQ(rec->waza_num, CHR_WAZA_MAX);
  EXPECT_EQ(rec->item_num, 0);
  EXPECT_EQ(rec->point, uint32_t(POINT_CAP));
  EXPECT_EQ(rec->value[PARA_TEN], 10 * 2000 + 20000);
}

TEST_F(CharFixture, RandomSaveRecordsComputeWithinBounds) {
  ParaImage img;
  ASSERT_TRUE(img.load());
  uint64_t s = 0x2545F4914F6CDD1Dull;
  for (int round = 0; round < 4; ++round) {
    for (int32_t i = 0; i < gameflag.size; ++i) {
      s ^= s << 13, s ^= s >> 7, s ^= s << 17;
      gameflag.buf[i] = uint8_t(s);
    }
    item_owner_set();
    for (int id = 0; id < CHR_REC_NUM; ++id) {
      chr_para_set(id);
      const chr_rec* r = chr_rec_get(id);
      for (int32_t lv : r->para_lv) ASSERT_TRUE(lv >= -1 && lv <= 10) << id;
      EXPECT_LE(r->value[PARA_SPMAX], 999) << id;
      EXPECT_GE(para_lv_cost(r), 0) << id;
      EXPECT_GE(waza_lv_cost(r), 0) << id;
    }
    party_para_set(1 + round);  // sums of partners named by the save
    EXPECT_LE(chr_rec_get(1 + round)->party_sum[PARA_SPMAX], 4 * 999);
  }
}

TEST_F(ChrPara, LevelPrices) {
  for (int p = 0; p < 7; ++p) rec->para_lv[p] = 0;
  EXPECT_EQ(para_lv_cost(rec), 0);
  rec->para_lv[PARA_HAIPAI] = 2;
  const int32_t at2 = para_lv_cost(rec);
  rec->para_lv[PARA_HAIPAI] = 3;
  EXPECT_EQ(para_lv_cost(rec) - at2, 10);  // unit (4 + 10) x 5 = 70, 70 x 15 / 100
  rec->para_lv[PARA_HAIPAI] = -1;
  rec->para_lv[PARA_SPMAX] = 2;
  EXPECT_EQ(para_lv_cost(rec), 75);
  rec->para_lv[PARA_SPMAX] = 14;  // levels above the table add its last column only once
  EXPECT_EQ(para_lv_cost(rec), 4625);
}

TEST_F(ChrPara, TechniqueLevelPrices) {
  ParaImage img;
  img.waza_i32(5, PWAZA_COST, 2);
  img.waza_i32(6, PWAZA_COST, 9);  // outside the cost table: no levels to buy
  ASSERT_TRUE(img.load());
  rec->waza_num = 3;
  rec->waza_id[0] = 5, rec->waza_lv[0] = 3;
  rec->waza_id[1] = 6, rec->waza_lv[1] = 10;
  rec->waza_id[2] = 5, rec->waza_lv[2] = -1;
  rec->waza_have[0] = 0;  // owned or not, every listed technique counts
  EXPECT_EQ(waza_lv_cost(rec), 0 + 20 + 40 + 80);
  rec->waza_num = 99;  // a count from the save is bounded by the list
  EXPECT_EQ(waza_lv_cost(rec), 140);
}

TEST(ChrWazaDef, StageMarks) {
  struct Case {
    int id, diff;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {4, 0, {37, 38, 39, 40, 41}},
      {4, 3, {37, 38, 39, 40, 41}},
      {11, 0, {108, 109, 110, 111, 112, 113}},
      {11, 3, {108, 109, 110, 111, 112, 113}},
      {9, 1, {84, 85, 86, 87, 90, 92, 89, 91}},
      {9, 2, {84, 85, 86, 87, 90, 92, 89, 91, 93}},
      {9, 0, {84, 85, 86, 87, 90, 92}},
      {13, 4, {128, 129, 130, 132, 131, 134, 133, 135, 136}},  // no mark ends difficulty 4
      {30, 2, {}},
      {128, 0, {}},
      {-1, 0, {}},
  };
  for (const Case& c : cases) {
    int32_t out[16] = {};
    const int n = chr_waza_def(c.id, out, c.diff);
    EXPECT_EQ(std::vector<int32_t>(out, out + n), c.want) << c.id << " at " << c.diff;
  }
}

TEST_F(CharFixture, InitAllFillsOnlyEmptyRecords) {
  chr_rec* keep = chr_rec_get(3);
  keep->waza_num = 1;
  keep->waza_id[0] = 99;
  chr_rec_init_all();
  const chr_rec* r9 = chr_rec_get(9);
  EXPECT_EQ(r9->id, 9);
  ASSERT_EQ(r9->waza_num, 9);
  const int want9[9] = {84, 85, 86, 87, 90, 92, 89, 91, 93};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(r9->waza_id[k], want9[k]);
    EXPECT_EQ(r9->waza_have[k], 1);
    EXPECT_EQ(r9->waza_lv[k], 0);
  }
  EXPECT_EQ(chr_rec_get(20)->waza_num, 10);
  EXPECT_EQ(keep->id, 3);
  EXPECT_EQ(keep->waza_num, 1);
  EXPECT_EQ(chr_rec_get(21)->id, 0);
  chr_rec_init_all();  // once more changes nothing
  EXPECT_EQ(chr_rec_get(9)->waza_num, 9);
}

TEST_F(CharFixture, NewGameRaisesOwnedTechniquesOnly) {
  chr_rec_init_all();
  chr_rec* r = chr_rec_get(5);
  r->waza_have[1] = 0;
  chr_rec_newgame(5);
  EXPECT_EQ(r->point, 100u);
  for (int p = 0; p < 7; ++p) EXPECT_EQ(r->para_lv[p], 2);
  EXPECT_EQ(r->waza_lv[0], 2);
  EXPECT_EQ(r->waza_lv[1], 0);
  chr_rec_newgame(500);  // no such record: nothing happens
}

TEST_F(CharFixture, ItemOwnersFromSlots) {
  chr_rec_get(7)->item_num = 2;
  chr_rec_get(7)->item_id[0] = 9;
  *item_slot_get(3) = {1, 1, 0};   // owned, nobody wears it
  *item_slot_get(4) = {1, 1, 0};
  *item_slot_get(12) = {1, 1, 7};
  *item_slot_get(13) = {0, 0, 8};  // not owned
  *item_slot_get(14) = {1, 1, 300};  // a wearer outside the records is ignored
  item_owner_set();
  EXPECT_EQ(chr_rec_get(7)->item_num, 1);
  EXPECT_EQ(chr_rec_get(7)->item_id[0], 12);
  EXPECT_EQ(chr_rec_get(7)->item_id[1], 0);
  EXPECT_EQ(chr_rec_get(8)->item_num, 0);

  for (int n : {20, 21, 22, 23}) *item_slot_get(n) = {1, 1, 2};
  item_owner_set();
  EXPECT_EQ(chr_rec_get(2)->item_num, 3) << "the worn list has three places";
  EXPECT_EQ(chr_rec_get(2)->item_id[2], 22);
}

TEST_F(CharFixture, CompletionRate) {
  EXPECT_EQ(comp_rate(gameflag.buf), 0);
  for (int n : {0, 1, 38, 40}) item_slot_get(n)->owned = 1;  // item 0 is not on the list
  EXPECT_EQ(comp_rate(gameflag.buf), 75);
  for (int n = 0; n < 41; ++n) item_slot_get(n)->owned = 1;
  EXPECT_EQ(comp_rate(gameflag.buf), 1000);
}

TEST_F(CharFixture, LevelCaps) {
  EXPECT_EQ(para_lv_max(1), 5);
  EXPECT_EQ(clv_max_get(1), 5);
  chr_rec_get(1)->mark[MARK_PARA_CAP] = 1;
  chr_rec_get(1)->mark[MARK_CLV_A] = 1;
  chr_rec_get(1)->mark[MARK_CLV_C] = 1;
  gameflag_set_u8(GF_SP_OPEN, 1);
  gameflag_set_u8(GF_CAP_RAISE_B, 1);
  EXPECT_EQ(para_lv_max(1), 8);
  EXPECT_EQ(clv_max_get(1), 8);
  chr_rec_get(1)->mark[MARK_CLV_B] = 1;
  for (int off : {GF_CAP_RAISE_A, GF_CAP_RAISE_C}) gameflag_set_u8(off, 1);
  EXPECT_EQ(para_lv_max(1), 10);
  EXPECT_EQ(clv_max_get(1), 9);
  chr_rec_get(1)->mark[MARK_PARA_CAP] = 0;
  EXPECT_EQ(para_lv_max(1), 9);
  chr_para_set(1);
  EXPECT_EQ(chr_rec_get(1)->para_lv_cap, 9);
  EXPECT_EQ(chr_rec_get(1)->clv_max, 9);
}

}  // namespace
