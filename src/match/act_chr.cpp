// The two dispatchers of the client step: the display scene of the state
// the own seat shows, and the decision handler of every seat asked.
#include <cstring>
#include <initializer_list>

#include "base/input.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "match/act_hdl.h"
#include "match/ma_present.h"
#include "match/match_drv.h"
#include "presentation/ma_scene.h"

namespace {

// Turns a table position from 0 to 3 into a seat record through seat_map. Null comes back when
// there is no system record, the position is out of range or the map holds no valid seat, so
// callers have to allow for it.
seki_rec* seat_at(int pos) {
  rk3_sys* s = rk3();
  if (!s || pos < 0 || pos >= 4) return nullptr;
  const int i = s->seat_map[pos];
  return i < SEKI_MAX ? &s->seki[i] : nullptr;
}

seki_rec* turn_seat() { return rk3() ? seat_at(rk3()->turn) : nullptr; }
seki_rec* call_seat() { return rk3() ? seat_at(rk3()->caller) : nullptr; }
seki_rec* win_seat() { return rk3() ? seat_at(rk3()->winner) : nullptr; }
// The seat of the last discard.
seki_rec* sute_seat() {
  rk3_sys* s = rk3();
  // With no discard yet, or a count outside the array, the seat whose turn it is stands in.
  if (!s || s->kawa_num <= 0 || s->kawa_num > KAWA_MAX) return turn_seat();
  const int i = s->kawa[s->kawa_num - 1].seat;
  return i < SEKI_MAX ? &s->seki[i] : nullptr;
}

bool in(uint32_t s, std::initializer_list<uint32_t> l) {
  for (uint32_t v : l)
    if (v == s) return true;
  return false;
}

void redraw_all() {
  dora_disp();
  tehai_disp_all();
  sutehai_disp_all();
  panel_disp_all();
}

// The speech entries: hide the balloon and free the speech slots as marked.
bool speech_entry(uint32_t s) {
  // The three lists are independent and a state may be in several: 189 plays the sound and hides
  // the balloon, 329 does all three. A state in none returns false, and draw_wat then handles it
  // another way.
  const bool sound = in(s, {189, 219, 281, 305, 329});
  const bool hide = in(s, {189, 215, 248, 330, 219, 329});
  const bool free = in(s, {215, 248, 330, 281, 305, 329});
  if (!sound && !hide && !free) return false;
  if (sound) sys_se_play(26);
  if (hide) serifu_draw_off();
  if (free) serifu_free_all();
  redraw_all();
  return true;
}

int win_kind() {
  // Gives 1 when the ippatsu flag is set and the winner has made exactly one discard since the
  // riti count was taken, for example 6 against 5. Otherwise, also without a winner, it gives 6.
  const seki_rec* w = win_seat();
  return w && w->sute_num == w->riti_sute_num + 1 && w->ippatsu ? 1 : 6;
}

// The scene of a display stat; nonzero once it is done.
int scene(uint32_t s, int first) {
  // Each group of states leads to one drawing routine, which gets first = 1 on the opening call so
  // that sounds start once. A state not listed returns 1 at the end and so counts as done at once,
  // which keeps the match from waiting on it.
  if (in(s, {26})) return wat_open(first);
  if (in(s, {44})) return wat_kyoku(first);
  if (in(s, {50, 57, 70, 77, 86, 93, 102, 109, 120, 127, 142, 149, 158, 167, 172, 193, 198, 223, 228, 264, 269, 288,
             293, 312, 317, 339, 344, 361, 366}))
    return wat_waza(first);
  if (in(s, {251})) return wat_wait(first);
  if (in(s, {52, 72, 88, 104, 122, 144, 155, 160, 178, 204, 234, 275, 299, 323, 350, 372}))
    return wat_kouka_anim(first);
  if (in(s, {62})) return wat_kubari(first);
  if (in(s, {116, 131})) return wat_tumo(first);
  if (in(s, {151})) return wat_sute(first, 0);
  if (in(s, {153})) {
    if (first) sys_se_play(22);
    return wat_waza(first);
  }
  if (in(s, {163})) return wat_sute(first, 1);
  if (in(s, {185})) return wat_sute(first, 2);
  if (in(s, {176, 202, 232, 273, 297, 321, 348, 370})) return wat_kouka_mes(first);
  if (in(s, {188, 218})) return wat_serifu(first, turn_seat(), 5);
  if (in(s, {245, 335})) {
    if (s == 335 && first && sys_save[SYS_SAVE_SE_ON]) se_play_one("SEID_EX_TUMO");
    return wat_serifu_ron(first, call_seat());
  }
  if (in(s, {260, 284, 308})) return wat_serifu(first, call_seat(), s == 260 ? 3 : s == 284 ? 4 : 5);
  if (in(s, {279, 303, 327})) return wat_serifu(first, sute_seat(), 16);
  if (in(s, {354})) return wat_serifu(first, sute_seat(), 17);
  if (in(s, {357})) {
    if (first && sys_save[SYS_SAVE_SE_ON]) se_play_one("SEID_EX_TUMO");
    return wat_serifu(first, win_seat(), win_kind());
  }
  if (in(s, {380})) return wat_agari(first);
  if (in(s, {383})) return wat_agari_ten(first);
  if (in(s, {386, 399})) return wat_exit(first);
  if (in(s, {389})) return wat_ryu(first);
  return 1;
}

}  // namespace

