// The decision handlers of the deal, the calls, the guards and the
// tile-pick techniques.
#include <cstring>

#include "base/input.h"
#include "base/log.h"
#include "base/sound.h"
#include "match/act_hdl.h"
#include "match/cpu.h"
#include "match/ma_present.h"
#include "match/match_drv.h"
#include "match/seat_lookup.h"
#include "rules/naki.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_cpu.h"
#include "techniques/waza_set.h"

namespace {


// A null match record counts as not four seats, so the callers then follow the two-seat path.
bool four_seats() { return rk3() && rk3()->mode != 1; }
bool in_use(const mjgamechr* c) { return c->team->waza.use.in_use != 0; }
void use_clear(mjgamechr* c) { std::memset(&c->team->waza.use, 0, sizeof c->team->waza.use); }

// Resets the shared state on the first call and counts the delay down once per call. The result is
// 0 when the seat, its team or its hand is missing; callers then answer 1 before touching any of
// them.
int begin(mjgamechr* c, int first) {
  if (first) act_work = {};
  if (act_work.delay > 0) --act_work.delay;
  return c && c->team && c->hand;
}

// The common tail of a window's answer: -10 reports the stored answer
// once the delay has run out.
int stored(int answer, int delay) {
  act_work.answer = answer;
  // begin counts down before the step is looked at, so a delay of 4 yields 0 on the next three
  // calls and the answer on the fourth.
  act_work.delay = delay;
  act_work.sub = ACT_ANSWER;
  return 0;
}

// What differs between the guards for the computer: the phase handed to cpu_waza_phase, and the
// trace format, which must take exactly one string, the team name.
struct grd_kind {
  int phase;
  const char* trace;
};

// One guard against an opponent's win, call, riichi or kan.
int guard(mjgamechr* c, int first, int answer, const grd_kind& k, void (*open)(mjgamechr*, int), int (*poll)()) {
  // A computer seat is settled within the first call. A human in a two-seat match goes through
  // step 10, which opens the window, and step 11, which polls it once per call until it answers.
  if (!begin(c, first)) return 1;
  switch (act_work.sub) {
    case ACT_ANSWER: return act_work.delay ? 0 : act_work.answer;
    case 0:
      ba_disp();
      panel_disp_all();
      act_work.delay = 0;
      if (cpu_played(c)) {
        cpu_waza_phase(c->team, k.phase);
        // The phase call reports its choice through the technique in use: if one is there the
        // guard answers its branch stat, otherwise it confirms with 1.
        if (in_use(c)) return answer;
        chr_list_make();
        dbg_print(k.trace, c->team->name);
        return 1;
      }
      // With four seats a human gets no guard window; the stat is confirmed at once.
      if (four_seats()) return 1;
      act_work.sub = 10;
      return 0;
    case 10: open(c, answer); act_work.sub = 11; return 0;
    case 11: {
      if (input_trg & IN_CANCEL) {
        selwin_close();
        return 1;
      }
      const int r = poll();
      if (!r) return 0;
      selwin_close();
      // Results 1 and 2 both decline and become 1. From 3 upward the result is itself the branch
      // stat and is passed on unchanged.
      return r < 3 ? 1 : r;
    }
    default: return 1;
  }
}

// These three adapters drop the answer argument, which their windows do not take, so that they fit
// the open pointer of guard.
void open_ron(mjgamechr* c, int) { ron_grd_open(c); }
void open_tumo(mjgamechr* c, int) { tumo_grd_open(c); }
void open_riti(mjgamechr* c, int) { riti_grd_open(c); }

// The call or kan window's meld choice, then the stored call.
int meld_choice(mjgamechr* c) {
  // Step 120 opens the choice and 130 polls it. The call code was already put in act_work.answer
  // by naki_window, so confirming only has to switch to the answer step.
  if (act_work.sub == 120) {
    mentu_sel_open(c);
    act_work.sub = 130;
    return 0;
  }
  const int r = mentu_sel_ctrl();
  if (r) selwin_close();
  if (r == 1) act_work.sub = ACT_ANSWER;
  // Backing out forgets the stored call and returns to step 10, which opens the call window again.
  if (r == -1) act_work.answer = 0, act_work.sub = 10;
  return 0;
}

int naki_window(mjgamechr* c) {
  if (input_trg & IN_CANCEL) {
    selwin_close();
    return 1;
  }
  const int r = ronsel_ctrl();
  if (!r) return 0;
  selwin_close();
  switch (r) {
    // These calls still need their tiles chosen, so the code is kept in act_work.answer while
    // meld_choice runs steps 120 and 130.
    case 259: case 283: case 307: act_work.answer = r, act_work.sub = 120; return 0;
    case -1000: return 1;
    case -1011: case -1012: case -1014:
      // If automatic play is on by now, the call is passed up instead of opening the window again
      // for the human.
      if (c->auto_play) return 1;
      act_work.sub = 10;
      return 0;
    case -1013: waza_list_open(c, 3); act_work.sub = 900; return 0;
    default:
      if (r < 3) return 1;
      act_work.answer = r, act_work.sub = ACT_ANSWER;
      return 0;
  }
}

bool naki_menu(mjgamechr* c) {
  // A call counts only when its menu setting is on and the hand allows it; a win also needs the
  // team's techniques not to be nullified. One such call is enough to open the window.
  seki_rec* h = c->hand;
  return (auto_menu(4) && !c->team->waza.nullified && ron_chk(h)) || (auto_menu(5) && tiichk(h)) ||
         (auto_menu(6) && pon_opt(h)) || (auto_menu(7) && minkan_chk(h));
}

}  // namespace

