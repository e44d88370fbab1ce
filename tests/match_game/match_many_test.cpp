// Many whole two-seat matches one after the other in one process, through
// the match driver as the game runs them (the own seat decides every other
// frame), with every member armed with techniques of the parameter data:
// every match must reach its final standings within a bound of frames, and
// tiles and points must hold at every display and decision, after every
// technique effect.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "../techniques/game_para.h"
#include "base/gameflag.h"
#include "base/sys_save.h"
#include "match/seat_lookup.h"
#include "match/ser_mng.h"
#include "match/ser_stat.h"
#include "match_game/match_frames.h"
#include "match_game/match_seed.h"
#include "rules/hai_check.h"
#include "rules/yamamake.h"
#include "techniques/btl_member.h"

namespace {

// Frames a match may take; the longest of the table takes about a fifth.
constexpr int kFrameBound = 100000;
constexpr int kTimeBomb = 146;  // answers a riichi, a call or a win by going back to the hand's start

struct seed_row {
  const char* what;
  uint32_t first, last;  // the seeds, played in turn
  int keep_id;           // a technique every member holds before its roster, 0 none
  bool armed;            // the time bomb's counter is running on both teams at every hand start
  bool calls;            // both teams call
};

// Six techniques for every member (the kept one first, then the roster from
// id 1 + (seed x 37 mod 400) on, wrapping at 400); SP, CLV and gauge full.
void arm(uint32_t seed, const seed_row& r) {
  int id = 1 + int(seed * 37 % 400);
  for (int k = 0; k < TEAM_MAX; ++k) {
    if (r.calls) team_set[k].naki_style = k == 0 ? NAKI_RND : NAKI_AHO;
    for (int m = 0; m < team_member_num(&team_set[k]); ++m) member_armed(team_set[k].member[m], id, r.keep_id);
  }
}

int64_t points_total() {
  const rk3_sys& s = ser_tbl->sys;
  int64_t t = 1000 * int64_t(s.riti_sticks);
  for (int i = 0; i < s.seats; ++i) t += s.seki[i].ten;
  return t;
}

class MatchMany : public ::testing::Test {
 public:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

 protected:
  void TearDown() override {
    input_trg = 0;
    match_free();
    gameflag_set_buf(nullptr);
  }

  // One match from its seed to the final standings; the frames it took, or
  // 0 when it failed or did not end within the bound.
  int play(uint32_t seed, const seed_row& r) {
    two_seat_table();
    for (int i = SYS_SAVE_MJ_AUTO_DISCARD; i <= SYS_SAVE_MJ_AUTO_LAST; ++i) sys_save[i] = 1;
    arm(seed, r);
    match_seed(seed);
    scene_no = 36;
    match_init();
    if (!ser_tbl) return 0;
    const int64_t total = points_total();
    bool dealt = false;
    uint32_t last = ser_tbl->stat;
    int f = 0;
    for (; f < kFrameBound && match_frame(f); ++f) {
      if (!ser_tbl) break;
      const uint32_t now = ser_tbl->stat;
      if (now == last) continue;
      last = now;
      if (now < STAT_END) ++entered[now];
      if (now == 26) dealt = false;
      if (now == 62) dealt = true;
      if (now == 35 && r.armed)
        for (uint32_t k = 0; k < ser_tbl->team_num; ++k)
          if (!ser_tbl->team[k].waza.kouka_cnt[kTimeBomb]) ser_tbl->team[k].waza.kouka_cnt[kTimeBomb] = 3;
      if (ser_stat_kind_of(now) == STAT_INTERNAL) continue;
      EXPECT_EQ(points_total(), total) << r.what << " seed " << seed << " stat " << now;
      if (!dealt) continue;
      char why[256] = "";
      EXPECT_TRUE(rk3_sys_push(&ser_tbl->sys));
      const int ok = hai_check(why, sizeof why);
      rk3_sys_pop();
      EXPECT_TRUE(ok) << r.what << " seed " << seed << " stat " << now << ": " << why;
      if (HasFailure()) return 0;
    }
    const bool ended = scene_no == SCENE_CHRSEL_ENTER;
    EXPECT_TRUE(ended) << r.what << " seed " << seed << " did not end within " << kFrameBound
                       << " frames, at stat " << last;
    input_trg = 0;
    match_free();
    return ended ? f : 0;
  }

  static constexpr uint32_t STAT_END = 403;
  uint32_t entered[STAT_END] = {};  // how often each stat was entered
};

TEST_F(MatchMany, EveryMatchEndsWithItsTilesInPlace) {
  // The process-wide random sources as at program start, so that the table
  // plays the same whatever ran before it in this process.
  std::srand(1);
  std::memset(yamamake_work.prev_hand, 0, sizeof yamamake_work.prev_hand);
  std::vector<uint8_t> save(size_t(kGameflagSize), 0);
  gameflag_set_buf(save.data());
  const seed_row rows[] = {
      {"roster", 1, 122, 0, false, false},
      {"time bomb", 1, 30, kTimeBomb, true, true},
      {"river wipe", 1, 30, 144, false, true},
  };
  const std::clock_t t0 = std::clock();
  int matches = 0, longest = 0;
  int64_t frames = 0;
  for (const seed_row& r : rows)
    for (uint32_t s = r.first; s <= r.last; ++s) {
      const int f = play(s, r);
      if (!f) return;
      ++matches, frames += f;
      longest = f > longest ? f : longest;
    }
  const double secs = double(std::clock() - t0) / CLOCKS_PER_SEC;
  uint32_t counters = 0;
  for (uint32_t s : {176, 202, 232, 273, 297, 321, 348, 370}) counters += entered[s];
  std::printf("%d matches, %lld frames (longest %d), %u counters, %u hands played again, %.1f s of processor time\n",
              matches, static_cast<long long>(frames), longest, counters, entered[396], secs);
  EXPECT_GT(counters, 0u) << "counters answered actions";
  EXPECT_GT(entered[396], 0u) << "a hand was played again from its start";
}

}  // namespace
