// Members and technique records built from the character records, effect
// families and timing groups, and the party computation.
#include <memory>

#include "chr_tbl.h"
#include "para_fixture.h"
#include "techniques/btl_member.h"

namespace {

TEST(WazaKind, FamiliesAndTimingGroups) {
  struct Case {
    int code, kind, timing;
  };
  // Several families can share a timing group: codes 3, 28 and 37 belong to families 3, 20 and 19,
  // yet all fall in group 1. Codes without a family, such as 109, 255 or the negative -3, give 0
  // for both.
  const Case cases[] = {
      {0, 0, 0},   {1, 0, 0},    {2, 2, 0},   {3, 3, 1},   {4, 4, 6},   {5, 5, 6},    {6, 6, 8},
      {7, 18, 7},  {11, 18, 7},  {12, 7, 3},  {18, 7, 3},  {55, 7, 3},  {19, 15, 6},  {20, 16, 14},
      {21, 11, 6}, {22, 22, 6},  {23, 9, 5},  {24, 12, 6}, {25, 13, 6}, {26, 8, 4},   {27, 17, 9},
      {28, 20, 1}, {29, 21, 13}, {33, 21, 13}, {34, 14, 6}, {41, 14, 6}, {56, 14, 6}, {62, 14, 6},
      {37, 19, 1}, {45, 23, 10}, {47, 24, 11}, {64, 27, 17}, {65, 27, 17}, {66, 28, 18}, {67, 25, 15},
      {95, 30, 2}, {79, 3, 1},   {85, 3, 1},  {93, 3, 1},  {106, 3, 1}, {68, 5, 6},   {78, 5, 6},
      {86, 5, 6},  {92, 5, 6},   {94, 5, 6},  {108, 5, 6}, {109, 0, 0}, {130, 0, 0},  {255, 0, 0},
      {-3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(waza_kind_get(c.code), c.kind) << "code " << c.code;
    EXPECT_EQ(waza_timing_get(c.code), c.timing) << "code " << c.code;
  }
  // The sweep covers every code a byte can hold and shows that families 1, 10, 26 and 29 and
  // timing group 12 are never returned.
  for (int code = 0; code < 256; ++code) {
    const int k = waza_kind_get(code);
    EXPECT_TRUE(k != 1 && k != 10 && k != 26 && k != 29) << "code " << code;
    EXPECT_NE(waza_timing_get(code), 12);
  }
}

// The image holds three techniques: 10 with all its fields set, 11 with a cost that does not
// divide evenly, and 12 with a plain cost of 100. Tests either add records directly with
// waza_rec_add() or list techniques on character 1 with own() and build the member from that.
class Member : public CharFixture {
 protected:
  ParaImage img;
  std::unique_ptr<btl_member> m = std::make_unique<btl_member>();
  chr_rec* rec = nullptr;

  void SetUp() override {
    CharFixture::SetUp();
    img.waza_name(10, "TEN");
    img.waza_code(10, 66);
    img.waza_mask(10, 0b1010);
    img.waza_i32(10, PWAZA_CLV, 3);
    img.waza_i32(10, PWAZA_SE, 7);
    img.waza_i32(10, PWAZA_SERIFU, 2);
    img.waza_i32(10, PWAZA_CPU_PRI, 4);
    img.waza_i32(10, PWAZA_CPU_RATE, 30);
    img.waza_i32(10, PWAZA_CPU_RATE_RITI, 10);
    img.waza_i32(10, PWAZA_CPU_RATE_BONUS, 5);
    // The SP cost is a product of two fields divided by 100, so 50 x 200 / 100 gives 100. The
    // third value is the gauge cost and is used as it is.
    img.waza_cost(10, 50, 200, 150);
    // Parameters are four bytes each, hence the 4 * n offsets. They are written to variant 4 only,
    // so reading them back shows that the record took its own variant. Entry 31 is negative to
    // show that the sign survives.
    img.var_i32(10, 4, PVAR_PARA + 4 * 5, 77);
    img.var_i32(10, 4, PVAR_PARA + 4 * 31, -9);
    img.waza_cost(11, 33, 33, 100);  // 10.89 truncates to 10
    img.waza_cost(12, 100, 100, 100);
    ASSERT_TRUE(img.load());
    rec = chr_rec_get(1);
    rec->id = 1;
  }
  // waza_num only grows, so entries can be listed in any order. With have at 0 the technique is
  // listed on the character but not owned.
  void own(int k, int id, int lv, int have = 1) {
    rec->waza_id[k] = id;
    rec->waza_lv[k] = lv;
    rec->waza_have[k] = have;
    if (rec->waza_num <= k) rec->waza_num = k + 1;
  }
};

TEST_F(Member, TechniqueRecordFromTheRow) {
  waza_rec_add(m.get(), 10, 4);
  ASSERT_EQ(m->waza_num, 1u);
  const waza_rec& w = m->waza[0];
  EXPECT_EQ(w.in_use, 1);
  EXPECT_STREQ(w.name, "TEN");
  EXPECT_EQ(w.waza_id, 10);
  EXPECT_EQ(w.variant, 4);
  EXPECT_EQ(w.code, 66);
  EXPECT_EQ(w.kind, 28);
  EXPECT_EQ(w.clv, 3u);
  EXPECT_EQ(w.sp, 100u);
  EXPECT_EQ(w.gauge, 150u);
  EXPECT_EQ(w.para[5], 77);
  EXPECT_EQ(w.para[31], -9);
  EXPECT_EQ(w.se, 7u);
  EXPECT_EQ(w.serifu, 2u);
  EXPECT_EQ(w.cpu_pri, 4u);
  EXPECT_EQ(w.cpu_rate, 30u);
  EXPECT_EQ(w.cpu_rate_riti, 10u);
  EXPECT_EQ(w.cpu_rate_bonus, 5u);
  EXPECT_EQ(w.mask, 0b1010u);
  // These fields do not come from the row. waza_rec_add() leaves them at 0.
  EXPECT_EQ(w.member_id + w.team_id + w.inst_id + w.use_cnt + w.pending, 0u);
}

// Ids run from 0 to WAZA_ID_MAX - 1 and variants from 0 to 15, so each of the first four calls is
// just outside one end and is dropped without a record.
TEST_F(Member, BadIdsAndVariantsAddNothing) {
  waza_rec_add(m.get(), WAZA_ID_MAX, 0);
  waza_rec_add(m.get(), -1, 0);
  waza_rec_add(m.get(), 10, 16);
  waza_rec_add(m.get(), 10, -1);
  EXPECT_EQ(m->waza_num, 0u);
  // Further adds are ignored once the member is full, so 40 calls stop at MEMBER_WAZA_MAX.
  for (int k = 0; k < 40; ++k) waza_rec_add(m.get(), 12, 0);
  EXPECT_EQ(m->waza_num, uint32_t(MEMBER_WAZA_MAX));
}

TEST_F(Member, BuiltFromTheRecord) {
  rec->clv_max = 7;
  rec->form_cnt[2] = 1;
  // Every array gets its own range of values, so a field copied from the wrong array or index
  // shows up. SP is 505 because it comes from member_val[5], and the member starts with full SP
  // and an empty gauge.
  for (int i = 0; i < 16; ++i) {
    rec->value[i] = 1000 + i;
    rec->factor[i] = 80;
    rec->member_val[i] = 500 + i;
  }
  rec->item_flag[34] = 1;
  own(0, 10, 4);
  own(1, 11, 0, 0);  // not owned: does not reach the member
  own(2, 12, 2);
  btl_member_make(rec, m.get());
  EXPECT_EQ(m->in_use, 1u);
  EXPECT_EQ(m->chr_id, 1u);
  EXPECT_STREQ(m->name, chr_name_tbl[1]);
  EXPECT_EQ(m->clv_max, 7u);
  EXPECT_EQ(m->sp, 505u);
  EXPECT_EQ(m->sp_max, 505u);
  EXPECT_EQ(m->gauge + m->clv + m->slot_bit, 0u);
  EXPECT_EQ(m->form_cnt[2], 1u);
  EXPECT_EQ(m->value[15], 1015u);
  EXPECT_EQ(m->factor[3], 80u);
  EXPECT_EQ(m->item_flag[34], 1u);
  // The technique that is not owned leaves no gap: 12 moves up from entry 2 of the character to
  // entry 1 of the member.
  ASSERT_EQ(m->waza_num, 2u);
  EXPECT_EQ(m->waza[0].waza_id, 10);
  EXPECT_EQ(m->waza[1].waza_id, 12);
  EXPECT_EQ(m->waza[1].variant, 2);
}

TEST_F(Member, CostReductionsTruncateBetweenSteps) {
  struct Case {
    int item38, form1, form3;
    uint32_t sp, gauge;
  };
  // Item 38 and the SP cost formation each take 20 % off, one after the other: 100 becomes 80 and
  // then 64, not 60. The gauge formation lowers only the gauge cost.
  const Case cases[] = {
      {0, 0, 0, 100, 100}, {1, 0, 0, 80, 100}, {0, 1, 0, 80, 100}, {1, 1, 0, 64, 100}, {0, 0, 1, 100, 80},
  };
  for (const Case& c : cases) {
    rec->waza_num = 0;
    own(0, 12, 0);
    own(1, 11, 0);
    rec->item_flag[38] = c.item38;
    rec->form_cnt[FORM_SP_COST] = uint8_t(c.form1);
    rec->form_cnt[FORM_GAUGE_COST] = uint8_t(c.form3);
    btl_member_make(rec, m.get());
    EXPECT_EQ(m->waza[0].sp, c.sp);
    EXPECT_EQ(m->waza[0].gauge, c.gauge);
  }
  // The member still holds the last case, which has no SP reduction, so only the truncation of
  // 10.89 is seen here.
  EXPECT_EQ(m->waza[1].sp, 10u);  // 33 x 33 / 100
}

TEST_F(Member, RecordIdsFromTheSaveAreBounded) {
  rec->waza_num = 500;
  // An id beyond the name table gives an empty name, and a count of 500 must not carry more than
  // CHR_WAZA_MAX techniques into the member.
  rec->id = 4000;
  own(0, 12, 0);
  rec->waza_num = 500;
  btl_member_make(rec, m.get());
  EXPECT_STREQ(m->name, "");
  EXPECT_LE(m->waza_num, uint32_t(CHR_WAZA_MAX));
}

class Party : public CharFixture {
 protected:
  void SetUp() override {
    CharFixture::SetUp();
    ParaImage img;
    // All four characters share the same base values, so differences between them in the tests
    // come from items and formation rows. 25,050 points are not a multiple of a hundred, which
    // makes the rounding visible.
    for (int id : {1, 2, 3, 4}) {
      img.chr_base(id, PARA_TEN, 25050);
      img.chr_base(id, PARA_SPMAX, 990);
      img.chr_base(id, PARA_CHARGE, 40);
    }
    ASSERT_TRUE(img.load());
    for (int id : {1, 2, 3, 4}) chr_rec_get(id)->id = id;
  }
};

TEST_F(Party, NewSetGetsTheHeroAndDefaultRows) {
  party_para_set(1);
  const party_set* ps = party_get(1);
  EXPECT_EQ(ps->init, 1);
  EXPECT_EQ(ps->num, 1);
  EXPECT_EQ(ps->hero, 1);
  // The set keeps one formation row for each party size, with the row for n members in form[n -
  // 1].
  const int want[4] = {1, 4, 9, 16};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ps->form[k], want[k]);
  const chr_rec* h = chr_rec_get(1);
  EXPECT_EQ(h->member_val[PARA_TEN], 25000) << "points rounded down to a hundred";
  EXPECT_EQ(h->member_val[PARA_SPMAX], 990);
  EXPECT_EQ(h->party_sum[PARA_TEN], 25000);
  EXPECT_EQ(h->clv_max, 5);
}

TEST_F(Party, ThreeMembersInTheDefaultRow) {
  party_set* ps = party_get(1);
  *ps = {3, 1, 1, {0, 2, 3}, 0, {0, 0, 0, 0}};  // a gap in the partner slots is skipped
  // The item raises SP from 990 to 1490, which is held at 999 before the formation takes 80 %:
  // 799.2, cut to 799. Holding it after the formation would leave 999 instead.
  chr_rec_get(2)->item_num = 1;
  chr_rec_get(2)->item_id[0] = 36;  // SP +500 before the formation
  party_para_set(1);
  EXPECT_EQ(ps->form[2], 9);
  const chr_rec* h = chr_rec_get(1);
  const chr_rec* p = chr_rec_get(2);
  EXPECT_EQ(p->factor[PARA_TEN], 80);
  EXPECT_EQ(p->formed[PARA_TEN], 20000);  // 25,050 x 80 % = 20,040, rounded down
  EXPECT_EQ(p->formed[PARA_SPMAX], 799);  // 999 after items, then 80 %
  EXPECT_EQ(p->formed[PARA_CHARGE], 32);
  EXPECT_EQ(p->factor[VAL_COST_RATE], 100) << "entries past the seven parameters keep 100";
  EXPECT_EQ(h->party_sum[PARA_TEN], 25000 + 20000 + 20000);
  EXPECT_EQ(h->party_sum[PARA_CHARGE], 40 + 32 + 32);
  EXPECT_EQ(h->party_mark, 100);
}

TEST_F(Party, ChosenRowKindsAndCaps) {
  // With two members only form[1] matters, so row 20 is the one in use.
  party_set* ps = party_get(1);
  *ps = {2, 1, 1, {4, 0, 0}, 0, {1, 20, 9, 16}};
  party_para_set(1);
  const chr_rec* h = chr_rec_get(1);
  EXPECT_EQ(h->form_cnt[FORM_SP_RECOVER] + h->form_cnt[FORM_SP_COST] + h->form_cnt[FORM_GAUGE_COST], 3);
  EXPECT_EQ(chr_rec_get(4)->factor[PARA_SPMAX], 50);
  // The partner's factor of 50 halves the 990 SP to 495.
  EXPECT_EQ(chr_rec_get(4)->member_val[PARA_SPMAX], 495);

  ps->form[1] = 26;  // hero factor 100 except charge 50, partners 80 / 40
  party_para_set(1);
  EXPECT_EQ(h->member_val[PARA_CHARGE], 20);
  EXPECT_EQ(h->form_cnt[FORM_SP_RECOVER], 1);
  EXPECT_EQ(h->form_cnt[FORM_SP_COST], 0) << "counts are recounted for every computation";

  ps->form[1] = 77;  // a row outside the table forms as the default
  // The fallback is used for the computation only. The stored choice stays 77.
  party_para_set(1);
  EXPECT_EQ(chr_rec_get(4)->factor[PARA_TEN], 80);
  EXPECT_EQ(ps->form[1], 77);
}

// Factors are percentages, so 100 leaves a parameter as it is. The kinds use the same FORM_
// constants that index form_cnt.
TEST(FormationTbl, RowsOfTheTable) {
  EXPECT_EQ(formation_tbl[0][0].factor[0], 100);
  EXPECT_EQ(formation_tbl[16][3].factor[6], 80);
  EXPECT_EQ(formation_tbl[2][1].factor[3], 150);
  EXPECT_EQ(formation_tbl[12][2].factor[1], 150);
  EXPECT_EQ(formation_tbl[19][0].factor[6], 110);
  EXPECT_EQ(formation_tbl[19][0].kind[0], FORM_URA);
  EXPECT_EQ(formation_tbl[10][2].kind[0], FORM_SP_COST);
  EXPECT_EQ(formation_tbl[18][3].factor[5], 150);
  EXPECT_EQ(formation_tbl[21][3].factor[6], 150);
  EXPECT_EQ(formation_tbl[23][2].kind[0], FORM_SOUTH);
  EXPECT_EQ(formation_tbl[25][1].kind[0], FORM_SP_COST);
}

}  // namespace
