// The display scenes of the match: small step machines the match driver
// calls once a frame until they report done. They show what the client's
// copies hold and write into them only what is shown (a hand during a
// technique animation, the points while they are counted over).
#include "presentation/ma_scene.h"

#include <cstdio>
#include <cstring>

#include "base/act_mes.h"
#include "base/fade.h"
#include "base/frame_step.h"
#include "base/input.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "frontend/scene.h"
#include "match/cpu.h"
#include "match/match_drv.h"
#include "match/seat_lookup.h"
#include "match/ser_mng.h"
#include "presentation/ma_board.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_pic.h"
#include "presentation/ma_seat.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"

// Runs the timed scenes of a match as step machines over one shared work record. A call with first
// set starts a scene, later calls advance W.step, and a nonzero return reports the end; many
// scenes set step -1 and report it on the next call. Because the record is shared, two of these
// scenes cannot run interleaved. The technique scenes take the user from the referenced technique
// and copy its prepared hands into the shown hand before redrawing. Timers are counted in the
// units of frame_step, and fades are handed to the scene switch and polled through fade_ended.
wat_work_rec wat_work;

namespace {

wat_work_rec& W = wat_work;

// Capped because the result bounds loops over mj_client.chr.
int chr_num() { return mj_client.chr_num < CHR_MAX ? mj_client.chr_num : CHR_MAX; }

// Counts the timer down by the frame's length, never below 0.
void tick() {
  if (W.time < 0) return;
  W.time -= frame_step();
  if (W.time < 0) W.time = 0;
}
bool waiting() { return W.time > 0; }
// Decide counts only while it is in the trigger state, and it cuts the wait short without changing
// W.time.
bool waiting_or_skip() { return W.time > 0 && !(input_trg & INPUT_DECIDE); }

// Calls dora_disp itself, so the dora are drawn here whatever dora_disp_sw says.
void refresh_all() {
  tehai_disp_all();
  sutehai_disp_all();
  panel_disp_all();
  ba_disp();
  dora_disp();
}

// scene_next must take the current scene before scene_no is overwritten, or the way back is lost.
// The caller then polls fade_ended in a later step.
void fade_hand_over(bool in) {
  scene_next = scene_no;
  if (in) fade_in();
  else fade_out();
  scene_no = SCENE_FADE_WAIT;
}

void voice_done() {
  voice_stop();
  W.voice = 0;
}

// A voice that gave no handle never counts as ended, so the timer or decide has to finish the
// step.
bool voice_ended() { return W.voice && voice_end_chk(); }

// The technique's team and its seat; the other seat of a two-seat match.
mjgamechr* waza_user(const waza_rec* w) {
  const btl_member* m = w ? member_of_waza(w) : nullptr;
  return m ? chr_of_member(m) : nullptr;
}
mjgamechr* waza_aite(const mjgamechr* user) { return user && user->team ? aite_chr(user->team) : nullptr; }

const kouka_mes* result_mes(const mjgamechr* user) { return user && user->team ? &user->team->waza.mes : nullptr; }
// Gives 0 when there is no user, team or present message. The scenes below send 2 straight to the
// message, and the hand steps stop on 3.
uint32_t outcome(const mjgamechr* user) {
  const kouka_mes* m = result_mes(user);
  return m && m->present ? m->kind : 0;
}

// Hands of the effect: the hand before, after, or in between, into the shown hand.
enum { HAND_BEFORE, HAND_AFTER, HAND_MID };
void hand_show(mjgamechr* c, int which) {
  if (!c || !c->hand) return;
  seki_rec* h = c->hand;
  const pai* src = which == HAND_BEFORE ? h->tehai_cp1 : which == HAND_AFTER ? h->tehai_cp2 : h->tehai_cp3;
  // The 14 is a byte count, so it covers the 14 tiles only while a pai is one byte. The three
  // prepared hands are left unchanged.
  std::memcpy(h->tehai, src, 14);
}
// Sorting must follow the copy, since the copy replaces the whole shown hand.
void hand_after(mjgamechr* c, bool sort) {
  if (!c || !c->hand) return;
  hand_show(c, HAND_AFTER);
  if (sort) tehai_sort(c->hand->tehai);
}
void backs(mjgamechr* c) {
  if (c) tehai_disp_back(c);
}

// The steps of a hand animation: the hand before (or in between), the
// backs, the hand after; b is the second hand that moves with a, or null.
void show_before(mjgamechr* a, mjgamechr* b, int which, int next) {
  // Both hands change before the one redraw, so an exchange between two seats appears at once. A
  // null b is skipped.
  hand_show(a, which);
  hand_show(b, which);
  W.time = 240;
  refresh_all();
  W.step = next;
}
void show_backs(mjgamechr* a, mjgamechr* b, int next) {
  backs(a);
  backs(b);
  sys_se_play(SE_MA_DONX);
  W.time = 320;
  W.step = next;
}
// An effect that came to nothing ends the animation before its hand steps.
bool came_to_nothing(uint32_t oc) {
  // Step -1 also skips the message step, so the caller has to leave its case at once.
  if (oc != 3) return false;
  W.step = -1;
  return true;
}
// Sets no timer, so next runs on the following call.
void show_after(mjgamechr* a, mjgamechr* b, bool sort, int se, int next) {
  hand_after(a, sort);
  hand_after(b, sort);
  sys_se_play(se);
  if (a) tehai_disp(a);
  refresh_all();
  W.step = next;
}

// Empties the counted slot when it is marked for removal, then waits a frame.
void remove_one(mjgamechr* c, int next) {
  if (c && c->hand && W.hai_cnt < 14 && c->hand->brk_mark[W.hai_cnt]) c->hand->tehai[W.hai_cnt] = 0;
  // Any frame step of at least 1 uses this up in the next tick, so each slot is held for one
  // frame. Unmarked slots take their frame too, which keeps the pace even.
  W.time = 1;
  if (c) tehai_disp(c);
  W.step = next;
}

// The message step of both technique scenes: the prompt window for the
// set time, or closed at once.
void mes_open(const mjgamechr* user, bool free_speech) {
  const kouka_mes* m = result_mes(user);
  const bool own_time = sys_save_u8(SYS_SAVE_OWN_TIME_WAZA) != 0;
  const int32_t t = sys_save_i32(SYS_SAVE_TIME_WAZA);
  // With its own time switched on, a setting of 0 means no window at all. Without text the scene
  // ends in the same way.
  if (!m || !m->text[0] || (own_time && t == 0)) {
    if (free_speech && m && m->text[0]) serifu_free_all();
    ma_info_close();
    W.step = -1;
    return;
  }
  char text[KOUKA_MES_TEXT];
  // Copies the full buffer and then forces the terminator, so unterminated text cannot run on.
  std::memcpy(text, m->text, sizeof text);
  text[sizeof text - 1] = 0;
  ma_info_open(text, 0);
  // The setting is in sixtieths of a second: 60 gives 960 units, one second. The default of 2880
  // is three seconds.
  W.time = own_time ? t * 16 : 2880;
  // Both technique scenes must keep their wait under step 25, because this number is set here for
  // them.
  W.step = 25;
}

// The message's wait, skipped by decide.
void mes_wait(bool free_speech) {
  if (waiting_or_skip()) return;
  ma_info_close();
  if (free_speech) serifu_free_all();
  W.step = -1;
}

// The seat record's turn seat object, or null.
mjgamechr* turn_chr() { return rk3() ? chr_of_hand(turn_hand()) : nullptr; }

}  // namespace

