// The handler frame shared by all handlers and the three draw handlers.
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
      // The call window on the last discard is not offered at this point.
      if (c->auto_riti || (input_trg & IN_DECIDE) || c->team->waza.use.in_use || (input_trg & IN_CANCEL))
        act_work.sub = ACT_DONE;
      return 0;
    case ACT_ANSWER: push_mark_off(c); return act_work.answer;
    default: push_mark_off(c); return 1;
  }
}

int act_tumo1st(mjgamechr* c, int) {
  if (c) tumo_hai_sel(c);
  return 1;
}

int act_tumo(mjgamechr* c, int first) {
  if (first) act_work = {};
  if (!c || !c->team) return 1;
  team_waza_blk& w = c->team->waza;
  if (act_work.sub == 0) tumo_hai_sel(c), act_work.sub = 10;
  if (w.free_sel == 0) return 1;
  --w.free_sel;
  // The human's tile grid is not offered: both seats take the computer's
  // pick, raised luck for this one call.
  w.tumo_keep = 1;
  w.jk_rate[JK_HAIPAI] += 100;
  w.jk_rate[JK_TENPAI] += 100;
  const pai p = tumo_hai_sel(c);
  w.jk_rate[JK_HAIPAI] -= 100;
  w.jk_rate[JK_TENPAI] -= 100;
  rk3_sys* s = rk3();
  if (p && s && s->yama_ptr >= 0 && s->yama_ptr < YAMA_CELLS) yama_swap(p, s->yama[s->yama_ptr].hai);
  w.tumo_keep = 0;
  return 1;
}
