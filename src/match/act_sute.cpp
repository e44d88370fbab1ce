// The discard decision (stat 140): the speech chances, forced discards of
// techniques, the computer's choice and the human's cursor and commands.
#include <cstring>

#include "base/frame_step.h"
#include "base/input.h"
#include "base/sound.h"
#include "match/act_hdl.h"
#include "match/cpu.h"
#include "match/ma_present.h"
#include "match/match_drv.h"
#include "match/seat_lookup.h"
#include "match/serifu_chance.h"
#include "rules/game_rand.h"
#include "rules/hai_query.h"
#include "rules/machi.h"
#include "rules/naki.h"
#include "rules/riti.h"
#include "techniques/bunseki.h"
#include "techniques/jk_rate.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_cpu.h"
#include "techniques/waza_set.h"
#include "techniques/waza_upkeep.h"

namespace {

constexpr int ITEM_RITI_LUCK = 28;

// In a two-seat match, a member wearing the riichi luck item raises the
// team's improving-draw and riichi first-draw luck when the opponent is in
// riichi too.
void riti_item_luck(mjgamechr* c) {
  // Returning at the first wearer means the team gains 100 on each of the two bonuses once,
  // however many members wear the item. act_jk runs after both have been raised.
  mjbtlteam* t = c->team;
  mjgamechr* a = aite_chr(t);
  if (rk3()->mode != 1 || !a || !a->hand || !a->hand->riti) return;
  for (int m = 0; m < team_member_num(t); ++m)
    if (t->member[m].item_flag[ITEM_RITI_LUCK]) {
      t->waza.jk_bonus[JK_TENPAI] += 100;
      t->waza.jk_bonus[JK_RITI1] += 100;
      act_jk(t);
      return;
    }
}

// The result is added to a base line number, so anything outside 0 to 2 falls back to 0. This
// keeps the lines within 22 to 24 or 25 to 27.
int shape_class(const mjgamechr* c) {
  if (!c || !c->hand) return 0;
  bunseki_kekka k{};
  tehai_bunseki(c->hand, &k);
  return k.shape_class >= 0 && k.shape_class <= 2 ? k.shape_class : 0;
}

// Step 5 waits for the speech to end and then goes back to step 0, so sute_begin asks for speech
// chances again. The decision moves on only when speech_start finds none left.
void speak(mjgamechr* c, int line) {
  serifu_set_A(c->seat, line);
  serifu_ctrl(1);
  act_work.sub = 5;
}

// 1 when a line was started.
int speech_start(mjgamechr* c) {
  // The chance across all seats comes first, and its speaker may be another seat than the one
  // deciding.
  if (mjgamechr* s = serifu_chance_all()) {
    speak(s, 22 + shape_class(s));
    return 1;
  }
  const int r = serifu_chance(c);
  if (r < 0) return 0;
  // Result 1 gives a line from 25 to 27 by the shape of the hand; other non-negative results give
  // 18 or 19 at random.
  speak(c, r == 1 ? 25 + shape_class(c) : 18 + (game_rand() & 1));
  return 1;
}

// Stores the slot and shifts the tile; the next call of act_sute ends in shift_done, which shifts
// again, clears the slot and answers 1.
void choose(mjgamechr* c, int slot) {
  c->sel_slot = slot;
  sute_shift(c, c->team, c->hand);
  act_work.sub = ACT_DONE;
}

void shift_done(mjgamechr* c) {
  // A slot of -1 means the tile was already dealt with, through sel_pai or an earlier shift, so
  // nothing is shifted here.
  if (c->sel_slot >= 0) sute_shift(c, c->team, c->hand);
  c->sel_slot = -1;
}

// An armed trap forces out the last tile of its kind, at an SP cost; 1 when
// it did.
int trap_discard(mjgamechr* c) {
  team_waza_blk& w = c->team->waza;
  if (!w.trap_on) return 0;
  // The trap is disarmed before its conditions are tested, so it is used up even when the hand is
  // in riichi or holds no tile of that kind.
  w.trap_on = 0;
  int slot = -1;
  for (int i = 0; i < HAND_SLOTS; ++i)
    if (c->hand->tehai[i] && pai_kind(c->hand->tehai[i]) == pai_kind(pai(w.trap_hai))) slot = i;
  if (c->hand->riti || slot < 0) return 0;
  for (int m = 0; m < team_member_num(c->team); ++m) {
    btl_member& b = c->team->member[m];
    const int32_t sp = int32_t(b.sp) - w.trap_para[11];
    // The subtraction is signed so that it can be clamped: 30 SP at a cost of 50 gives -20 and is
    // stored as 0 instead of wrapping round. Each member of the team pays.
    b.sp = sp > 0 ? uint32_t(sp) : 0;
  }
  // The forced tile is passed in sel_pai with no slot selected. sute_begin returns the 1 directly,
  // so the stat ends on this same call.
  c->hand->sel_pai = c->hand->tehai[slot];
  c->sel_slot = -1;
  act_work.sub = ACT_DONE;
  panel_disp_all();
  return 1;
}

// The techniques that act on the tile their user discards (the bomb, the
// changed discard, the forced call): chosen with the discard and sent out
// with it, as the commands window does for the human.
bool discard_technique(const waza_rec& w) { return w.code == 74 || w.code == 88 || w.code == 102; }

// The computer's discard: its chosen slot, or the drawn tile when it names
// an empty one.
int cpu_discard_slot(mjgamechr* c) {
  const int slot = cpu_sute(c);
  return slot >= 0 && slot < HAND_SLOTS && c->hand->tehai[slot] ? slot : tehai_cnt(c);
}

int cpu_discard(mjgamechr* c) {
  mjbtlteam* t = c->team;
  seki_rec* h = c->hand;
  // The order sets the priority: a win on the draw, then a kan, then riichi, then a technique, and
  // last the plain discard.
  if (cpu_tumo_chk(c)) return 356;
  if (const int k = cpu_kan_chk(c)) return k;
  c->sel_slot = -1;
  const int r = cpu_riti_chk(c);
  // The riichi check answers the slot plus one, so 1 means slot 0 and 14 means slot 13, while 0 or
  // less means no riichi. An empty slot is refused too.
  if (r > 0 && r - 1 < HAND_SLOTS && h->tehai[r - 1]) {
    h->sel_pai = h->tehai[r - 1];
    h->riti_req = 1;
    act_work.answer = 162;
    // The tile travels in sel_pai and sel_slot is -1, so this step answers 162 on the next call
    // without shifting a tile.
    act_work.sub = ACT_SHIFT_ANSWER;
    cpu_waza_phase(t, 12);
    chr_list_make();
    if (t->waza.use.in_use && t->waza.use.rec.kind == WAZA_KIND_RITI) t->waza.act_state = 6;
    riti_item_luck(c);
    return 0;
  }
  if (rk3()->mode == 1 && cpu_waza_phase(t, 2) && t->waza.use.in_use) {
    mjgamechr* a = aite_chr(t);
    if (discard_technique(t->waza.use.rec)) {
      // The choice reads the slot it acts on; the server applies the
      // technique once the tile is out.
      chr_list_make();
      c->sel_slot = cpu_discard_slot(c);
      if (cc_waza_set(&t->waza.use.rec, t, h, a ? a->hand : nullptr, c))
        t->waza.act_state = ACT_SUTE;
      else
        std::memset(&t->waza.use, 0, sizeof t->waza.use);
      // The tile is discarded whether or not the technique could be set; a failure only removes
      // the technique.
      choose(c, c->sel_slot);
      return 0;
    }
    // Other techniques are answered with 141 in place of a discard. If this one cannot be set, it
    // is cleared and the plain discard below still ends the turn.
    if (cc_waza_set(&t->waza.use.rec, t, h, a ? a->hand : nullptr, c)) {
      c->sel_slot = -1;
      return 141;
    }
    std::memset(&t->waza.use, 0, sizeof t->waza.use);
  }
  chr_list_make();
  choose(c, cpu_discard_slot(c));
  return 0;
}

// 1 when a kan option's kind has not been offered yet.
int kan_new(mjgamechr* c) {
  seki_rec* h = c->hand;
  // ankan_chk has to run first, because the loop reads the options of the hand it checked. The
  // first tile of an option stands for its kind.
  if (!ankan_chk(h)) return 0;
  for (int i = 0; i < h->opt_num && i < SEKI_OPT_MAX; ++i)
    if (!c->kan_kind[pai_kind(h->opt[i].hai[0])]) return 1;
  return 0;
}

void human_begin(mjgamechr* c) {
  seki_rec* h = c->hand;
  c->sel_slot = -1;
  act_work.sub = 10;
  mjgamechr* a = aite_chr(c->team);
  const bool waza = rk3()->mode == 1 && last_tumo_waza_find(c->team, h, a ? a->team : nullptr, a ? a->hand : nullptr);
  const bool tumo = tumo_agari_chk(h) != 0;
  // In two-seat play a technique found for the draw opens the commands regardless of the menu
  // settings. So does a win or a kan while auto_riti is on, so automatic discarding does not pass
  // over them.
  const bool menu = waza || (auto_menu(2) && tumo) || (auto_menu(1) && riti_chk(h)) || (auto_menu(3) && kan_new(c)) ||
                    (c->auto_riti && (tumo || ankan_chk(h)));
  if (menu)
    act_work.sub = 100;
  else if (c->auto_riti && h->riti)
    choose(c, tehai_cnt(c));
}

int sute_begin(mjgamechr* c) {
  ba_disp();
  panel_disp_all();
  act_work.answer = 0;
  // The tests below run in order of precedence: speech, trap, stopped team, the two effects on
  // this discard, then the computer's or the human's own choice.
  if (speech_start(c)) return 0;
  if (trap_discard(c)) return 1;
  mjbtlteam* t = c->team;
  if (team_stop_chk(t)) {
    choose(c, tehai_cnt(c));
    return 0;
  }
  if (t->waza.kouka_slot[KSLOT_AITE_SUTE]) {
    // The effect is cleared as it is read, so it governs a single discard. A human opponent picks
    // the tile through steps 800 and 805; otherwise it is picked at random.
    t->waza.kouka_slot[KSLOT_AITE_SUTE] = 0;
    mjgamechr* a = aite_chr(t);
    if (a && !cpu_played(a)) {
      act_work.sub = 800;
      return 0;
    }
    const int n = tehai_cnt(c);
    // The remainder stays below n, so with 13 tiles counted the pick is slot 0 to 12 and the drawn
    // tile in slot 13 is spared. A count below 1 falls back to slot 0.
    choose(c, n < 1 ? 0 : int(game_rand() % uint32_t(n)));
    return 0;
  }
  if (t->waza.kouka_slot[KSLOT_TUMO_BRK]) {
    t->waza.kouka_slot[KSLOT_TUMO_BRK] = 0;
    mjgamechr* a = aite_chr(t);
    const waza_rec* w = a ? waza_143_find(a->team) : nullptr;
    if (w) {
      int32_t* r = rk3()->waza_req_a;
      // The request names the technique by team, member and instance before step 810 starts
      // wat_waza. Steps 810 and 815 then discard the drawn tile, as happens at once when no
      // technique is found.
      r[0] = 1, r[1] = int32_t(w->team_id), r[2] = int32_t(w->member_id), r[3] = int32_t(w->inst_id);
      act_work.sub = 810;
      return 0;
    }
    choose(c, tehai_cnt(c));
    return 0;
  }
  if (cpu_played(c)) return cpu_discard(c);
  human_begin(c);
  return 0;
}

// The commands window's answer.
int commands(mjgamechr* c, int r) {
  // Serves both the commands window and the technique list, so a technique picked from either
  // follows the same steps. A 0 means the window is still open and leaves the step alone.
  switch (r) {
    case 0: return 0;
    case 1: case 2: act_work.sub = 10; return 0;
    case 356: act_work.answer = 356, act_work.sub = ACT_ANSWER; return 0;
    // The kan code is provisional: the meld choice in step 130 may replace it with the code of the
    // kan picked.
    case 187: case 217: act_work.answer = r, act_work.sub = 120; return 0;
    case -100: act_work.sub = 200; return 0;
    case -300: case -400: case -500: case -600: case -610: case -620: case -630: case -640:
      // The negated code is the step number itself, so -300 continues at step 300 of
      // human_technique. A new code here needs a matching step there and in act_sute.
      act_work.sub = -r;
      return 0;
    case -550: case -650:
      // These two discard the drawn tile without a cursor, using the same activation states as the
      // cursor versions: 2 as in step 505 and 5 as in step 615.
      c->team->waza.act_state = r == -550 ? 2 : 5;
      choose(c, tehai_cnt(c));
      return 0;
    // Under automatic play the decision starts over from step 0; otherwise the commands window
    // opens again.
    case -1011: case -1012: case -1014: act_work.sub = c->auto_play ? 0 : 100; return 0;
    case -1013: waza_list_open(c, 2); act_work.sub = 900; return 0;
    default:
      // The exchanges and the tile choices of the other families are not
      // offered here yet: their technique is dropped.
      if (r < 3) {
        std::memset(&c->team->waza.use, 0, sizeof c->team->waza.use);
        act_work.sub = 10;
        return 0;
      }
      act_work.answer = r, act_work.sub = ACT_ANSWER;
      return 0;
  }
}

int human_cursor(mjgamechr* c) {
  // IDLE_SPEAK is 28800 units of 1/960 s, which is 30 seconds without input. The step stays at 11,
  // so the cursor carries on once act_sute has played the speech out and reset the idle time.
  if (c->idle_time >= IDLE_SPEAK) {
    act_work.serifu = 1;
    if (rk3()->mode == 1) {
      if (mjgamechr* a = aite_chr(c->team)) serifu_set_B_rnd(c->seat, a->seat);
    } else if (mjgamechr* o = chr_rnd_other(c->team)) {
      serifu_set_B(o->seat, -1);
    }
    serifu_ctrl(1);
    return 0;
  }
  haisel_ctrl();
  if (input_trg & IN_CANCEL) {
    sys_se_play(9);
    haisel_free();
    act_work.sub = 100;
  } else if ((input_trg & IN_DECIDE) && c->sel_slot >= 0 && c->sel_slot < HAND_SLOTS) {
    // A tile that hai_list2_chk reports is refused with a sound, and the cursor stays open for
    // another choice.
    if (hai_list2_chk(c->hand, c->hand->tehai[c->sel_slot])) {
      sys_se_play(0);
      return 0;
    }
    haisel_free();
    act_work.sub = ACT_DONE;
  }
  return 0;
}

int human_riti(mjgamechr* c) {
  seki_rec* h = c->hand;
  haisel_ctrl();
  if (input_trg & IN_CANCEL) {
    sys_se_play(9);
    // Cancelling undoes what step 200 set up, the marks, the riichi request and the cursor, and
    // drops the technique before the commands open again.
    std::memset(c->mark, 0, sizeof c->mark);
    h->riti_req = 0;
    haisel_free();
    std::memset(&c->team->waza.use, 0, sizeof c->team->waza.use);
    act_work.sub = 100;
    return 0;
  }
  if (!(input_trg & IN_DECIDE) || c->sel_slot < 0 || c->sel_slot >= HAND_SLOTS) return 0;
  if (hai_list2_chk(h, h->tehai[c->sel_slot])) {
    sys_se_play(0);
    return 0;
  }
  haisel_free();
  std::memset(c->mark, 0, sizeof c->mark);
  int slot = c->sel_slot;
  if (c->team->waza.kouka_slot[KSLOT_MISS]) {
    c->team->waza.kouka_slot[KSLOT_MISS] = 0;
    int n = 0;
    while (n < HAND_SLOTS && h->tehai[n]) ++n;
    // The slip moves the choice by -2 to +2 and wraps round the hand. With 14 tiles, slot 0 and a
    // draw of 0 give 12; slot 13 and a draw of 4 give 1.
    if (n > 0) slot = int((slot - 2 + int(game_rand() % 5) + n) % n);
  }
  c->sel_slot = slot;
  // The check comes after the slip, because the slot reached may not allow riichi. In that case
  // the request and the technique are withdrawn and the tile goes out as a plain discard.
  riti_hai_chk(h);
  if (!h->riti_hai[slot]) {
    std::memset(&c->team->waza.use, 0, sizeof c->team->waza.use);
    h->riti_req = 0;
    act_work.sub = ACT_DONE;
    return 0;
  }
  act_work.answer = 162;
  c->team->waza.act_state = 6;
  riti_item_luck(c);
  ma_info_close();
  sute_shift(c, c->team, h);
  // The tile has just been shifted, so the slot is cleared to keep shift_done from shifting it a
  // second time before it answers 162.
  c->sel_slot = -1;
  c->auto_riti = c->auto_toggle;
  act_work.sub = ACT_SHIFT_ANSWER;
  return 0;
}

void technique_drop(mjgamechr* c) { std::memset(&c->team->waza.use, 0, sizeof c->team->waza.use); }

void marks_clear(mjgamechr* c) {
  std::memset(c->mark, 0, sizeof c->mark);
  tehai_disp(c);
}

// The hand-tile cursor of a technique's discard: the slot decided, -1 while
// choosing, -2 on cancel (the technique dropped, back to the commands).
int technique_cursor(mjgamechr* c) {
  haisel_ctrl();
  if (input_trg & IN_CANCEL) {
    sys_se_play(9);
    haisel_free();
    ma_info_close();
    technique_drop(c);
    // The marks are cleared here because step 600 uses them to show the eligible tiles, and they
    // would otherwise stay on the hand.
    marks_clear(c);
    act_work.sub = 100;
    return -2;
  }
  if (!(input_trg & IN_DECIDE) || c->sel_slot < 0 || c->sel_slot >= HAND_SLOTS) return -1;
  if (hai_list2_chk(c->hand, c->hand->tehai[c->sel_slot])) {
    sys_se_play(0);
    return -1;
  }
  haisel_free();
  ma_info_close();
  return c->sel_slot;
}

// The next step must be one that polls technique_cursor, which also closes the message opened
// here.
void technique_cursor_open(mjgamechr* c, int next) {
  haisel_make(c, 0);
  tehai_disp(c);
  ma_info_open("捨牌を選んでください。", 0);
  act_work.sub = next;
}

// A technique that discards: the family's activation state, the slot goes.
void technique_discard(mjgamechr* c, uint32_t state) {
  c->team->waza.act_state = state;
  act_work.sub = ACT_DONE;
}

int human_technique(mjgamechr* c) {
  seki_rec* h = c->hand;
  // Static because a grid is opened in one step and its picks are read in a later call. The grids
  // share this buffer, which works because one decision runs at a time.
  static uint8_t pick[MARK_SLOTS];
  switch (act_work.sub) {
    case 300:
      act_mark_open(c, "まず、自分の牌から、いらない牌を最大%s牌まで選んでください！！（牌選択：左クリック＆ＥＮＴＥＲキー　最終決定：右クリック＆ＥＳＣキー）", 3);
      act_work.sub = 301;
      return 0;
    case 301: {
      const int n = act_mark_ctrl(c);
      if (n < 0) return 0;
      if (n == 0) {
        sys_se_play(9);
        technique_drop(c);
        act_work.sub = 100;
      } else {
        sys_se_play(0);
        c->sel_slot = -1;
        act_work.sub = 310;
      }
      return 0;
    }
    case 310: {
      int n = 0;
      // The marks from step 301 are still set and fix how many partners the grid asks for. They
      // must survive until act_mark_take in step 315 pairs them with the picks.
      for (uint8_t m : c->mark) n += m ? 1 : 0;
      hai_grid_open(c, pick, n, c->team->waza.use.rec.kind == 13 ? 9 : 6);
      ma_info_side();
      act_work.sub = 315;
      return 0;
    }
    case 315: {
      const int r = hai_grid_ctrl();
      if (!r) return 0;
      selwin_close();
      ma_info_close();
      if (r > 0) {
        act_mark_take(c, pick);
        act_work.answer = 141, act_work.sub = ACT_ANSWER;
      } else {
        technique_drop(c);
        marks_clear(c);
        act_work.sub = 100;
      }
      return 0;
    }
    case 400:
      ma_info_open("相手に捨てさせる牌を選んでください。相手が持っていれば捨ててくれます。", 1);
      hai_grid_open(c, pick, 1, 11);
      act_work.sub = 405;
      return 0;
    case 405: {
      const int r = hai_grid_ctrl();
      if (!r) return 0;
      selwin_close();
      ma_info_close();
      if (r > 0) {
        // Answer 141 ends the decision through the technique's branch, without discarding a tile
        // of this seat. Cancelling drops the technique and goes back to the commands.
        act_work.answer = 141, act_work.sub = ACT_ANSWER;
      } else {
        technique_drop(c);
        act_work.sub = 100;
      }
      return 0;
    }
    case 500: technique_cursor_open(c, 505); return 0;
    case 505:
      if (technique_cursor(c) >= 0) technique_discard(c, 2);
      return 0;
    case 600: {
      const int melds = h->naki_num < 0 ? 0 : h->naki_num > 4 ? 4 : h->naki_num;
      // The slot of the last tile, three fewer per meld: 13 with no melds, 7 with two, 1 with
      // four. In riichi this is the one slot that may be marked.
      const int last = 13 - 3 * melds;
      std::memset(c->mark, 0, sizeof c->mark);
      for (int s = 0; s <= last && s < MARK_SLOTS; ++s)
        if (h->tehai[s] && (!h->riti || s == last)) c->mark[s] = uint8_t(machi_ten(h, s) ? 1 : 0);
      technique_cursor_open(c, 605);
      return 0;
    }
    case 605: {
      const int slot = technique_cursor(c);
      if (slot < 0) return 0;
      // The mark has to be read before marks_clear wipes it. Choosing an unmarked tile drops the
      // technique, but that tile is still discarded.
      const bool marked = slot < MARK_SLOTS && c->mark[slot];
      marks_clear(c);
      if (marked) {
        technique_discard(c, 3);
      } else {
        technique_drop(c);
        act_work.sub = ACT_DONE;
      }
      return 0;
    }
    case 610: technique_cursor_open(c, 615); return 0;
    case 615:
      if (technique_cursor(c) >= 0) technique_discard(c, 5);
      return 0;
    case 620:
      std::memset(c->mark, 0, sizeof c->mark);
      haisel_make(c, 5);
      tehai_disp(c);
      ma_info_change(act_mark_limit(c));
      act_work.sub = 621;
      return 0;
    case 621: {
      const int slot = technique_cursor(c);
      if (slot < 0) return 0;
      team_waza_blk& w = c->team->waza;
      // The chosen tile is not discarded: it becomes the single entry of list A and the answer is
      // 141. The answer step in act_sute then lowers the raised tile.
      w.sel_a[0] = h->tehai[slot];
      w.sel_num = 1;
      act_work.answer = 141, act_work.sub = ACT_ANSWER;
      return 0;
    }
    case 630: {
      const team_waza_blk& w = c->team->waza;
      // Tiles placed earlier count against the limit: a limit of 4 with 3 placed leaves one pick.
      // With none left the technique is dropped, and the count is also held to the size of the
      // buffer.
      const int left = act_mark_limit(c) - int(w.put_num);
      const int n = left < 0 ? 0 : left > int(sizeof pick) ? int(sizeof pick) : left;
      if (n == 0) {
        technique_drop(c);
        act_work.sub = 100;
        return 0;
      }
      ma_info_tumikomi(n);
      hai_grid_open(c, pick, n, 21);
      act_work.sub = 635;
      return 0;
    }
    case 640:
      // The technique forbids the opponent one tile of its hand: one pick
      // among the opponent's tiles, those not seen showing their backs.
      ma_info_hai(1);
      hai_grid_open(c, pick, 1, 25);
      act_work.sub = 645;
      return 0;
    case 635: case 645: {
      const int r = hai_grid_ctrl();
      if (!r) return 0;
      // Both grids end here, and the step number tells them apart: 635 appends the picks to
      // put_hai up to PUT_HAI_MAX, 645 writes them to list B.
      const bool put = act_work.sub == 635;
      selwin_close();
      ma_info_close();
      if (r < 0) {
        technique_drop(c);
        act_work.sub = 100;
        return 0;
      }
      team_waza_blk& w = c->team->waza;
      for (int i = 0; put && i < r && w.put_num < PUT_HAI_MAX; ++i) w.put_hai[w.put_num++] = pick[i];
      // The forbidden tile is read from the first of the chosen tiles B.
      for (int i = 0; !put && i < r && i < SEL_HAI_MAX; ++i) w.sel_b[i] = pick[i];
      w.sel_num = uint32_t(r);
      act_work.answer = 141, act_work.sub = ACT_ANSWER;
      return 0;
    }
    case 800:
      hai_grid_open(c, pick, 1, 26);
      act_work.sub = 805;
      return 0;
    case 805: {
      const int r = hai_grid_ctrl();
      if (!r) return 0;
      selwin_close();
      // The drawn tile is the default, so it goes out when the grid is cancelled or the picked
      // tile is not in the hand. The match is on the exact tile, not on its kind.
      int slot = tehai_cnt(c);
      for (int i = 0; r > 0 && i < HAND_SLOTS; ++i)
        if (h->tehai[i] && h->tehai[i] == pick[0]) slot = i;
      choose(c, slot);
      return 0;
    }
    default: return 0;
  }
}

void idle_count(mjgamechr* c) {
  // The frame's time is added before the input test, so a frame with input leaves the idle time at
  // 0.
  c->idle_time += frame_step();
  if (input_trg & IN_ANY) c->idle_time = 0;
}

}  // namespace

