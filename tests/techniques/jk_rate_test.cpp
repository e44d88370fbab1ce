// Luck rates: the curve, the caps, the round-wind and ura-dora formations and
// the technique bonuses.
#include <gtest/gtest.h>

#include <memory>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"
#include "techniques/jk_rate.h"

namespace {

TEST(JkCurve, PointsBetweenPointsAndOutside) {
  // Both ends matter as much as the middle. A sum of -1 or 100001 gives 0 instead of the nearest
  // end value, while 500 through 100000 stays at 100.
  const int32_t cases[][2] = {{0, 0},    {15, 5},    {17, 7},       {100, 31},    {400, 77},  {500, 100},
                              {100000, 100}, {100001, 0}, {-1, 0}, {160, 40}, {300, 55}, {99999, 100}};
  for (const auto& c : cases) EXPECT_EQ(jk_curve(c[0]), c[1]) << "sum " << c[0];
}

class Luck : public ::testing::Test {
 protected:
  std::unique_ptr<mjbtlteam> team = std::make_unique<mjbtlteam>();
  // This binds to the team allocated just above. Members initialise in declaration order, so team
  // has to stay declared first.
  team_waza_blk& w = team->waza;

  void SetUp() override {
    rk3_sys_alloc();
    rk3_sys_init(1);
    // The curve tops out at 100, so caps of 100 leave its values alone until a test lowers one. A
    // cap of 0 would force a rate to 0.
    for (int32_t& c : w.jk_cap) c = 100;
    for (int32_t& c : w.shape_cap) c = 100;
  }
  void TearDown() override { rk3_sys_free(); }