int act_ron_grd(mjgamechr* c, int first) {
  return guard(c, first, 338, {13, "##waza_ron_grd_not:%s"}, open_ron, ron_grd_ctrl);
}
int act_tumo_grd(mjgamechr* c, int first) {
  return guard(c, first, 360, {22, "##waza_tumo_grd_not:%s"}, open_tumo, tumo_grd_ctrl);
}
int act_naki_grd(mjgamechr* c, int first, int answer) {
  return guard(c, first, answer, {14, "##waza_naki_grd_not:%s"}, naki_grd_open, grd_ctrl);
}
int act_riti_grd(mjgamechr* c, int first) {
  return guard(c, first, 166, {23, "##waza_riti_grd_not:%s"}, open_riti, grd_ctrl);
}
int act_ankan_grd(mjgamechr* c, int first, int answer) {
  return guard(c, first, answer, {15, "##waza_ankan_grd_not:%s"}, ankan_grd_open, grd_ctrl);
}

int act_naki_sel(mjgamechr* c, int first) {
  if (!begin(c, first)) return 1;
  switch (act_work.sub) {
    case ACT_ANSWER: return act_work.delay ? 0 : act_work.answer;
    case 0: {
      ba_disp();
      act_work.delay = 0;
      if (team_stop_chk(c->team)) return 1;
      if (cpu_played(c)) {
        const int r = cpu_naki_chk(c);
        return r ? stored(r, 4) : 1;
      }
      // In a two-seat match this check can hand even a human's call to the computer rules. If they
      // find no call, the human's own menu test still follows.
      if (!four_seats() && naki_kano_chk(c->hand, c->team->waza.kouka_slot))
        if (const int r = cpu_naki_chk(c)) return stored(r, 4);
      // A two-seat human with nothing to call is passed over silently, while a four-seat human
      // gets the window regardless.
      if (!four_seats() && !naki_menu(c)) return 1;
      act_work.sub = 10;
      return 0;
    }
    case 10: ronsel(c); act_work.sub = 11; return 0;
    case 11: return naki_window(c);
    case 120: case 130: return meld_choice(c);
    case 900: return waza_list_back(c);
    default: return 1;
  }
}

int act_kakan_sel(mjgamechr* c, int first) {
  if (!begin(c, first)) return 1;
  switch (act_work.sub) {
    case ACT_ANSWER: return act_work.answer;
    case 0:
      ba_disp();
      if (team_stop_chk(c->team)) return 1;
      // A computer seat takes this win whenever chankan_chk allows it, without consulting further
      // rules. A two-seat human also needs menu setting 4 on and techniques not nullified, or the
      // window is skipped.
      if (cpu_played(c)) return chankan_chk(c->hand) ? 244 : 1;
      if (!four_seats() && (!auto_menu(4) || c->team->waza.nullified || !chankan_chk(c->hand))) return 1;
      act_work.sub = 10;
      return 0;
    case 10: kakan_sel_open(c); act_work.sub = 11; return 0;
    case 11: {
      if (input_trg & IN_CANCEL) {
        selwin_close();
        return 1;
      }
      const int r = kakan_sel_ctrl();
      if (!r) return 0;
      selwin_close();
      return r == -1000 || r < 3 ? 1 : r;
    }
    default: return 1;
  }
}