void wat_tick() { tick(); }

// Starts the line with serifu_ctrl(1); the scenes then poll serifu_ctrl(0) until it reports the
// end. Without a seat object, seat 0 speaks.
void wat_say(const mjgamechr* c, int line) {
  serifu_set_A(c ? c->seat : 0, line);
  serifu_ctrl(1);
}

void ma_work_clear() { std::memset(&wat_work, 0, sizeof wat_work); }

// Ids 14 and 17 use pictures 21 and 18; the others use their own id, and a null member gives 0.
int chr_pic_no(const btl_member* member) {
  if (!member) return 0;
  const int n = int(member->chr_id);
  return n == 14 ? 21 : n == 17 ? 18 : n;
}

int32_t mj_voice(int line) {
  char label[40];
  int set = sys_save_i32(SYS_SAVE_YAKU_VOICE);
  if (set < 0 || set > 3) set = 0;
  std::snprintf(label, sizeof label, "VID_MJ_SYS_%02d_%03d", set + 1, line);
  return voice_play(label);
}

void ma_kyoku_reset() {
  // With both switches off, ba_disp shows 0 tiles left and does not go on to the dora until
  // wat_kubari turns them on.
  dora_disp_sw = nokori_disp_sw = 0;
  for (board_spr& b : board_sprs) {
    b.danger_on = 0;
    std::memset(b.danger, 0, sizeof b.danger);
  }
}

