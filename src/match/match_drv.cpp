// The match driver: match start, match frame, match end and the answer
// copies between the client and the server.
#include "match/match_drv.h"

#include <cstring>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/log.h"
#include "base/mem.h"
#include "base/sound.h"
#include "base/vg_font.h"
#include "base/sys_save.h"
#include "match/act_hdl.h"
#include "match/ma_present.h"
#include "match/match_cli.h"
#include "match/mj_pkt.h"
#include "match/ser_mng.h"
#include "match/ser_rule.h"
#include "match/seat_lookup.h"
#include "match/serifu_chance.h"
#include "presentation/ma_scene.h"
#include "presentation/ma_seat.h"

mj_drv_rec mj_drv{};

namespace {

// Answers a pointer into the server's own table, so writing through it changes server state; null
// when there is no table or no such player.
mjbtlteam* ser_team_of(uint32_t player_id) {
  for (uint32_t k = 0; ser_tbl && k < ser_tbl->team_num && k < TEAM_MAX; ++k)
    if (ser_tbl->team[k].player_id == player_id) return &ser_tbl->team[k];
  return nullptr;
}

void team_set_pks(mjbtlteam* team, uint32_t pks) {
  mjbtlteam* t = team ? ser_team_of(team->player_id) : nullptr;
  if (!t) return;
  // The copy overwrites the whole server record, so pks has to be set after it; the caller's team
  // keeps its own value.
  std::memcpy(t, team, sizeof *t);
  t->pks = pks;
}

int chr_num() { return mj_client.chr_num < CHR_MAX ? mj_client.chr_num : CHR_MAX; }

bool font_loaded(const vg_font* f) {
  if (!f || !f->used) return false;
  for (const vg_font_page& p : f->page)
    if (p.tex) return true;
  return false;
}

// The match screen starts with fresh page pictures of the fonts in use.
void font_reload() {
  vg_font* const fonts[] = {vg_font20w, vg_font14, vg_font24, vg_font20k};
  for (vg_font* f : fonts)
    if (font_loaded(f)) {
      vg_font_tex_free(f);
      vg_font_load(f);
    }
}

void bgm_index_set(uint32_t n) {
  // The index is recorded even when it lies above BGM_NONE_ABOVE and nothing is played, so
  // riti_bgm_chk still compares against the current choice.
  mj_drv.rule.bgm_now = n;
  if (n <= uint32_t(BGM_NONE_ABOVE)) bgm_set_no_chk(int32_t(n));
}

}  // namespace

void drv_disp_reset() {
  mj_drv.disp_seen = 0;
  mj_drv.disp_done = 0;
}

void match_init() {
  mj_drv = {};
  ma_work_clear();
  font_reload();
  talk_reset();
  mj_drv.present = 1;
  // The cleanup is registered before the allocations below; the present flag makes any further
  // call of match_free return at once.
  entryfree_add(match_free);
  serifu_init();
  rk3_sys_alloc();
  mj_drv.disp_seen = -1;
  // The rules are copied so that bgm_now can change during the match without touching mj_rule.
  mj_drv.rule = mj_rule;
  for (int k = 0; k < TEAM_MAX; ++k) mj_drv.setup[k] = &team_set[k];
  // A two-seat match keeps its music going when it already plays.
  mj_drv.rule.bgm_now = mj_drv.rule.bgm;
  if (mj_drv.rule.bgm <= uint32_t(BGM_NONE_ABOVE)) {
    if (mj_drv.rule.seats == 4)
      bgm_set_no(int32_t(mj_drv.rule.bgm));
    else
      bgm_set_no_chk(int32_t(mj_drv.rule.bgm));
  }
  ser_mng_init();
  for (int i = 0; i < 3; ++i) ser_mng_main();
  const bool four = mj_drv.rule.seats == 4;
  // A failed start is only logged; the rest of the setup still runs.
  if (pkt_start_up(four ? 2 : 1, four ? 4 : 2) != 1) log_print("match_init: the seats did not start");
  ser_kyoku_first(0, 1);
  kari_mas_rec = static_cast<kari_mastert*>(mem_alloc(sizeof(kari_mastert), "kari_mastert"));
  if (kari_mas_rec) std::memset(kari_mas_rec, 0, sizeof *kari_mas_rec);
}