int act_haipai_1st(mjgamechr* c, int first) {
  if (!begin(c, first)) return 1;
  // Clearing on the first call keeps a technique left in use from before from being taken for one
  // chosen at this deal.
  if (first) use_clear(c);
  switch (act_work.sub) {
    case 0:
      if (c->team->cpu_flag == 1) {
        cpu_waza_phase(c->team, 1);
        if (!in_use(c)) dbg_print("##waza_haipai_cpu:%s 1st", c->team->name);
        return 1;
      }
      c->auto_play = 0;
      act_work.sub = 10;
      return 0;
    case 10: haipai_waza_open(c); act_work.sub = 1; return 0;
    case 1: {
      const int r = haipai_waza();
      if (!r) return 0;
      selwin_close();
      // Automatic play may have been switched on while the window was open. The window's answer is
      // then ignored, and act_haipai_2nd chooses for the seat by the computer rules.
      if (c->auto_play) return 1;
      switch (r) {
        // This answer also sets the match driver's end sequence to the fade before the stat is
        // confirmed.
        case 20: mj_drv.end_seq = DRV_END_FADE; return 1;
        case -1011: case -1012: case -1014: act_work.sub = 10; return 0;
        case -1013: waza_list_open(c, 1); act_work.sub = 900; return 0;
        default: return 1;
      }
    }
    case 900: return waza_list_back(c);
    default: return 1;
  }
}

int act_haipai_2nd(mjgamechr* c, int first) {
  if (!begin(c, first)) return 1;
  if (c->team->cpu_flag == 1) {
    cpu_waza_phase(c->team, 1);
    if (in_use(c)) return 141;
    dbg_print("##waza_haipai_cpu:%s 2nd", c->team->name);
    chr_list_make();
    return 1;
  }
  // A human seat on automatic play is treated like the computer, except that the character list is
  // made before the phase runs. Without automatic play the stat is simply confirmed.
  if (c->auto_play) {
    chr_list_make();
    cpu_waza_phase(c->team, 1);
    return in_use(c) ? 141 : 1;
  }
  return 1;
}

namespace {

// The computer's tile-pick technique of a phase.
int cpu_hai_waza(mjgamechr* c, int phase) {
  cpu_waza_phase(c->team, phase);
  if (!in_use(c)) return 1;
  mjgamechr* a = aite_chr(c->team);
  // cc_waza_set has to succeed for the technique to go ahead. If it fails, the technique is
  // cleared so that later steps do not find it still in use. Without an opponent a null hand is
  // passed.
  if (cc_waza_set(&c->team->waza.use.rec, c->team, c->hand, a ? a->hand : nullptr, c)) return ACT_WAZA_BRANCH;
  use_clear(c);
  return 1;
}

}  // namespace

namespace {

// The tile-pick technique offers. A human who chose a technique in the
// first offer (or holds one in use) marks the own tiles it takes; a
// technique of family 27 takes none.
int hai_waza_offer(mjgamechr* c, int first, int phase, void (*open)(mjgamechr*)) {
  if (!begin(c, first)) return 1;
  // Only the first deal-time offer marks the human's own tiles.
  const int chosen = phase == 16 ? 300 : ACT_WAZA_BRANCH;
  switch (act_work.sub) {
    case 0:
      ba_disp();
      if (cpu_played(c)) return cpu_hai_waza(c, phase);
      if (in_use(c)) {
        // A technique already in use skips the offer window: phase 16 goes on to the marking,
        // phase 24 answers the technique's branch at once.
        if (chosen != 300) return chosen;
        act_work.sub = 300;
        return 0;
      }
      if (four_seats()) return 1;
      act_work.sub = 10;
      return 0;
    case 10: open(c); act_work.sub = 11; return 0;
    case 11: {
      // Cancel is turned into result 1, so it closes the window and declines just as a chosen
      // refusal does.
      const int r = (input_trg & IN_CANCEL) ? 1 : hai_waza_ctrl();
      if (!r) return 0;
      selwin_close();
      if (r != 2) return 1;
      if (chosen != 300) return chosen;
      act_work.sub = 300;
      return 0;
    }
    case 300:
      if (c->team->waza.use.rec.kind == 27) return ACT_WAZA_BRANCH;
      act_mark_open(c, "自分の手牌から、いらない牌を最大%s牌まで選べます！！（牌選択：左クリック＆ＥＮＴＥＲキー　最終決定：右クリック＆ＥＳＣキー）", 2);
      act_work.sub = 301;
      return 0;
    case 301: {
      const int n = act_mark_ctrl(c);
      if (n < 0) return 0;
      // The marked tiles go into list A with zero partners, since no replacements are picked here.
      // Ending with no marks drops the technique and confirms the stat without it.
      if (n > 0) {
        sys_se_play(0);
        act_mark_take(c, nullptr);
        return ACT_WAZA_BRANCH;
      }
      sys_se_play(9);
      c->team->waza.sel_num = 0;
      std::memset(&c->team->waza.use, 0, sizeof c->team->waza.use);
      return 1;
    }
    default: return 1;
  }
}

}  // namespace

int act_hai_waza(mjgamechr* c, int first) { return hai_waza_offer(c, first, 16, hai_waza_open); }
int act_hai_waza2(mjgamechr* c, int first) { return hai_waza_offer(c, first, 24, hai_waza2_open); }