void waza_cutin_free() {}

// Does all its work in the first call and then only waits for the fade, so it has no step -1.
int wat_open(int first) {
  if (first) W = {};
  if (W.step == 0) {
    mj_drv.rule.bgm_now = mj_drv.rule.bgm;
    kyoku_chr_reset();
    // Cleared before ba_disp below, which would otherwise draw the dora again.
    dora_disp_sw = nokori_disp_sw = 0;
    dora_hide();
    tehai_disp_all();
    sutehai_disp_all();
    panel_disp_all();
    ba_disp();
    agari_d_free();
    serifu_free_all();
    if (mj_drv.rule.bgm_now <= uint32_t(BGM_NONE_ABOVE)) bgm_set_no_chk(int32_t(mj_drv.rule.bgm_now));
    for (int i = 0; i < chr_num(); ++i)
      if (mjgamechr* c = mj_client.chr[i]) c->sel_slot = -1, cpu_reset(c);
    fade_hand_over(true);
    W.step = 1;
    return 0;
  }
  return fade_ended ? 1 : 0;
}

int wat_kyoku(int first) {
  if (first) W = {};
  tick();
  rk3_sys* r = rk3();
  if (W.step == -1) return 1;
  if (W.step == 0) {
    const int wind = r ? r->bakaze & 3 : 0, oya = r ? r->oya & 3 : 0;
    // The last dealer of wind 1 gets the special call: oya 1 with two seats, oya 3 with four.
    if (r && wind == 1 && oya == r->seats - 1) {
      W.voice = mj_voice(72);
      sys_se_play(SE_MA_ORAS);
      rwaku_disp(6);
    } else {
      static const int first_cell[4] = {14, 18, 28, 32};
      W.voice = mj_voice(74 + 4 * wind + oya);
      rwaku_disp(first_cell[wind] + oya);
    }
    W.time = 1920;
    W.step = 1;
    return 0;
  }
  // Decide, two seconds or the end of the voice finishes the call, whichever comes first.
  if ((input_trg & INPUT_DECIDE) || !waiting() || voice_ended()) {
    voice_done();
    rwaku_free();
    W.step = -1;
  }
  return 0;
}