// The end takes several frames: DRV_END_FADE starts the fade, DRV_END_FADING waits for fade_ended
// and sets end_flag to 1, and the following call frees the match and changes scene. No play step
// runs once end_seq has left zero.
void match_main() {
  if (mj_drv.end_seq == DRV_END_FADE) {
    // The current scene is saved before scene_no is replaced by the waiting scene.
    scene_next = scene_no;
    fade_out();
    scene_no = SCENE_FADE_WAIT;
    mj_drv.end_seq = DRV_END_FADING;
    return;
  }
  if (mj_drv.end_seq == DRV_END_FADING) {
    if (fade_ended) mj_drv.end_flag = 1, mj_drv.end_seq = 0;
    return;
  }
  if (mj_drv.end_flag == 0) {
    // The player's decisions run before the server, so an answer stored by act_sta_end is in its
    // slot when ser_mng_main runs in the same frame.
    kari_mas();
    kouka_popup_ctrl();
    for (int i = 0; i < mj_client.pkt_num && i < CHR_MAX; ++i)
      if (mj_client.pkt[i]) mj_pkt_update(mj_client.pkt[i]->pkt);
    ser_mng_main();
    ba_disp();
  } else if (mj_drv.end_flag == 1) {
    // The value 2 matches neither branch, so the cleanup and scene change happen once.
    mj_drv.end_flag = 2;
    match_free();
    scene_no = SCENE_CHRSEL_ENTER;
  }
}

void match_free() {
  if (!mj_drv.present) return;
  log_print("serifu_draw_off");
  serifu_draw_off();
  agari_d_free();
  ma_info_close();
  serifu_free_all();
  waza_cutin_free();
  selwin_close();
  haisel_free();
  mj_drv.present = 0;
  // Has to come before mjgamechr_free_all, because it walks the seat list to free each seat's
  // picture.
  ma_scr_free();
  mjgamepkt_free_all();
  rk3_sys_free();
  mem_free(kari_mas_rec);
  kari_mas_rec = nullptr;
  kouka_popup_free_all();
  ma_work_clear();
  // The seats still hold hand pointers into the freed rk3 record at this point, so freeing them
  // must not read hand.
  mjgamechr_free_all();
  ser_mng_free();
  mj_pkt_cur = nullptr;
}

namespace {

// The own seat's auto-discard button, live only while it is in riichi.
void auto_button() {
  mjgamechr* c = mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr;
  if (!c) return;
  if (mj_drv.result_show) {
    auto_tumo_disp(c);
    return;
  }
  if (!c->hand || !(c->hand->riti || c->hand->riti_req)) return;
  const bool two = mj_drv.rule.seats != 4;
  // The subtraction is made unsigned so that one comparison covers both edges: with two seats, x =
  // 899 wraps to a huge value and fails, while 900 to 923 give 0 to 23 and pass.
  const uint32_t dx = uint32_t(mouse_x - (two ? 900 : 913)), dy = uint32_t(mouse_y - (two ? 616 : 636));
  const uint32_t hover = dx < 24 && dy < 82 ? 1 : 0;
  // The button is redrawn only when the hover state changes or it is clicked, not every frame.
  bool redraw = hover != c->auto_hover;
  c->auto_hover = hover;
  if (hover && (input_trg & IN_DECIDE)) {
    c->auto_toggle = c->auto_toggle ? 0 : 1;
    c->auto_riti = c->auto_toggle;
    sys_se_play(0);
    redraw = true;
  }
  if (redraw) auto_tumo_disp(c);
}

}  // namespace

void kari_mas() {
  auto_button();
  if (!kari_mas_rec) return;
  if (kari_mas_rec->mode == KARI_DRAW) draw_wat();
  // The mode is read again, so if draw_wat switches it to KARI_ACT the action starts in the same
  // frame.
  if (kari_mas_rec->mode == KARI_ACT) act_chr();
}

// Stores the answer in the player's server slot and then pushes the client's records to the
// server, which happens even when no slot matches.
void act_sta_end(mjbtlteam* team, uint32_t answer) {
  if (!team || !ser) return;
  if (ser_slot* s = slot_find(team->player_id)) {
    s->act_res = answer;
    log_print("act_sta_end %s %d ser:%d", team->name, int(answer), int(s->slot_id));
  }
  chr_to_mng_copy();
}

void act_sta_draw(uint32_t stat) {
  mjgamechr* own = mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr;
  if (ser && own && own->team)
    if (ser_slot* s = slot_find(own->team->player_id)) s->draw_done = stat;
  // The mode is cleared whether or not a server slot was found, so draw_wat is not called again
  // until a new request sets it.
  if (kari_mas_rec) kari_mas_rec->mode = KARI_NONE;
}

void chr_to_mng_copy() {
  if (!ser_tbl) return;
  // Client and server may share one record; the address test skips copying it onto itself, which
  // memcpy does not allow.
  if (rk3() && rk3() != &ser_tbl->sys) std::memcpy(&ser_tbl->sys, rk3(), sizeof(rk3_sys));
  for (int i = 0; i < chr_num(); ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->team)
      if (mjbtlteam* t = ser_team_of(mj_client.chr[i]->team->player_id))
        std::memcpy(t, mj_client.chr[i]->team, sizeof *t);
}

void mng_team_set37(mjbtlteam* team) { team_set_pks(team, PKS_SEL1); }
void mng_team_set38(mjbtlteam* team) { team_set_pks(team, PKS_SEL2); }

