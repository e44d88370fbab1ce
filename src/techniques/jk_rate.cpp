/*
 * Recomputes one team's luck rates in place, always from the members' values and never from the
 * previous rates. act_jk passes the team through three steps: jk_sum_set adds up the members' luck
 * and notes formations, jk_rate_set turns sums into capped percentages, and jk_form_set scales
 * them and adds technique bonuses. All numbers live in the team's waza block; only the formation
 * flags travel separately. The order matters: caps apply before formations and bonuses, so a
 * finished rate may exceed its cap.
 */
#include "techniques/jk_rate.h"

#include <initializer_list>

#include "base/log.h"
#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

namespace {

struct curve_pt {
  int32_t x, y;
};
// Knots of the curve, joined by straight lines. A sum of 18 lies between 15 and 20 and gives 5 * 3
// / 5 + 5 = 8.
constexpr curve_pt kCurve[] = {{0, 0},     {15, 5},   {20, 10},  {30, 15},  {40, 20},
                               {60, 25},   {90, 30},  {120, 35}, {160, 40}, {200, 45},
                               {250, 50},  {300, 55}, {500, 100}, {100000, 100}};

// Team values are 32-bit words of a copied image; the arithmetic runs in 64
// bits and lands back in range.
int32_t sat32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

struct jk_forms {
  bool east = false, south = false, ura = false;
};

// Steps 1 and 2: bonuses capped, members' luck summed, formations noted.
jk_forms jk_sum_set(mjbtlteam* t) {
  team_waza_blk& w = t->waza;
  for (int32_t& b : w.jk_bonus)
    if (b > 100) b = 100;
  int64_t sum[4] = {};
  jk_forms f;
  for (int k = 0; k < team_member_num(t); ++k) {
    const btl_member& m = t->member[k];
    // Skips PARA_TEN: parameters 1 to 4 land in entries 0 to 3, the order of jk_no.
    for (int i = 0; i < 4; ++i) sum[i] += m.member_val[PARA_HAIPAI + i];
    f.east |= m.form_cnt[FORM_EAST] != 0;
    f.south |= m.form_cnt[FORM_SOUTH] != 0;
    f.ura |= m.form_cnt[FORM_URA] != 0;
  }
  for (int i = 0; i < JK_NUM; ++i) {
    w.jk_sum[i] = i < 4 ? sat32(sum[i]) : 0;
    w.jk_work[i] = 0;
  }
  return f;
}

// Steps 3 to 9: curve values, shape rates and the capped rates.
void jk_rate_set(mjbtlteam* t) {
  team_waza_blk& w = t->waza;
  for (int i = 0; i < JK_NUM; ++i) w.jk_curve_val[i] = i < 4 ? jk_curve(w.jk_sum[i]) : 0;
  const int32_t* c = w.jk_curve_val;
  const int32_t* cap = w.jk_cap;
  // The pair rate is not computed here and keeps its value.
  for (int s : {SHAPE_K, SHAPE_J})
    w.shape_rate[s] = min32(sat32(int64_t(w.shape_base[s]) + w.shape_share[s]), w.shape_cap[s]);
  w.jk_rate[JK_SIXTH] = 0;
  dbg_print("act_jk %x %d %d %d %d\n", unsigned(t->team_id), int(w.shape_rate[SHAPE_J]),
            int(w.shape_rate[SHAPE_K]), int(w.shape_share[SHAPE_J]), int(w.shape_share[SHAPE_K]));
  w.jk_rate[JK_HAIPAI] = min32(c[0], cap[JK_HAIPAI]);
  // The improving-draw rate rests on the starting-hand curve.
  w.jk_rate[JK_TENPAI] = min32(sat32((int64_t(w.haipai_bonus) + 50) * c[0] / 100), cap[JK_TENPAI]);
  w.jk_rate[JK_TUMO] = min32(c[3], cap[JK_TUMO]);
  w.jk_rate[JK_URA] = min32(0, cap[JK_URA]);
  // A riichi cap from 3 to 29 tightens to 3; other caps stand.
  const int32_t riti_cap = cap[JK_RITI1] >= 3 && cap[JK_RITI1] <= 29 ? 3 : cap[JK_RITI1];
  w.jk_rate[JK_RITI1] = min32(c[2], riti_cap);
}

// Steps 10 to 12: the round-wind formations, the ura-dora formation and the
// technique bonuses.
void jk_form_set(mjbtlteam* t, const jk_forms& f) {
  team_waza_blk& w = t->waza;
  const int bakaze = rk3() ? rk3()->bakaze : 0;
  int factor = 0;
  // South wins when both formations are present. In its own round a rate of 40 becomes 50,
  // otherwise 10.
  if (f.south)
    factor = bakaze == 1 ? 125 : 25;
  else if (f.east)
    factor = bakaze == 0 ? 125 : 25;
  if (factor)
    for (int i = JK_HAIPAI; i <= JK_URA; ++i) w.jk_rate[i] = sat32(int64_t(w.jk_rate[i]) * factor / 100);
  // Added after the scaling, so the 100 points are never multiplied.
  if (f.ura) w.jk_rate[JK_URA] = sat32(int64_t(w.jk_rate[JK_URA]) + 100);
  for (int i = 0; i < JK_NUM; ++i) w.jk_rate[i] = sat32(int64_t(w.jk_rate[i]) + w.jk_bonus[i]);
}

}  // namespace

int32_t jk_curve(int32_t sum) {
  for (size_t i = 0; i + 1 < sizeof kCurve / sizeof kCurve[0]; ++i) {
    const curve_pt a = kCurve[i], b = kCurve[i + 1];
    if (a.x <= sum && sum <= b.x) return (b.y - a.y) * (sum - a.x) / (b.x - a.x) + a.y;
  }
  return 0;
}

void act_jk(mjbtlteam* team) {
  if (!team) return;
  const jk_forms f = jk_sum_set(team);
  jk_rate_set(team);
  jk_form_set(team, f);
}
