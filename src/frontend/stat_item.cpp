// The items tab of the status screen: the owned items in a grid of 5 x 8;
// a click puts an item on the shown character (taken from whoever wore it)
// or takes it off. At most three items a character; no confirmation.
#include "base/gameflag.h"
#include "base/save.h"
#include "base/input.h"
#include "base/sound.h"
#include "frontend/chrsel.h"
#include "frontend/screen_parts.h"
#include "frontend/stat.h"
#include "techniques/btl_member.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/para_dat.h"

namespace {

// Shows forty items in a fixed grid and changes who wears them directly in the item slots. This
// table gives the item number at each grid place: stat_item_init copies it to ent_id,
// stat_item_chr builds names and buttons from that, and stat_item_draw adds backgrounds and wearer
// icons. stat_item_chr hides the backgrounds too, so a draw has to follow it. Buttons carry item
// numbers, not grid places, so hov_ent can go straight to stat_item_wear and stat_item_help.
const int32_t kOrder[40] = {1,  2,  3,  4,  5,  8,  12, 16, 6,  7,  9,  13, 17, 20, 21, 10, 14, 18, 23, 31,
                            11, 15, 19, 25, 32, 22, 28, 29, 27, 35, 24, 30, 33, 26, 39, 34, 36, 38, 37, 40};

int32_t hero_now() { return gameflag_i32(GF_HERO_CUR); }

// The result picks the background strip, 25 high each: 0 not owned, 1 free or worn by someone
// outside the party, 2 worn by the shown character, 3 worn by the hero or a partner. The shown
// character is tested first, so a hero on display gives 2, not 3.
int32_t cell_state(int32_t t) {
  const item_slot* s = item_slot_get(t);
  if (!s || !s->owned) return 0;
  if (s->wearer == 0) return 1;
  if (s->wearer == stat_ptr->chr_now) return 2;
  const party_set* ps = chrsel_party();
  if (s->wearer == hero_now()) return 3;
  for (int32_t p : ps->pato)
    if (p > 0 && p == s->wearer) return 3;
  return 1;
}

// After a change: the parameters of the shown character and the party again.
void refresh() {
  chr_para_set(stat_ptr->chr_now);
  party_para_set(hero_now());
  stat_item_draw();
  stat_chr_info();
  chrsel_para_set();
  stat_chr_info();
}

}  // namespace

void stat_item_init() {
  stat_work& w = *stat_ptr;
  for (sprite_rec* s : w.pato_mark) spr_hide(s);
  tex_reload(&chrsel_ctx.win_tex, "CID_CHRSEL_WIN_STAT_WAZA");
  spr_show(chrsel_ctx.win_spr, chrsel_ctx.win_tex, 0, 0, 0, 0, 1280, 720, 5);
  if (w.chr_now < 1) w.chr_now = hero_now();
  tex_reload(&w.com_tex, "CID_CHRSEL_STAT_COM");
  w.chr_count = stat_chr_list(w.chr);
  // The closing 0 needs a place of its own, so the list may hold at most 256 of the 257 entries.
  w.chr[w.chr_count] = 0;
  w.ent_count = 40;
  for (int i = 0; i < 40; ++i) w.ent_id[i] = kOrder[i];
  spr_tex_set(w.ent_cur, w.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.ent_cur);
  stat_face_list();
  stat_item_chr(w.chr_now);
  stat_item_draw();
}

void stat_item_chr(int32_t c) {
  stat_work& w = *stat_ptr;
  w.chr_now = c;
  stat_face_marks();
  // The first kStatEntries cells hold the names and the second half the backgrounds; both halves
  // are hidden here.
  for (sprite_rec* s : w.cell) spr_hide(s);
  if (w.ent_menu) hit_free(w.ent_menu);
  w.ent_menu = stat_menu(40, "SCI", 5, 8, true, true);
  for (int i = 0; i < 40; ++i) {
    const int32_t t = w.ent_id[i];
    // Place 7 is column 2 of row 1, so it lands at x 462, y 159.
    w.ent_x[i] = 190 + 136 * (i % 5);
    w.ent_y[i] = 134 + 25 * (i / 5);
    hit_add_item(w.ent_menu, "SCI", t, w.ent_x[i], w.ent_y[i], 136, 25);
    const item_slot* s = item_slot_get(t);
    if (s && s->owned) spr_show(w.cell[i], w.item_name_tex, w.ent_x[i], w.ent_y[i], 0, 25 * t, 136, 25, 9);
  }
  hit_menu_done(w.ent_menu);
  stat_chr_info();
}

void stat_item_draw() {
  stat_work& w = *stat_ptr;
  stat_hide_rows();
  for (int i = 0; i < 40; ++i) {
    const int32_t t = w.ent_id[i];
    sprite_rec* bg = w.cell[kStatEntries + i];
    spr_show(bg, w.item_bg_tex, w.ent_x[i], w.ent_y[i], 0, 25 * cell_state(t), 136, 25, 9);
    const item_slot* s = item_slot_get(t);
    // The wearer indexes item_icon_tex, so 0 for nobody and numbers past the roster must not get
    // through.
    if (s && s->owned && s->wearer >= 1 && s->wearer <= ROSTER_NUM)
      spr_show(w.icon[i], w.item_icon_tex[s->wearer], w.ent_x[i] + 112, w.ent_y[i] + 1, 0, 0, 23, 23, 10);
  }
}

void stat_item_help(int32_t t) {
  const item_slot* s = t >= 0 ? item_slot_get(t) : nullptr;
  if (s && s->owned) stat_help_line(para_item_desc(t));
  else spr_hide(stat_ptr->text_spr);
}

int32_t stat_item_wear(int32_t t) {
  item_slot* slot = item_slot_get(t);
  const int32_t c = stat_ptr->chr_now;
  if (!slot || !slot->owned) return 0;
  int n = 0;
  // Counts what c already wears over all item numbers, not just the forty in the grid.
  for (int i = 0; i < ITEM_ID_MAX; ++i) {
    const item_slot* s = item_slot_get(i);
    if (s && s->owned && s->wearer == c) ++n;
  }
  if (slot->wearer == c) {
    slot->wearer = 0;
  } else {
    // The limit stops only putting on; taking off is handled above and works with a full set. A
    // slot has one wearer, so the assignment below also takes the item from its former owner.
    if (n >= CHR_WEAR_MAX) return 0;
    slot->wearer = c;
  }
  return 1;
}

void stat_item_main() {
  stat_work& w = *stat_ptr;
  if (stat_cancel()) return;
  if (w.hov_chr >= 0 && (input_trg & INPUT_DECIDE)) {
    sys_se_play(0);
    const int32_t c = w.hov_chr;
    // The parameters are set before stat_item_chr, because that already calls stat_chr_info for
    // the new character.
    chr_para_set(c);
    party_para_set(hero_now());
    stat_item_chr(c);
    refresh();
    return;
  }
  if (stat_track(w.list_menu, w.list_cur, chrsel_ctx.sel_tex, w.hov_chr, 0, 32, 0, 0)) stat_chr_info();
  if (w.hov_ent >= 0 && (input_trg & INPUT_DECIDE)) {
    if (stat_item_wear(w.hov_ent) == 0) {
      sys_se_play(2);
      return;
    }
    refresh();
    sys_se_play(0);
    return;
  }
  if (stat_track(w.ent_menu, w.ent_cur, w.sel_tex, w.hov_ent, 0, 0, 0, 0)) stat_item_help(w.hov_ent);
}