int act_sute(mjgamechr* c, int first) {
  if (first) act_work = {};
  if (!c || !c->hand || !c->team) return 1;
  // While an idle speech plays nothing else advances: input, idle time, delay and the current step
  // wait until it has ended.
  if (act_work.serifu) {
    if (serifu_ctrl(0)) {
      serifu_free_all();
      act_work.serifu = 0;
      c->idle_time = 0;
    }
    return 0;
  }
  idle_count(c);
  if (act_work.delay > 0) --act_work.delay;
  seki_rec* h = c->hand;
  switch (act_work.sub) {
    case ACT_ANSWER:
      if (act_work.delay) return 0;
      // The turn ends without a discard: no tile of the hand stays raised.
      c->sel_slot = -1;
      tehai_disp(c);
      return act_work.answer;
    case ACT_SHIFT_ANSWER: shift_done(c); return act_work.answer;
    case ACT_DONE: shift_done(c); return 1;
    case 0: return sute_begin(c);
    case 5:
      if (serifu_ctrl(0)) serifu_free_all(), act_work.sub = 0;
      return 0;
    case 10: haisel_make(c, 0); act_work.sub = 11; return 0;
    case 11: return human_cursor(c);
    case 100: tehai_disp(c); tumo_waza_open(c); act_work.sub = 110; return 0;
    case 110: {
      const int r = tumo_waza();
      if (r) selwin_close();
      // If automatic play is on, the window's answer is ignored and step 0 takes the decision from
      // the start.
      if (c->auto_play) {
        act_work.sub = 0;
        return 0;
      }
      return commands(c, r);
    }
    case 120: mentu_sel_open(c); act_work.sub = 130; return 0;
    case 130: {
      const int r = mentu_sel_ctrl();
      if (r == 1) {
        selwin_close();
        // The kan options hold concealed and added kans together: the
        // answer follows the one chosen.
        if (h->opt_sel.type == NAKI_KAKAN) act_work.answer = 217;
        if (h->opt_sel.type == NAKI_ANKAN) act_work.answer = 187;
        act_work.sub = ACT_ANSWER;
      }
      // Backing out of the meld choice clears the stored kan and returns to the commands.
      if (r == -1) selwin_close(), act_work.answer = 0, act_work.sub = 100;
      return 0;
    }
    case 200:
      h->riti_req = 1;
      riti_hai_chk(h);
      // The tiles that allow riichi are copied into the marks so that the hand shows them.
      // human_riti clears them again on both cancel and decide.
      for (int i = 0; i < MARK_SLOTS && i < HAND_SLOTS; ++i) c->mark[i] = h->riti_hai[i];
      haisel_make(c, 1);
      tehai_disp(c);
      auto_tumo_disp(c);
      act_work.sub = 201;
      return 0;
    case 201: return human_riti(c);
    case 300: case 301: case 310: case 315: case 400: case 405: case 500: case 505: case 600: case 605:
    case 610: case 615: case 620: case 621: case 630: case 635: case 640: case 645: case 800: case 805:
      return human_technique(c);
    case 810: wat_waza(1); act_work.sub = 815; return 0;
    case 815:
      if (wat_waza(0)) choose(c, tehai_cnt(c));
      return 0;
    case 900: {
      const int r = waza_list_ctrl();
      if (!r) return 0;
      selwin_close();
      return commands(c, r);
    }
    // An unknown step discards the drawn tile, so the turn still comes to an end.
    default: choose(c, tehai_cnt(c)); return 0;
  }
}
