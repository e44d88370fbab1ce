// The handler frame shared by all handlers and the three draw handlers.
#include <cstring>

#include "base/input.h"
#include "base/sys_save.h"
#include "match/act_hdl.h"
#include "match/cpu.h"
#include "match/ma_present.h"
#include "rules/yama.h"
#include "techniques/tumo_sel.h"
#include "techniques/waza_chk.h"

act_work_rec act_work{};

int cpu_played(const mjgamechr* c) { return c && ((c->team && c->team->cpu_flag == 1) || c->auto_play) ? 1 : 0; }

int auto_menu(int n) { return n >= 0 && n < 8 && sys_save[SYS_SAVE_MJ_AUTO_DISCARD + n] ? 1 : 0; }

namespace {

// The call window on the last discard, opened by a cancel press at the
// start of the turn.
int tw_call(mjgamechr* c) {
  const int r = ronsel_ctrl();
  if (!r) return 0;
  selwin_close();
  switch (r) {
    case 334: act_work.answer = r, act_work.sub = ACT_ANSWER; return 0;
    case 259: case 283: case 307: act_work.answer = r, act_work.sub = 120; return 0;
    case -1011: case -1012: case -1014:
      if (c->auto_play) {
        act_work.sub = 0;
      } else {
        ronsel(c);
      }
      return 0;
    case -1013: waza_list_open(c, 3); act_work.sub = 900; return 0;
    case -1000: push_mark_off(c); return 1;
    default: act_work.sub = 10; return 0;
  }
}

}  // namespace

int act_tw(mjgamechr* c, int first) {
  if (first) act_work = {};
  if (!c || !c->team) return 1;
  switch (act_work.sub) {
    case 0:
      if (c->team->waza.nullified) {
        c->team->waza.nullified = 0;
        return 1;
      }
      tumo_hai_sel(c);
      act_work.sub = 10;
      if (cpu_played(c) || team_stop_chk(c->team)) return 1;
      push_mark_on(c);
      return 0;
    case 10:
      if (c->auto_riti || (input_trg & IN_DECIDE) || c->team->waza.use.in_use) {
        act_work.sub = ACT_DONE;
      } else if (input_trg & IN_CANCEL) {
        ronsel(c);
        act_work.sub = 21;
      }
      return 0;
    case 21: return tw_call(c);
    case 120: mentu_sel_open(c); act_work.sub = 130; return 0;
    case 130: {
      const int r = mentu_sel_ctrl();
      if (r) selwin_close();
      if (r == 1) act_work.sub = ACT_ANSWER;
      if (r == -1) act_work.answer = 0, act_work.sub = 10;
      return 0;
    }
    case 900: return waza_list_back(c);
    case ACT_ANSWER: push_mark_off(c); return act_work.answer;
    default: push_mark_off(c); return 1;
  }
}

int waza_list_back(mjgamechr* c) {
  const int r = waza_list_ctrl();
  if (!r) return 0;
  selwin_close();
  if (r >= 3) return 1;
  // Only the discard picks tiles: a technique that needs them is not paid
  // for and applied without them.
  if (r != 1 && r != 2 && r != -600 && c && c->team) std::memset(&c->team->waza.use, 0, sizeof c->team->waza.use);
  act_work.sub = 10;
  return 0;
}

int act_tumo1st(mjgamechr* c, int) {
  if (c) tumo_hai_sel(c);
  return 1;
}

namespace {

// The draw steering picks this seat's tile with raised luck for the call.
// The keep word is set only around the swap, as for the human's pick: set
// during the steering it would zero the raised rates and keep the natural
// tile, so the free choice would change nothing.
void cpu_free_draw(mjgamechr* c) {
  team_waza_blk& w = c->team->waza;
  w.jk_rate[JK_TENPAI] += 100;
  w.jk_rate[JK_TUMO] += 100;
  const pai p = tumo_hai_sel(c);
  w.jk_rate[JK_TENPAI] -= 100;
  w.jk_rate[JK_TUMO] -= 100;
  rk3_sys* s = rk3();
  w.tumo_keep = 1;
  if (p && s && s->yama_ptr >= 0 && s->yama_ptr < YAMA_CELLS) yama_swap(p, s->yama[s->yama_ptr].hai);
  w.tumo_keep = 0;
}

}  // namespace

int act_tumo(mjgamechr* c, int first) {
  if (first) act_work = {};
  if (!c || !c->team) return 1;
  team_waza_blk& w = c->team->waza;
  static uint8_t pick[4];
  switch (act_work.sub) {
    case 0:
      tumo_hai_sel(c);
      act_work.sub = 10;
      if (cpu_played(c)) {
        if (w.free_sel) --w.free_sel, cpu_free_draw(c);
        return 1;
      }
      if (!w.free_sel) return 1;
      ma_info_tumo(int(w.free_sel));
      hai_grid_open(c, pick, 1, 10);
      return 0;
    default: {
      const int r = hai_grid_ctrl();
      if (!r) return 0;
      selwin_close();
      --w.free_sel;
      ma_info_close();
      rk3_sys* s = rk3();
      if (r > 0 && w.waza_hai && s && s->yama_ptr >= 0 && s->yama_ptr < YAMA_CELLS) {
        w.tumo_keep = 1;
        yama_swap(pai(w.waza_hai), s->yama[s->yama_ptr].hai);
        w.tumo_keep = 0;
      }
      return 1;
    }
  }
}