// Shows the dealt hands, turns them to their backs, sorts them and shows them again, then opens
// the dora. Each wait is a third of a second.
int wat_kubari(int first) {
  if (first) W = {};
  tick();
  auto each = [](void (*f)(mjgamechr*)) {
    for (int i = 0; i < chr_num(); ++i)
      if (mj_client.chr[i]) f(mj_client.chr[i]);
  };
  switch (W.step) {
    case -1: return 1;
    case 0: W.step = 1; break;
    case 1:
      sys_se_play(SE_MA_DONX);
      each(tehai_disp);
      W.time = 320, W.step = 10;
      break;
    case 10:
      if (waiting()) break;
      sys_se_play(SE_MA_DONX);
      each(tehai_disp_back);
      W.time = 320, W.step = 20;
      break;
    case 20:
      if (waiting()) break;
      sys_se_play(SE_MA_DONX);
      each([](mjgamechr* c) {
        // Sorted while the backs are up, so the tiles are not seen jumping to their new slots.
        if (c->hand) tehai_sort(c->hand->tehai);
        tehai_disp(c);
      });
      W.step = 100;
      break;
    case 100:
      // The switches stay on for later redraws. The tiles left change only with the next ba_disp,
      // since only the dora are drawn here.
      dora_disp_sw = nokori_disp_sw = 1;
      dora_disp();
      W.step = -1;
      break;
  }
  return 0;
}

int wat_tumo(int first) {
  if (first) W = {};
  tick();
  switch (W.step) {
    case -1: return 1;
    case 0: {
      mjgamechr* c = turn_chr();
      W.time = 960, W.step = 1;
      if (c) {
        tehai_disp(c);
        // One member with mes_close set is enough to take the step that closes the system message
        // before the scene ends.
        for (int m = 0; c->team && m < team_member_num(c->team); ++m)
          if (c->team->member[m].mes_close) W.step = 100, W.time = 0;
      }
      sys_se_play(SE_MA_TUMORU);
      break;
    }
    case 1: W.step = -1; break;
    case 100:
      sys_mes_close();
      sys_mes_clear();
      W.step = -1;
      break;
  }
  return 0;
}

int wat_sute(int first, int variant) {
  // Variant 1 only speaks, variant 2 announces first and then joins step 0, and other values start
  // there. variant is read again in step 0, so the caller must pass the same one on each call.
  if (first) W = {}, W.step = variant == 1 ? 10 : variant == 2 ? 12 : 0;
  tick();
  mjgamechr* c = turn_chr();
  switch (W.step) {
    case -1: return 1;
    case 0:
      W.time = 960;
      if (variant == 0) {
        tehai_disp_all();
        sutehai_disp_all();
        sys_se_play(SE_MA_SUTETA);
      }
      // With a second technique reference the scene ends one call later instead of at once.
      if (waza_ref2_get()) {
        W.step = -1;
        return 0;
      }
      return 1;
    case 10:
      wat_say(c, 0);
      W.step = 11;
      return 0;
    case 11:
      return serifu_ctrl(0) ? 1 : 0;
    case 12: {
      sys_se_play(SE_MA_RITI);
      panel_disp_all();
      tehai_disp_all();
      sutehai_disp_all();
      mjgamechr* o = nullptr;
      if (c && c->team) o = rk3() && rk3()->mode == 2 ? chr_rnd_other(c->team) : aite_chr(c->team);
      if (o) wat_say(o, c && c->hand && c->hand->sute_num < 7 ? 14 : 15);
      W.step = 13;
      return 0;
    }
    case 13:
      if (serifu_ctrl(0)) serifu_free_all(), W.step = 0;
      return 0;
  }
  return 0;
}