  // A member with starting-hand, tenpai, riichi first-draw and tsumo-win luck.
  btl_member& add(uint32_t haipai, uint32_t tenpai = 0, uint32_t riti = 0, uint32_t tumo = 0) {
    // Takes the next free slot and raises the count with no bound check, so a test may add at most
    // TEAM_MEMBER_MAX members.
    btl_member& m = team->member[team->member_num++];
    m.member_val[PARA_HAIPAI] = haipai;
    m.member_val[PARA_TENPAI] = tenpai;
    m.member_val[PARA_RITI1] = riti;
    m.member_val[PARA_TUMO] = tumo;
    return m;
  }
  int32_t rate(int k) const { return w.jk_rate[k]; }
};

TEST_F(Luck, MembersLuckSumsThroughTheCurve) {
  add(100, 7, 90, 20);
  add(200, 8, 0, 10);
  team->member[2].member_val[PARA_HAIPAI] = 5000;  // beyond the member count
  act_jk(team.get());
  EXPECT_EQ(w.jk_sum[0], 300);
  // Through the curve a sum of 15 would give 5. The rate of 27 expected below shows that this sum
  // is recorded but does not set the tenpai rate.
  EXPECT_EQ(w.jk_sum[1], 15);
  EXPECT_EQ(w.jk_sum[2], 90);
  EXPECT_EQ(w.jk_sum[3], 30);
  EXPECT_EQ(rate(JK_HAIPAI), 55);
  EXPECT_EQ(rate(JK_TENPAI), 27);  // (0 + 50) x 55 / 100 from the starting-hand curve, not the tenpai one
  EXPECT_EQ(rate(JK_RITI1), 30);
  EXPECT_EQ(rate(JK_TUMO), 15);
  EXPECT_EQ(rate(JK_URA), 0);
  EXPECT_EQ(rate(JK_SIXTH), 0);

  // The new member takes slot 2 and overwrites the 5000 planted there, so the sum becomes 100 +
  // 200 + 300 = 600.
  add(300);
  act_jk(team.get());
  EXPECT_EQ(rate(JK_HAIPAI), 100);  // 600 lies on the flat end
}

TEST_F(Luck, CapsLimitTheRatesBeforeBonuses) {
  add(160, 0, 500, 500);
  w.haipai_bonus = 0;
  act_jk(team.get());
  EXPECT_EQ(rate(JK_TENPAI), 20);
  // The starting-hand rate is 40 for a sum of 160. The tenpai rate goes from (0 + 50) x 40 / 100 =
  // 20 to (150 + 50) x 40 / 100 = 80.
  w.haipai_bonus = 150;
  act_jk(team.get());
  EXPECT_EQ(rate(JK_TENPAI), 80);

  // A riichi first-draw cap from 3 to 29 counts as 3.
  const int32_t riti_caps[][2] = {{3, 3}, {20, 3}, {29, 3}, {30, 30}, {2, 2}, {100, 100}};
  for (const auto& c : riti_caps) {
    w.jk_cap[JK_RITI1] = c[0];
    act_jk(team.get());
    EXPECT_EQ(rate(JK_RITI1), c[1]) << "cap " << c[0];
  }
  w.jk_cap[JK_HAIPAI] = 25;
  w.jk_cap[JK_TUMO] = 0;
  act_jk(team.get());
  EXPECT_EQ(rate(JK_HAIPAI), 25);
  EXPECT_EQ(rate(JK_TUMO), 0);
}

TEST_F(Luck, RoundWindFormations) {
  struct Case {
    bool east, south;
    int bakaze;
    int32_t haipai;
  };
  // The base rate is 40. A formation matching the round wind gives 40 x 1.25 = 50, and one that
  // does not match gives 40 x 0.25 = 10.
  const Case cases[] = {
      {false, false, 1, 40}, {false, true, 1, 50}, {false, true, 0, 10},
      {true, false, 0, 50},  {true, false, 1, 10}, {true, true, 1, 50},  // South-strong wins
      {true, true, 0, 10},
  };
  btl_member& a = add(160);
  // The second formation sits on a member without luck, so the sum stays 160 and a formation
  // counts whichever member holds it.
  btl_member& b = add(0);
  for (const Case& c : cases) {
    a.form_cnt[FORM_EAST] = c.east;
    b.form_cnt[FORM_SOUTH] = c.south;
    rk3()->bakaze = uint8_t(c.bakaze);
    act_jk(team.get());
    EXPECT_EQ(rate(JK_HAIPAI), c.haipai) << c.east << c.south << c.bakaze;
  }
}

TEST_F(Luck, UraFormationAndBonuses) {
  btl_member& m = add(500);
  m.form_cnt[FORM_URA] = 1;
  m.form_cnt[FORM_SOUTH] = 1;
  rk3()->bakaze = 1;
  w.jk_bonus[JK_HAIPAI] = 150;
  w.jk_bonus[JK_URA] = 5;
  w.jk_bonus[JK_SIXTH] = 7;
  act_jk(team.get());
  EXPECT_EQ(w.jk_bonus[JK_HAIPAI], 100);      // lowered first
  EXPECT_EQ(rate(JK_HAIPAI), 125 + 100);      // 100 x 1.25, then the bonus
  EXPECT_EQ(rate(JK_URA), 0 + 100 + 5);       // the factor meets 0, the formation adds after it
  EXPECT_EQ(rate(JK_SIXTH), 7);

  // Without the wind factor the rate is 100 + 100. The lowered bonus is still in place and was not
  // added a second time.
  m.form_cnt[FORM_SOUTH] = 0;
  act_jk(team.get());
  EXPECT_EQ(rate(JK_HAIPAI), 200);
}

TEST_F(Luck, ShapeRatesFromBasesAndShares) {
  add(0);
  w.shape_share[SHAPE_T] = 10;
  w.shape_share[SHAPE_K] = 34;
  // With its base of 50 this share reaches 116 and stops at the cap of 100. The share of 34 stops
  // at 20.
  w.shape_share[SHAPE_J] = 66;
  w.shape_base[SHAPE_J] = 50;
  w.shape_cap[SHAPE_K] = 20;
  w.shape_rate[SHAPE_T] = 9;
  act_jk(team.get());
  EXPECT_EQ(w.shape_rate[SHAPE_K], 20);
  EXPECT_EQ(w.shape_rate[SHAPE_J], 100);
  EXPECT_EQ(w.shape_rate[SHAPE_T], 9);  // the pair rate is the generator's
}

TEST_F(Luck, MemberCountOutsideTheRecordIsBounded) {
  for (int k = 0; k < TEAM_MEMBER_MAX; ++k) add(100);
  // Four members of 100 give 400, so a count of 9 reads no further than the record's end. A
  // negative count reads nobody.
  team->member_num = 9;
  act_jk(team.get());
  EXPECT_EQ(w.jk_sum[0], 400);
  team->member_num = -2;
  act_jk(team.get());
  EXPECT_EQ(w.jk_sum[0], 0);
  EXPECT_EQ(rate(JK_HAIPAI), 0);
  act_jk(nullptr);
}

}  // namespace