// One riichi seat is enough to switch to the riichi music. Comparing with bgm_now first avoids
// restarting a tune already playing, and the normal music returns only if the riichi tune is the
// current one, so any other choice is left alone.
void riti_bgm_chk() {
  bool riti = false;
  for (int i = 0; i < chr_num(); ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->hand && mj_client.chr[i]->hand->riti) riti = true;
  const uint32_t now = mj_drv.rule.bgm_now;
  if (riti && now != mj_drv.rule.bgm_riti)
    bgm_index_set(mj_drv.rule.bgm_riti);
  else if (!riti && now == mj_drv.rule.bgm_riti)
    bgm_index_set(mj_drv.rule.bgm);
}

void kyoku_chr_init() {
  mj_drv.result_show = 0;
  const uint32_t toggle = sys_save[SYS_SAVE_MJ_AUTO_DISCARD] ? 1 : 0;
  for (int i = 0; i < chr_num(); ++i) {
    mjgamechr* c = mj_client.chr[i];
    if (!c) continue;
    c->sel_slot = -1;
    c->tumo_decl = 0;
    c->auto_riti = 0;
    c->auto_hover = 0;
    // The button's state restarts from the saved setting for each hand, while auto_riti starts
    // off.
    c->auto_toggle = toggle;
    c->target_member = c->target_team = 0;
    c->target_seat = 100;
    c->idle_time = 0;
    std::memset(c->mark, 0, sizeof c->mark);
    std::memset(c->kan_kind, 0, sizeof c->kan_kind);
    std::memset(c->cpu_tbl, 0, sizeof c->cpu_tbl);
  }
}

void kyoku_chr_reset() {
  rwaku_free();
  ma_kyoku_reset();
  for (int i = 0; i < chr_num(); ++i)
    if (mj_client.chr[i]) mj_client.chr[i]->sel_slot = -1;
  kyoku_chr_init();
  serifu_chance_reset();
}

void ma_scr_init() {
  ma_sprite_make();
  ma_bg_make();
  for (int i = 0; i < chr_num(); ++i)
    if (mjgamechr* c = mj_client.chr[i]) {
      // pos is the index in the client's list, which puts the own seat at 0.
      c->pos = i;
      chr_pic_load(c);
    }
  kyoku_chr_reset();
}

void ma_scr_free() {
  log_print("serifu_draw_off");
  serifu_draw_off();
  serifu_free_all();
  for (int i = 0; i < chr_num(); ++i)
    if (mj_client.chr[i]) chr_pic_free(mj_client.chr[i]);
  ma_bg_free();
  ma_sprite_free();
  rwaku_free();
}

// Sorts the seats by points and writes 0-based places, equal points sharing the better one. For
// 30000, 20000, 30000, 10000 the order is 0, 2, 1, 3 and the places are 0, 2, 0, 3, so place 1
// stays unused.
void keka_rank(const int32_t ten[4], int32_t place[4], int n) {
  int order[4];
  bool taken[4] = {};
  n = n < 0 ? 0 : n > 4 ? 4 : n;
  for (int r = 0; r < n; ++r) {
    int best = -1;
    for (int k = 0; k < n; ++k)
      if (!taken[k] && (best < 0 || ten[k] > ten[best])) best = k;
    taken[best] = true;
    order[r] = best;
  }
  for (int r = 0; r < n; ++r) {
    place[order[r]] = r;
    // Earlier entries already have their final place, so copying from the first equal one also
    // settles three- and four-way ties.
    for (int b = 0; b < r; ++b)
      if (ten[order[b]] == ten[order[r]]) {
        place[order[r]] = place[order[b]];
        break;
      }
  }
}

void keka_set() {
  // In a two-seat match entries 2 and 3 are not ranked and keep these fill values, which are still
  // written to the game flags.
  int32_t ten[4] = {1000000, 1000000, 1000000, 1000000}, place[4] = {3, 3, 3, 3};
  for (int i = 0; i < chr_num(); ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->hand) ten[i] = mj_client.chr[i]->hand->ten;
  keka_rank(ten, place, chr_num());
  for (int k = 0; k < 4; ++k) {
    const mjgamechr* c = k < chr_num() ? mj_client.chr[k] : nullptr;
    log_print("keka pos:%d: ten:%6d %s", int(place[k]), int(ten[k]), c && c->team ? c->team->name : "");
    if (!gameflag.buf) continue;
    gameflag_set_i32(GF_VS4_POINT + 4 * k, ten[k]);
    gameflag_set_i32(GF_VS4_RANK + 4 * k, place[k]);
  }
  if (!gameflag.buf) return;
  // Four-player matches hand over to the results flag and return, so the win and lose flags are
  // set only for two seats.
  if (mj_drv.rule.seats == 4) {
    chrsel_p4_back = 1;
    return;
  }
  // Exactly 0 points already counts as out; 1 point does not.
  if (ten[0] < 1) gameflag_set_i32(GF_LOSE_FLAG, 1);
  if (ten[1] < 1) gameflag_set_i32(GF_WIN_FLAG, 1);
}