// Announces the drawn hand, opens the seats one by one, counts the points over and fades out.
// Steps 100 to 110 form the loop over the seats, 200 repeats until the points have settled.
int wat_ryu(int first) {
  if (first) W = {};
  tick();
  rk3_sys* r = rk3();
  auto frames_off = [] {
    for (int i = 0; i < chr_num(); ++i)
      if (mj_client.chr[i]) rwaku_seat_off(mj_client.chr[i]);
    rwaku_free();
  };
  switch (W.step) {
    case -1: return 1;
    case 0:
      W.voice = mj_voice(73);
      rwaku_disp(11);
      W.time = 1920, W.step = 1;
      break;
    case 1:
      if ((input_trg & INPUT_DECIDE) || !waiting() || voice_ended()) {
        W.seat_cnt = 0;
        voice_done();
        W.step = 100;
      }
      break;
    case 100: {
      W.time = 1920;
      mjgamechr* c = W.seat_cnt < chr_num() ? mj_client.chr[W.seat_cnt] : nullptr;
      if (c && c->hand) {
        // ryu_tenpai chooses between the two frames and the two voice lines, 71 for ready and 70
        // for not.
        const bool ready = c->hand->ryu_tenpai != 0;
        rwaku_seat_disp(c, ready ? 1 : 0);
        W.voice = mj_voice(ready ? 71 : 70);
        sys_se_play(SE_MA_TAOSU);
        tehai_disp_taosu(c, 0);
      }
      W.step = 101;
      break;
    }
    case 101:
      if (!waiting_or_skip()) W.step = 110;
      break;
    case 110:
      ++W.seat_cnt;
      W.step = W.seat_cnt < chr_num() ? 100 : 200;
      break;
    case 200: {
      bool settled = true;
      for (int i = 0; i < chr_num(); ++i) {
        mjgamechr* c = mj_client.chr[i];
        if (!c || !c->hand) continue;
        seki_rec* h = c->hand;
        // Moves by 100 a call and stops on the target: 24950 going to 26000 takes ten steps of 100
        // and a last one of 50. A seat already at its target does not move.
        if (h->ten > h->ten_after) h->ten = h->ten - 100 < h->ten_after ? h->ten_after : h->ten - 100;
        else if (h->ten < h->ten_after) h->ten = h->ten + 100 > h->ten_after ? h->ten_after : h->ten + 100;
        if (h->ten != h->ten_after) settled = false;
        panel_disp(c);
      }
      // Reached only when no seat is still moving, so a seat with a small change waits for the
      // others.
      if (settled) W.time = 960, W.step = 201;
      break;
    }
    case 201: {
      if (waiting_or_skip()) break;
      W.step = 1000;
      // Outside mode 2, a seat other than index 0 with less than 1 point has the frames removed
      // before the fade; otherwise they stay until the screen has faded.
      if (r && r->mode != 2)
        for (int i = 1; i < chr_num(); ++i)
          if (mj_client.chr[i] && mj_client.chr[i]->hand && mj_client.chr[i]->hand->ten < 1) W.step = 300;
      break;
    }
    case 300:
      frames_off();
      W.step = 1000;
      break;
    case 1000:
      fade_hand_over(false);
      W.step = 1001;
      break;
    case 1001:
      if (fade_ended) frames_off(), W.step = -1;
      break;
  }
  return 0;
}

