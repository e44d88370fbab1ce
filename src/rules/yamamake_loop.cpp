// The starting-hand generation of a new hand: every team's hand by its luck,
// the set checked, and the wall restacked so the deal hands them out.
#include <cstring>

#include "match/mjbtlteam.h"
#include "rules/game_rand.h"
#include "rules/yama.h"
#include "rules/yamamake.h"

namespace {

yamamake_work_rec& W = yamamake_work;

using boost = yamamake_boost_rec;

// Only groups 0 to 2 are drawn here, so honours stay as they are, while close_group may hit any of
// the five. Closing a closed group changes nothing, so several calls can end with fewer groups
// closed than calls made.
void close_suit() { yamamake_mask_close(rand_pool_next() % 3); }
void close_group() { yamamake_mask_close(rand_pool_next() % 5); }

// Boost 1: runs only, fewer kinds; only the own team gains luck by it.
void boost1(boost& b) {
  b = {true, 0, 0, 0, 0};
  yamamake_mask_all(0);
  b.j = 100;
  b.add = 10;
  b.t = rand_pool_next() >= 80 ? 200 : 0;
  const int first = rand_pool_next() % 5;
  yamamake_mask_close(first);
  switch (rand_pool_next() & 15) {
    case 2: case 4:
      // Starts over from all closed, which cancels the group closed above: only the kinds flagged
      // in pai_simple_tbl end up open.
      yamamake_mask_all(1);
      yamamake_mask_off_ptr(pai_simple_tbl);
      b.add = 30;
      break;
    case 3: yamamake_mask_close(3); break;
    case 5: close_group(); break;
    case 6: yamamake_mask_close(4); break;
    case 7:
      yamamake_mask_all(0);
      b.add = 10;
      break;
    case 10: case 11: case 14: case 15:
      // When the first draw closed an honour group, a second draw follows; it may pick the same
      // group again and then has no effect.
      if (first >= 3) close_group();
      break;
    default: break;
  }
}

void terminals_only() {
  yamamake_mask_all(1);
  yamamake_mask_off_ptr(pai_class_tbl);
}

// Boost 2: a yaku-like set of kinds with rates of its own.
void boost2(boost& b) {
  b = {true, 30, 70, 0, 0};
  yamamake_mask_all(0);
  switch (rand_pool_next() & 15) {
    case 1:
      yamamake_mask_all(1);
      yamamake_mask_off_ptr(pai_green_tbl);
      {
        const int s = rand_pool_next() % 3;
        yamamake_mask_off(kind_group_tbl[s].lo, kind_group_tbl[s].hi);
      }
      break;
    case 4:  // closing every kind here would leave its own rates unused
      b.j = 80, b.k = 40, b.add = 10;
      close_suit();
      close_group();
      break;
    case 5: terminals_only(); b.j = 90, b.k = 30, b.add = 100; break;
    case 6: close_group(); break;
    case 7: b.j = 200, b.k = 0, b.add = 150; break;
    case 8: terminals_only(); b.j = 60, b.k = 80, b.add = 40; break;
    case 9: terminals_only(); b.j = 0, b.k = 100, b.t = 30, b.add = 80; break;
    case 0: case 12: close_suit(); b.k = 200; break;
    case 13: close_suit(); close_suit(); break;
    // Repeats are possible, so the three draws close one to three of the five groups and at least
    // two stay open.
    case 2: case 10: case 14: close_group(); close_group(); close_group(); break;
    default: {  // 3, 11, 15
      const int g = rand_pool_next() % 5;
      yamamake_mask_close(g);
      if (g >= 3) close_suit();
      break;
    }
  }
}

}  // namespace

yamamake_boost_rec yamamake_boost(mjbtlteam* team, int mode) {
  team_waza_blk& w = team->waza;
  const bool own = team->seat == 0;
  int g = w.jk_rate[JK_HAIPAI];
  w.shape_rate[SHAPE_T] = 0;
  yamamake_mask_all(0);
  std::memset(W.hosei_excl, 0, sizeof W.hosei_excl);
  // Must come before boost 2, which replaces this threshold with the gauge plus its own luck.
  W.luck_thr = g;
  if (mode == YM_RANDOM) g = w.jk_rate[JK_HAIPAI] = 0;
  boost b{};
  // Below 20 no number is drawn from the pool. With a gauge of 30, a roll of 25 gives the boost
  // and a roll of 30 does not.
  if (mode < YM_RANDOM && g >= 20 && rand_pool_next() < g) boost1(b);
  // Sits between the two boosts on purpose of order: other teams lose the luck of boost 1 but keep
  // that of boost 2.
  if (!own) b.add = 0;
  // Boost 2 raises the lucky-pick threshold, even when a retry mode drops it.
  if (!b.on && mode < YM_RANDOM && g >= (own ? 50 : 40) && rand_pool_next() < g) {
    boost2(b);
    W.luck_thr = g + b.add;
  }
  // Retry modes: a boost for the own team only, then for nobody; a team
  // left without one gets every kind closed.
  if ((mode == YM_OWN1 || mode == YM_OWN2) && !(own && b.on)) b.on = false, yamamake_mask_all(1);
  // Clearing b.on is enough to cancel the boosted rates, since team_gen reads j, k, t and add only
  // while it is set.
  if (mode >= YM_PLAIN) b.on = false, yamamake_mask_all(1);
  return b;
}