// Advances the display by one call. disp_seen holds the state being shown and disp_done becomes
// equal to it once the scene ends; from then on calls return early until the state changes. The
// end of a scene is reported once, through act_sta_draw.
void draw_wat() {
  const int32_t s = kari_mas_rec ? int32_t(kari_mas_rec->draw_stat) : 0;
  if (s == 0) return;
  int first = 0;
  if (s != mj_drv.disp_seen) mj_drv.disp_seen = s, mj_drv.disp_done = 0, first = 1;
  if (mj_drv.disp_done == mj_drv.disp_seen) return;
  // The closing states set up the result on their first call and are never marked done, so no
  // report goes out for them.
  if (s == 401 || s == 402) {
    if (first) keka_set(), mj_drv.end_flag = 1;
    return;
  }
  int done;
  if (speech_entry(uint32_t(s))) {
    done = 1;
  } else if (s == 376) {
    // This state draws nothing and lasts one further call: not done on the first, done on the
    // next.
    done = first ? 0 : 1;
  } else {
    if (s == 380 || s == 389) mj_drv.result_show = 1;
    done = scene(uint32_t(s), first);
  }
  if (done && mj_drv.disp_done != mj_drv.disp_seen) {
    mj_drv.disp_done = mj_drv.disp_seen;
    act_sta_draw(uint32_t(mj_drv.disp_seen));
  }
}

// Zero means the handler needs more calls; any other value is its answer, which act_chr passes to
// report. States without a handler answer 1 at once.
int act_dispatch(mjgamechr* c, uint32_t pks, int first) {
  switch (pks) {
    case 35: return act_haipai_1st(c, first);
    case 37: return act_haipai_2nd(c, first);
    case 67: return act_hai_waza(c, first);
    case 99: return act_hai_waza2(c, first);
    case 115: return act_tumo1st(c, first);
    case 118: return act_tw(c, first);
    case 129: return act_tumo(c, first);
    case 140: return act_sute(c, first);
    case 165: return act_riti_grd(c, first);
    case 191: case 221: return act_ankan_grd(c, first, int(pks) + 1);
    case 240: return act_kakan_sel(c, first);
    case 255: return act_naki_sel(c, first);
    case 262: case 286: case 310: return act_naki_grd(c, first, int(pks) + 1);
    case 83: case 337: return act_ron_grd(c, first);
    case 359: return act_tumo_grd(c, first);
    default: return 1;
  }
}

namespace {

void auto_cancel(mjgamechr* c) {
  // A decide press counts here only when serifu_chk returns 0, while cancel always ends automatic
  // play.
  if (c->auto_play && ((input_trg & IN_CANCEL) || ((input_trg & IN_DECIDE) && !serifu_chk()))) c->auto_play = 0;
  if (!c->auto_riti) return;
  // Cancel clears auto_riti whatever its value; decide does so only at the value 1 and with
  // serifu_chk returning 0.
  if ((input_trg & IN_CANCEL) || ((input_trg & IN_DECIDE) && !serifu_chk() && c->auto_riti == 1)) {
    c->auto_riti = 0;
    auto_tumo_disp(c);
  }
}

void report(mjgamechr* c, uint32_t pks, int r) {
  mjbtlteam* t = c->team;
  // Marked done before anything is sent, so act_chr skips this state from now on.
  c->pks_done = c->pks_seen;
  if (pks == 35) {
    mng_team_set37(t);
  } else if (pks == 37) {
    mng_team_set38(t);
  } else {
    // Answers below 3 just mean finished and send the state itself, while larger ones name the
    // state to send: in state 118, answer 1 sends 118 and answer 259 sends 259.
    act_sta_end(t, r < 3 ? pks : uint32_t(r));
  }
  // After a discard by a seat in riti that is neither the computer's nor on automatic play,
  // auto_riti is set from the player's toggle. An answer of 141 leaves it alone.
  if (pks == 140 && t->cpu_flag != 1 && !c->auto_play && c->hand && c->hand->riti && r != 141) {
    c->auto_riti = c->auto_toggle ? 1 : 0;
    auto_tumo_disp(c);
  }
}

}  // namespace

void act_chr() {
  // Once the display has finished, the seats forget their last state, so even a repeated pks
  // counts as new. Setting disp_seen to -1 and disp_done to 0 makes them differ, so the reset is
  // not repeated on the next call.
  if (mj_drv.disp_seen == mj_drv.disp_done) {
    for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
      if (mj_client.chr[i]) mj_client.chr[i]->pks_seen = -1, mj_client.chr[i]->pks_done = 0;
    mj_drv.disp_seen = -1;
    mj_drv.disp_done = 0;
  }
  for (int i = 0; i < mj_client.pkt_num && i < CHR_MAX; ++i) {
    mjgamechr* c = mj_client.pkt[i] ? mj_client.pkt[i]->chr : nullptr;
    if (!c || !c->team) continue;
    auto_cancel(c);
    const uint32_t pks = c->team->pks;
    if (pks == PKS_IDLE) continue;
    int first = 0;
    if (int32_t(pks) != c->pks_seen) c->pks_seen = int32_t(pks), c->pks_done = 0, first = 1;
    if (c->pks_seen == c->pks_done) continue;
    int r = act_dispatch(c, pks, first);
    // A technique branch is turned into the state two further on, so 140 reports 142.
    if (r >= ACT_WAZA_BRANCH) r = int(pks) + 2;
    if (r) report(c, pks, r);
  }
}
