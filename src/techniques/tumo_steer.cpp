// tumo_hai_sel: the steering of one ordinary draw, in its numbered steps.
#include "match/mjgamechr.h"
#include "rules/agari.h"
#include "rules/game_rand.h"
#include "rules/hai_cnt.h"
#include "rules/yama.h"
#include "techniques/tumo_sel.h"

namespace {

struct steer {
  mjgamechr* seat;
  seki_rec* hand;
  team_waza_blk* w;
  pai next;
  int32_t r1, rw, ri;  // riichi first-draw, ready-hand winning-draw, improving
  pai chosen;
  bool natural_win;
  bool keep_req;
  pai keep;
  bool no_swap;
};

void rates_from_team(steer& s) {
  s.r1 = s.w->jk_rate[JK_RITI1];
  s.rw = s.w->jk_rate[JK_TUMO];
  s.ri = s.w->jk_rate[JK_TENPAI];
}

// Step 1: does the natural tile already win?
void natural_win_chk(steer& s) {
  const int slot = tumo_slot(s.hand);
  if (s.hand->tehai[slot] != 0 || s.next == 0) return;
  s.hand->tehai[slot] = s.next;
  s.natural_win = agari_kekka_cpu(s.hand) > 0;
  s.hand->tehai[slot] = 0;
}

// Step 4: the riichi first-draw roll. True when it chose a tile.
bool riti_roll(steer& s) {
  if (!s.hand->riti || s.hand->sute_num != s.hand->riti_sute_num + 1) return false;
  s.rw = s.ri = 0;
  if (!s.natural_win && s.r1 > rand_pool_next()) s.chosen = tumo_agari_hai(s.seat);
  return s.chosen != 0;
}

// The chooser of one-shot request `req` whose word held v.
pai req_take(steer& s, int req, uint32_t v) {
  mjgamechr* c = s.seat;
  switch (req) {
    case 0: return tumo_hai_mode(c, 8, int(v) - 1, 0);
    case 1: return tumo_hai_mode(c, 7, 10, 0);  // a dora
    case 2: return yama_hai_find(pai_kind(pai(s.w->tumo_keep_hai)));
    case 3: return tumo_hai_mode(c, 6, 10, 0);
    case 4: return tumo_hai_mode(c, 5, 10, 0);
    case 5: return yuko_hai_sel(c);
    case 6: case 7: case 8: return tumo_hai_mode(c, req - 5, 10, 0);
    case 9: return tumo_hai_mode(c, 4, 10, 0);  // an honour
    case 10: case 11: case 12: return yama_hai_find(PAI_HAKU + (req - 10));
    default: return 0;
  }
}

// Step 5: the one-shot requests in their order, then the winds request.
void one_shot_requests(steer& s) {
  for (int req = 0; req < TREQ_X2; ++req) {
    uint32_t v = s.w->tumo_req[req];
    if (v == 0) continue;
    s.w->tumo_req[req] = 0;
    s.chosen = req_take(s, req, v);
  }
  if (s.w->tumo_req[TREQ_X2]) s.chosen = tumo_hai_mode(s.seat, 13, 10, 0);
}

// Step 6: the ready-hand winning-draw roll, then the improving roll.
void luck_rolls(steer& s) {
  if (s.natural_win || s.chosen) return;
  if (s.rw > rand_pool_next() && tenpai_chk(s.hand)) {
    s.chosen = tumo_agari_hai(s.seat);
    s.ri = 0;
  }
  if (s.chosen) return;
  if (s.ri > rand_pool_next()) s.chosen = yuko_hai_sel(s.seat);
}

}  // namespace

pai tumo_hai_sel(mjgamechr* seat) {
  rk3_sys* sys = rk3();
  const int cell = yama_at(sys->yama_ptr, 0);
  steer s{};
  s.seat = seat;
  s.hand = seat->hand;
  s.w = &seat->team->waza;
  s.next = sys->yama[cell].hai;
  rates_from_team(s);
  natural_win_chk(s);
  // Step 2: keep the natural tile; a four-seat table still rolls.
  if (s.w->tumo_keep) {
    s.keep_req = true;
    s.r1 = s.rw = s.ri = 0;
    s.keep = s.next;
    if (sys->mode == 2) rates_from_team(s);
  }
  // Step 3: the stacking's draw request leaves this draw as it lies.
  if (s.w->tumi_req) {
    s.w->tumi_req = 0;
    s.r1 = s.rw = s.ri = 0;
    s.no_swap = true;
    if (tenpai_chk(s.hand)) return s.next;
  }
  if (!riti_roll(s)) {
    one_shot_requests(s);
    luck_rolls(s);
  }
  // Step 7.
  if (s.keep_req) {
    s.w->tumo_keep = 0;
    if (s.keep) s.chosen = s.keep;
  }
  // Step 8. A cell no longer in the wall cannot be drawn, and swapping a
  // tile into it would take that tile out of its place.
  if (s.no_swap || s.chosen == 0 || sys->yama[cell].state != YAMA_HIDDEN) {
    s.w->tumo_keep_hai = s.next;
    return s.next;
  }
  yama_swap(s.chosen, s.next);
  const pai got = sys->yama[cell].hai;
  s.w->tumo_keep_hai = got;
  return got;
}