int wat_kouka_anim(int first) {
  // The reference is taken once, so the later steps stay with the same technique.
  if (first) W = {}, W.waza = waza_ref_get();
  tick();
  mjgamechr* user = waza_user(W.waza);
  mjgamechr* aite = waza_aite(user);
  const uint32_t oc = outcome(user);
  // The animation steps whose wait has not run out do nothing this frame.
  const bool held = waiting();
  switch (W.step) {
    case -1: return 1;
    case 0: {
      if (!W.waza || !user) {
        W.step = -1;
        break;
      }
      // Tested before the kinds, so outcome 2 starts no hand animation.
      if (oc == 2) {
        refresh_all();
        W.step = 20;
        break;
      }
      // Kind is tested before code, so the codes 71, 72, 78 and 86 count only for kinds not named
      // above them.
      const int kind = W.waza->kind, code = W.waza->code;
      const uint32_t ph = ser_tbl ? ser_tbl->phase : 0;
      // The opponent's hand is animated only at a two-seat table.
      if ((kind == 9 || kind == 10) && !aite) refresh_all(), W.step = 20;
      else if (kind == 8) W.step = 300;
      else if (kind == 9) W.step = 400;
      else if (kind == 10) W.step = 450;
      else if (kind == 12 || kind == 13) W.step = 100;
      else if (kind == 17 || kind == 23 || kind == 25 || kind == 26 || kind == 29)
        W.step = ph == 7 || ph == 8 || ph == 9 || ph == 11 ? 220 : 200;
      else if (kind == 27) W.step = 350;
      else if (code == 71) W.step = 500;
      else if (code == 72) W.step = 510;
      else if (code == 78) W.step = 530;
      else if (code == 86) W.step = 520;
      else refresh_all(), W.step = 20;
      break;
    }
    case 20: mes_open(user, false); break;
    case 25: mes_wait(false); break;
    case 200:
    case 220: {
      // The winner, or the caller in the call phases, says the hit line.
      const mjgamechr* c = chr_of_hand(W.step == 200 ? agari_hand() : naki_hand());
      serifu_set_A(c ? c->seat : 0, 29);
      serifu_ctrl(1);
      // Leads to 210 or 230, which wait for the line to end and then go on to the message.
      W.step += 10;
      break;
    }
    case 210:
    case 230:
      if (serifu_ctrl(0)) serifu_free_all(), refresh_all(), W.step = 20;
      break;
    case 100: show_before(user, nullptr, HAND_BEFORE, 110); break;
    case 110: if (!held) show_backs(user, nullptr, 120); break;
    case 120:
      // A hand with riti set is left in the order of the copy; other hands are sorted.
      if (!held) show_after(user, nullptr, !(user->hand && user->hand->riti), SE_MA_DONX, 20);
      break;
    case 300:
      if (came_to_nothing(oc)) break;
      // Only the tiles the exchange keeps stay in their slots.
      if (user->hand) {
        seki_rec* h = user->hand;
        // A slot whose tile differs between the two copies is emptied, so the gaps show what is
        // about to change.
        for (int i = 0; i < 14; ++i) h->tehai[i] = h->tehai_cp1[i] == h->tehai_cp2[i] ? h->tehai_cp1[i] : 0;
      }
      W.time = 240;
      refresh_all();
      W.step = 310;
      break;
    case 310: if (!held) show_backs(user, nullptr, 320); break;
    case 320: if (!held) show_after(user, nullptr, true, SE_MA_DONX, 20); break;
    case 350:
      if (came_to_nothing(oc)) break;
      W.time = 240, sys_se_play(SE_MA_RITI), W.step = 20;
      break;
    case 400:
    case 450:
      if (W.step == 450) W.time = 240;
      if (came_to_nothing(oc)) break;
      if (W.step == 450 && oc == 2) {
        W.step = 20;
        break;
      }
      // Slot 0 is handled in step 401 or 451, and the next step walks through slots 1 to 12.
      W.hai_cnt = 0;
      show_before(aite, nullptr, HAND_BEFORE, W.step + 1);
      break;
    case 401:
    case 451: remove_one(aite, W.step + 1); break;
    case 402:
    case 452:
      // One marked slot a frame: the next slot goes in the frame the wait ends.
      if (held) break;
      // The step stays the same until the count reaches 13, then moves on to the backs.
      if (++W.hai_cnt < 13) remove_one(aite, W.step);
      else W.step = W.step == 402 ? 410 : 460;
      break;
    case 410:
    case 460: if (!held) show_backs(aite, nullptr, W.step + 10); break;
    case 420:
    // Ends the scene directly, so no message window follows here.
    case 470: if (!held) show_after(aite, nullptr, true, SE_MA_DONX, -1); break;
    case 500:
    case 510:
    case 520:
    case 530:
      if (came_to_nothing(oc)) break;
      // 520 and 530 start from the hand in between, the other two from the hand before. Only 500
      // moves the opponent's hand as well, and 530 goes straight to 535 without showing the backs.
      if (W.step >= 520) show_before(user, nullptr, HAND_MID, W.step == 520 ? 522 : 535);
      else show_before(user, W.step == 500 ? aite : nullptr, HAND_BEFORE, W.step + 2);
      break;
    case 502:
    case 512:
    // The added 3 leads to 505, 515 or 525, so these step numbers must keep their spacing.
    case 522: if (!held) show_backs(user, W.step == 502 ? aite : nullptr, W.step + 3); break;
    case 505:
    case 515:
    // Left unsorted, so the tiles appear in the slots the prepared hand gives them.
    case 525: if (!held) show_after(user, W.step == 505 ? aite : nullptr, false, SE_MA_DONX, 20); break;
    case 535: if (!held) show_after(user, nullptr, false, SE_MA_TUMORU, 20); break;
  }
  return 0;
}