namespace {

// Step 2 for one team.
void team_gen(mjbtlteam* team, int i, int mode) {
  team_waza_blk& w = team->waza;
  const bool own = team->seat == 0;
  const int g = w.jk_rate[JK_HAIPAI];
  const boost b = yamamake_boost(team, mode);
  int keep[4];
  bool kept = false;
  if (mode == YM_FLAT || mode == YM_RANDOM) {
    // Not undone below, because kept stays false: the even rates and the zero gauge outlast this
    // call, and a later YM_RANDOM attempt takes its lucky-pick threshold from that gauge.
    w.shape_rate[SHAPE_J] = 50, w.shape_rate[SHAPE_K] = 50, w.shape_rate[SHAPE_T] = 0;
    w.jk_rate[JK_HAIPAI] = 0;
  } else if (mode == YM_LUCK || (own && mode <= YM_OWN2)) {
    // Saved so that a boost lasts for one hand only: a gauge of 60 with add 150 is 210 during
    // haipai_make and 60 again afterwards. The pair rate saved here is the 0 that yamamake_boost
    // has just written.
    keep[0] = w.shape_rate[SHAPE_J], keep[1] = w.shape_rate[SHAPE_K];
    keep[2] = w.jk_rate[JK_HAIPAI], keep[3] = w.shape_rate[SHAPE_T];
    kept = true;
    if (b.on) {
      w.shape_rate[SHAPE_J] = b.j, w.shape_rate[SHAPE_K] = b.k, w.shape_rate[SHAPE_T] = b.t;
      w.jk_rate[JK_HAIPAI] = g + b.add;
    }
  }
  haipai_make(team, W.gen_hand[i], mode);
  if (kept) {
    w.shape_rate[SHAPE_J] = keep[0], w.shape_rate[SHAPE_K] = keep[1];
    w.jk_rate[JK_HAIPAI] = keep[2], w.shape_rate[SHAPE_T] = keep[3];
  }
}

int seats_in_play() {
  const int n = rk3()->seats;
  return n == 2 || n == 4 ? n : 0;
}

}  // namespace

// Has to run after yama_shuffle and before haipai_deal, because haipai_stack swaps tiles between
// the cells the deal is going to walk. A failed attempt leaves the wall and prev_hand unchanged.
int yamamake_set(mjbtlteam* teams, int mode) {
  const int seats = seats_in_play();
  if (!teams || seats == 0) return 1;
  yamamake_reset();
  // An unfilled slot keeps 0xFF, whose kind is above PAI_KINDS, so the check below rejects an
  // incomplete hand.
  for (int s = 0; s < seats; ++s) std::memset(W.gen_hand[s], 0xFF, GEN_HAND_SLOT);
  for (int i = 0; i < seats; ++i) team_gen(&teams[i], i, mode);
  for (int s = 0; s < seats; ++s)
    for (int n = 0; n < HAIPAI_NUM; ++n) {
      const int k = pai_kind(W.gen_hand[s][n]);
      if (k == 0 || k > PAI_KINDS) return 1;
    }
  if (W.sim_chk == 1) {
    int same = 0;
    for (int s = 0; s < seats; ++s)
      for (int n = 0; n < HAIPAI_NUM; ++n) same += pai_kind(W.gen_hand[s][n]) == pai_kind(W.prev_hand[s][n]);
    // Integer division sets the limit: with two seats, 4 equal slots of 26 give 15 and pass, 5
    // give 19 and fail; with four seats, 8 of 52 pass and 9 fail.
    if (same * 100 / (HAIPAI_NUM * seats) > 15) return 1;
  }
  for (int s = 0; s < seats; ++s) std::memcpy(W.prev_hand[s], W.gen_hand[s], HAIPAI_NUM);
  W.sim_chk = 1;
  for (int s = 0; s < seats; ++s) haipai_stack(&rk3()->seki[s], W.prev_hand[s]);
  return 0;
}

void yamamake_loop_teams(mjbtlteam* teams) {
  W.sim_chk = 1;
  int r = yamamake_set(teams, YM_LUCK);
  // Each mode is tried once and the first accepted set ends the retries.
  for (int mode = YM_OWN1; r == 1 && mode <= YM_FLAT; ++mode) r = yamamake_set(teams, mode);
  for (int n = 0; r == 1 && n < 10; ++n) {
    // Repetition no longer counts as a failure here; an accepted set turns the check on again.
    W.sim_chk = 0;
    r = yamamake_set(teams, YM_RANDOM);
  }
  const int seats = seats_in_play();
  // Cleared after the last attempt, whatever its result, so this loop leaves the count alone
  // between retries.
  for (int i = 0; teams && i < seats; ++i) teams[i].waza.put_num = 0;
}
