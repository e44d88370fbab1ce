// Whole matches through the match driver: match_init, then match_main once
// per frame until the driver hands back to the select mode. The windows are
// the stand-ins, so the human's seat answers through them as the computer
// player would; tiles and points must hold at every state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/mem.h"
#include "base/sys_save.h"
#include "match/match_drv.h"
#include "match/mj_pkt.h"
#include "match/ser_mng.h"
#include "match/ser_stat.h"
#include "match_game/match_seed.h"
#include "rules/hai_check.h"

namespace {

struct drv_case {
  const char* name;
  uint32_t seats, seed;
};

class MatchDrvTest : public ::testing::TestWithParam<drv_case> {
 protected:
  void SetUp() override {
    mem_base = mem_count();
    save.assign(size_t(kGameflagSize), 0);
    gameflag_set_buf(save.data());
    // Every automatic menu on, so that the human's commands and call
    // windows are opened as well as its cursor.
    for (int i = SYS_SAVE_MJ_AUTO_DISCARD; i <= SYS_SAVE_MJ_AUTO_LAST; ++i) sys_save[i] = 1;
    match_set_test();
    if (GetParam().seats == 2) {
      mj_rule.seats = 2, mj_rule.mode = 1, mj_rule.bgm = 2, mj_rule.bgm_riti = 4;
      for (int k = 2; k < TEAM_MAX; ++k) team_set[k] = {};
    }
    seed(GetParam().seed);
  }
  void TearDown() override {
    input_trg = 0;
    match_free();
    gameflag_set_buf(nullptr);
    EXPECT_EQ(mem_count(), mem_base) << "the match end releases every block";
  }

  static void seed(uint32_t s) { match_seed(s); }

  static int64_t points_total() {
    const rk3_sys& s = ser_tbl->sys;
    int64_t t = 1000 * int64_t(s.riti_sticks);
    for (int i = 0; i < s.seats; ++i) t += s.seki[i].ten;
    return t;
  }

  void check(uint32_t st) {
    ASSERT_EQ(points_total(), total) << "stat " << st;
    if (!dealt) return;
    char why[256] = "";
    ASSERT_TRUE(rk3_sys_push(&ser_tbl->sys));
    const int ok = hai_check(why, sizeof why);
    rk3_sys_pop();
    ASSERT_TRUE(ok) << "stat " << st << ": " << why;
  }

  std::vector<uint8_t> save;
  uint32_t mem_base = 0;
  int64_t total = 0;
  bool dealt = false;
};

TEST_P(MatchDrvTest, PlaysToTheFinalStandings) {
  const drv_case& c = GetParam();
  scene_no = 36;
  match_init();
  ASSERT_TRUE(ser_tbl);
  total = points_total();
  int hands = 0, wins = 0, ends = 0;
  uint32_t last = ser_tbl->stat;
  int64_t sticks = 0;
  int seats_seen = 0;
  for (int f = 0; f < 400000 && (scene_no == 36 || scene_no == SCENE_FADE_WAIT); ++f) {
    if (scene_no == SCENE_FADE_WAIT) {
      // No screen here: the scene machine finds every fade ended.
      fade_ended = 1;
      scene_no = scene_next;
      continue;
    }
    // The player presses decide every frame: the push at the start of a
    // turn draws, and every window takes what it points at.
    input_trg = f % 2 ? INPUT_DECIDE : 0;
    match_main();
    if (!ser_tbl) break;
    const uint32_t now = ser_tbl->stat;
    if (now == last) continue;
    if (now == 26) ++hands, dealt = false, seats_seen = mj_client.chr_num;
    if (now == 62) dealt = true;
    if (now == 380) ++wins;
    if (now == 401 || now == 402) ++ends;
    last = now;
    sticks = ser_tbl->sys.riti_sticks;
    if (ser_stat_kind_of(now) != STAT_INTERNAL) {
      check(now);
      if (HasFatalFailure()) return;
    }
  }
  ASSERT_EQ(scene_no, SCENE_CHRSEL_ENTER) << "stalled at stat " << last;
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(seats_seen, int(c.seats)) << "one seat object per team";
  EXPECT_EQ(mj_drv.end_flag, 2);
  EXPECT_FALSE(ser) << "the match end frees the server";
  EXPECT_GE(hands, int(c.seats));
  EXPECT_GT(wins, 0);
  std::printf("%s: %d hands, %d wins\n", c.name, hands, wins);

  // The standings: the seats' points with competition places, the unused
  // seats of a two-seat match at 1,000,000 and place 3.
  int64_t sum = 0;
  for (uint32_t k = 0; k < c.seats; ++k) {
    sum += gameflag_i32(GF_VS4_POINT + 4 * int(k));
    const int32_t p = gameflag_i32(GF_VS4_RANK + 4 * int(k));
    EXPECT_GE(p, 0);
    EXPECT_LT(p, int32_t(c.seats));
  }
  EXPECT_EQ(sum + 1000 * sticks, total) << "the standings hold every point";
  for (uint32_t k = c.seats; k < 4; ++k) {
    EXPECT_EQ(gameflag_i32(GF_VS4_POINT + 4 * int(k)), 1000000);
    EXPECT_EQ(gameflag_i32(GF_VS4_RANK + 4 * int(k)), 3);
  }
  if (c.seats == 4) {
    EXPECT_EQ(chrsel_p4_back, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, MatchDrvTest,
                         ::testing::Values(drv_case{"two_a", 2, 1}, drv_case{"two_b", 2, 77}, drv_case{"four_a", 4, 5},
                                           drv_case{"four_b", 4, 901}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KekaRank, CompetitionPlacesShareTies) {
  struct row {
    int n;
    int32_t ten[4], place[4];
  };
  const row rows[] = {
      {4, {30000, 30000, 20000, 20000}, {0, 0, 2, 2}},
      {4, {10000, 40000, 25000, 25000}, {3, 0, 1, 1}},
      {4, {25000, 25000, 25000, 25000}, {0, 0, 0, 0}},
      {4, {20000, 30000, 30000, 20000}, {2, 0, 0, 2}},
      {2, {-500, 50500, 1000000, 1000000}, {1, 0, 3, 3}},
      {2, {25000, 25000, 1000000, 1000000}, {0, 0, 3, 3}},
  };
  for (const row& r : rows) {
    int32_t place[4] = {3, 3, 3, 3};
    keka_rank(r.ten, place, r.n);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(place[k], r.place[k]) << r.ten[0] << " seat " << k;
  }
}

}  // namespace