int wat_kouka_mes(int first) {
  if (first) W = {}, W.waza = waza_ref_get();
  tick();
  mjgamechr* user = waza_user(W.waza);
  switch (W.step) {
    case -1: return 1;
    case 0: {
      if (!W.waza || !user) {
        W.step = -1;
        break;
      }
      const int kind = W.waza->kind;
      // Outcome 2 is tested first; the kinds listed below otherwise reach the message one call
      // later and without a redraw.
      if (outcome(user) == 2) refresh_all(), W.step = 20;
      else if (kind == 6 || kind == 17 || kind == 18 || kind == 23 || kind == 25 || kind == 26 || kind == 27 ||
               kind == 29)
        W.step = 100;
      else refresh_all(), W.step = 20;  // every other kind, hand exchanges included
      break;
    }
    case 100: W.step = 20; break;
    // Unlike in the animation scene, running speech is freed when a message with text closes.
    case 20: mes_open(user, true); break;
    case 25: mes_wait(true); break;
  }
  return 0;
}

int wat_exit(int first) {
  if (first) W = {};
  tick();
  switch (W.step) {
    case -1: return 1;
    case 0:
      fade_hand_over(false);
      W.step = 10;
      break;
    case 10:
      // Freed only after the fade, so the result does not vanish while the screen is still
      // visible.
      if (fade_ended) agari_d_free(), W.step = -1;
      break;
  }
  return 0;
}

int wat_waza(int first) {
  // Only its own two fields are set, so the rest of the work record keeps its contents. Without a
  // technique the scene reports done on the second call.
  if (first) W.waza_step = 0, W.waza_a = waza_ref_get();
  switch (W.waza_step) {
    case 0:
      if (!W.waza_a) {
        W.waza_step = -1;
        return 0;
      }
      serifu_set_waza();
      serifu_ctrl(1);
      W.waza_step = 1;
      return 0;
    case 1:
      if (!serifu_ctrl(0)) return 0;
      serifu_free_all();
      return 1;
    default: return 1;
  }
}

int wat_serifu(int first, seki_rec* seat, int kind) {
  if (first) W = {};
  switch (W.step) {
    case 0: {
      mjgamechr* c = rk3() && seat ? chr_of_hand(seat) : nullptr;
      // Without a speaker the scene is over in its first call.
      if (!c) return 1;
      wat_say(c, kind);
      W.step = 1;
      return 0;
    }
    case 1: return serifu_ctrl(0) ? 1 : 0;
    default: return 1;
  }
}

int wat_serifu_ron(int first, seki_rec* seat) {
  // Holds only when exactly one discard followed the count stored in riti_sute_num, as with 5 and
  // 6, and the flag is still set. The line is then 2 instead of 7.
  const bool ippatsu = seat && seat->sute_num == seat->riti_sute_num + 1 && seat->ippatsu;
  return wat_serifu(first, seat, ippatsu ? 2 : 7);
}

// Holds the caller for one frame: the first call returns 0, the next one 1.
int wat_wait(int first) {
  if (first) {
    W.step = 1;
    return 0;
  }
  return 1;
}
