// The hero and party tabs of the status screen: a column of slots (the hero,
// or partners A, B, C) beside a face list of candidates; deciding a face puts
// that character into the selected slot of the active party set.
#include <cstdio>
#include <initializer_list>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/save.h"
#include "base/sound.h"
#include "chr_tbl.h"
#include "frontend/chrsel.h"
#include "frontend/screen_parts.h"
#include "frontend/stat.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"

namespace {

// Pictures shared by the hero and party tabs, held from pics_open until stat_party_free. The hero
// tab uses only index 0 of the arrays; open records whether they are held.
struct party_pics {
  tex_rec* para_tex;  // slot frames, labels and the entry cursor
  tex_rec* slot_tex[3];
  sprite_rec* slot_spr[3];
  sprite_rec* label_spr[3];
  sprite_rec* frame_spr;
  sprite_rec* tag_spr;
  bool open;
};
party_pics g_pp;

int32_t hero_now() { return gameflag_i32(GF_HERO_CUR); }

// Slot index of an entry: 4, 5, 6 are partners A, B, C; anything else the hero.
int32_t slot_of(int32_t entry) { return entry >= 4 && entry <= 6 ? entry - 3 : 0; }
// Returns a reference into the set, so assigning to it changes the party directly. Entry 5 gives
// slot 2, which is pato[1].
int32_t& slot_word(party_set* ps, int32_t k) { return k == 0 ? ps->hero : ps->pato[k - 1]; }

void pics_open() {
  party_pics& p = g_pp;
  // Both tabs call this on entry, so switching between them keeps the pictures already held
  // instead of taking them twice.
  if (p.open) return;
  p.open = true;
  p.para_tex = tex_load("CID_CHRSEL_STAT_PARTY_PARA");
  for (sprite_rec** s : {&p.slot_spr[0], &p.slot_spr[1], &p.slot_spr[2], &p.label_spr[0], &p.label_spr[1],
                         &p.label_spr[2], &p.frame_spr, &p.tag_spr})
    spr_take(s);
}

int32_t face_x(int i) { return 273 + 48 * (i % 4); }
int32_t face_y(int i) { return 24 + 48 * (i / 4); }
// Gives the position of a character in the candidate list, or -1 when it is not listed, in which
// case marks draws nothing for it.
int face_at(int32_t c) {
  for (int i = 0; i < stat_ptr->chr_count; ++i)
    if (stat_ptr->chr[i] == c) return i;
  return -1;
}

// The candidate faces in four columns.
void faces_build() {
  stat_work& w = *stat_ptr;
  // Every face sprite is hidden first, since the new list may be shorter than the one shown
  // before.
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_hide(chrsel_ctx.face_spr[i]);
    spr_hide(chrsel_ctx.frame_spr[i]);
    spr_hide(chrsel_ctx.mark_spr[i]);
  }
  if (w.list_menu) hit_free(w.list_menu);
  w.list_menu = nullptr;
  const int n = w.chr_count;
  if (n <= 0) return;
  // Fewer than four faces make a single line of that width. Otherwise the line count is rounded
  // up: 10 faces give (10 + 3) / 4 = 3 lines.
  w.list_menu = stat_menu(n, "TMC", n < 4 ? n : 4, n < 4 ? 1 : (n + 3) / 4, false, false);
  for (int i = 0; i < n && i < kChrselFaces; ++i) {
    const int32_t c = w.chr[i];
    // The item id is the character code rather than the list index, so the hover value can be
    // stored in a party slot as it is.
    hit_add_item(w.list_menu, "TMC", c, face_x(i), face_y(i), 48, 48);
    chrsel_face_set(chrsel_ctx.face_spr[i], c, face_x(i), face_y(i));
    spr_show(chrsel_ctx.frame_spr[i], chrsel_ctx.face_bg_tex, face_x(i), face_y(i), 0, 0, 48, 48, 9);
  }
  hit_menu_done(w.list_menu);
}

// The slot column: one button per entry at x 133, 127 apart.
void slots_build() {
  stat_work& w = *stat_ptr;
  for (sprite_rec* s : w.cell) spr_hide(s);
  if (w.ent_menu) hit_free(w.ent_menu);
  w.ent_menu = stat_menu(w.ent_count, "SCI", 1, w.ent_count, true, true);
  for (int i = 0; i < w.ent_count; ++i) {
    w.ent_x[i] = 133;
    // The slots stand at y 22, 149 and 276. The picture, label and frame code reads these
    // positions, so it has to run after this function.
    w.ent_y[i] = 22 + 127 * i;
    hit_add_item(w.ent_menu, "SCI", w.ent_id[i], 133, w.ent_y[i], 124, 127);
  }
  hit_menu_done(w.ent_menu);
}

void slot_picture(int j, int32_t c, int32_t x, int32_t y) {
  party_pics& p = g_pp;
  char label[48];
  // The code table is read only for a number inside its range. An empty slot, with c at 0, ends
  // with its picture hidden.
  std::snprintf(label, sizeof label, "CID_CHR_S_SD_00_%s", c >= 0 && c < CHR_CODE_NUM ? chr_code_tbl[c] : "");
  tex_reload(&p.slot_tex[j], label);
  if (c > 0) spr_show(p.slot_spr[j], p.slot_tex[j], x, y - 8, 0, 0, 128, 127, 9);
  else spr_hide(p.slot_spr[j]);
}

// Marks the shown character and the current hero, and on the party tab the three partners too. The
// hero comes from the game flag and the partners from the party set, so both must be up to date
// before the call.
void marks(int32_t shown, bool partners) {
  stat_work& w = *stat_ptr;
  spr_hide(w.mark[0]);
  spr_hide(w.mark[1]);
  if (const int i = face_at(shown); i >= 0) spr_show(w.mark[0], chrsel_ctx.mark_tex, face_x(i) - 2, face_y(i), 0, 48, 52, 48, 11);
  if (const int i = face_at(hero_now()); i >= 0) spr_show(w.mark[1], chrsel_ctx.mark_tex, face_x(i), face_y(i), 144, 0, 48, 48, 11);
  for (sprite_rec* s : w.pato_mark) spr_hide(s);
  // The partner marks were hidden just above, so the hero tab leaves here with none showing.
  if (!partners) return;
  const party_set* ps = chrsel_party();
  for (int j = 0; j < 3; ++j)
    if (const int i = ps->pato[j] ? face_at(ps->pato[j]) : -1; i >= 0)
      spr_show(w.pato_mark[j], chrsel_ctx.mark_tex, face_x(i), face_y(i), 48 * j, 96, 48, 20, 11);
}

void common_init(int32_t win_label_kind) {
  stat_work& w = *stat_ptr;
  for (sprite_rec* s : w.pato_mark) spr_hide(s);
  tex_reload(&chrsel_ctx.win_tex, win_label_kind == 8 ? "CID_CHRSEL_WIN_STAT_HERO" : "CID_CHRSEL_WIN_STAT_PARTY");
  spr_show(chrsel_ctx.win_spr, chrsel_ctx.win_tex, 0, 0, 0, 0, 1024, 576, 5);
  tex_reload(&w.com_tex, "CID_CHRSEL_STAT_COM");
  // Must come before the cursor setup below, which uses para_tex.
  pics_open();
  spr_hide(w.panel);
  spr_tex_set(w.ent_cur, g_pp.para_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.ent_cur);
}

// The selected slot: its frame, and the tag beside its label.
void slot_selected(int32_t x, int32_t y) {
  spr_show(g_pp.frame_spr, g_pp.para_tex, x, y, 128, 0, 120, 128, 8);
  spr_show(g_pp.tag_spr, chrsel_ctx.mark_tex, x + 68, y + 98, 0, 61, 56, 24, 16);
}

}  // namespace

void stat_party_free() {
  party_pics& p = g_pp;
  // Does nothing when the pictures were not taken. Clearing open at the end lets the next tab
  // entry take them again.
  if (!p.open) return;
  tex_drop(&p.para_tex);
  for (tex_rec*& t : p.slot_tex) tex_drop(&t);
  for (sprite_rec** s : {&p.slot_spr[0], &p.slot_spr[1], &p.slot_spr[2], &p.label_spr[0], &p.label_spr[1],
                         &p.label_spr[2], &p.frame_spr, &p.tag_spr})
    spr_drop(s);
  p.open = false;
}

// ---- Hero tab ----

void stat_hero_init() {
  stat_work& w = *stat_ptr;
  // Entry 8 is not a partner entry, so slot_of turns it into slot 0, the hero.
  w.party_sel = 8;
  w.chr_now = chrsel_party()->hero;
  common_init(8);
  w.chr_count = hero_list_get(w.chr);
  w.ent_count = 1;
  w.ent_id[0] = 8;
  faces_build();
  // Comes before stat_hero_slot, because the slot positions it reads are set by slots_build inside
  // this call.
  stat_hero_show(w.chr_now);
  stat_hero_slot();
}

void stat_hero_show(int32_t c) {
  stat_work& w = *stat_ptr;
  w.chr_now = c;
  marks(c, false);
  slots_build();
  party_set* ps = chrsel_party();
  // The character goes straight into the party set, without a confirm step. The picture below is
  // then read back from the set.
  slot_word(ps, slot_of(w.party_sel)) = c;
  slot_picture(0, ps->hero, w.ent_x[0], w.ent_y[0]);
  if (slot_of(w.party_sel) == 0) spr_show(g_pp.frame_spr, g_pp.para_tex, w.ent_x[0], w.ent_y[0], 128, 0, 120, 128, 8);
  stat_chr_info();
}

void stat_hero_slot() {
  stat_work& w = *stat_ptr;
  party_pics& p = g_pp;
  const int32_t x = w.ent_x[0], y = w.ent_y[0];
  spr_show(p.label_spr[0], p.para_tex, x, y + 98, 0, 128, 56, 20, 16);
  spr_hide(p.frame_spr);
  spr_hide(p.tag_spr);
  if (slot_of(w.party_sel) == 0) slot_selected(x, y);
  chrsel_para_set();
}

void stat_hero_main() {
  stat_work& w = *stat_ptr;
  if (stat_cancel()) return;
  if (w.hov_chr >= 0 && (input_trg & INPUT_DECIDE)) {
    // Set before stat_hero_show, because marks finds the hero's face through this flag and would
    // otherwise mark the previous hero.
    gameflag_set_i32(GF_HERO_CUR, w.hov_chr);
    sys_se_play(0);
    stat_hero_show(w.hov_chr);
    stat_hero_slot();
    return;
  }
  if (stat_track(w.list_menu, w.list_cur, chrsel_ctx.sel_tex, w.hov_chr, 0, 32, 0, 0)) stat_chr_info();
  if (w.hov_ent >= 0 && (input_trg & INPUT_DECIDE)) {
    w.party_sel = w.hov_ent;
    sys_se_play(0);
    stat_hero_slot();
    return;
  }
  stat_track(w.ent_menu, w.ent_cur, g_pp.para_tex, w.hov_ent, 0, 0, 0, 0);
}

// ---- Party tab ----

void stat_party_init() {
  stat_work& w = *stat_ptr;
  w.party_sel = 4;
  w.party_chr = chrsel_party()->pato[0];
  common_init(3);
  // The candidates depend on the current hero, so the list is fetched anew each time the tab is
  // entered.
  w.chr_count = pato_list_get(hero_now(), w.chr);
  w.ent_count = 3;
  for (int i = 0; i < 3; ++i) w.ent_id[i] = 4 + i;
  faces_build();
  // Out and back in: the slot stays, the count and set-up word grow to cover it.
  stat_party_put(w.party_chr);
  // The first call finds the character already in the slot and clears it; this one finds the slot
  // empty and puts it back. For an empty slot both calls store 0.
  stat_party_put(w.party_chr);
  stat_party_draw();
}

// Puts a character into the selected slot, or takes it out when it is already there, then
// refreshes slots, marks and info to match.
void stat_party_put(int32_t c) {
  stat_work& w = *stat_ptr;
  party_set* ps = chrsel_party();  // a set never set up gets the hero alone first
  const int32_t k = slot_of(w.party_sel);
  w.party_chr = c;
  marks(c, false);
  slots_build();
  int32_t& word = slot_word(ps, k);
  if (word == c) {
    word = 0;
  } else {
    // Clears the character from the other partner slots first, so it does not appear twice. With
    // partners 5, 7, 0 and the second slot selected, choosing 5 gives 0, 5, 0.
    for (int32_t& p : ps->pato)
      if (p == c) p = 0;
    word = c;
  }
  // Both counts include the hero, so filling slot 3 raises them to at least 4. They are not
  // lowered here when a partner is taken out.
  if (ps->init <= k) ps->init = k + 1;
  if (ps->num <= k) ps->num = k + 1;
  spr_hide(g_pp.frame_spr);
  // All three slots are redrawn, since moving a character can also empty a slot other than the
  // selected one.
  for (int j = 0; j < 3; ++j) {
    slot_picture(j, ps->pato[j], w.ent_x[j], w.ent_y[j]);
    if (j + 1 == k) spr_show(g_pp.frame_spr, g_pp.para_tex, w.ent_x[j], w.ent_y[j], 128, 0, 120, 128, 8);
  }
  // The earlier marks call ran before the set changed; this one shows where the partners are now.
  marks(c, true);
  stat_chr_info();
  chrsel_para_set();
}

// Draws the labels and the selection from the current slot. It needs the positions set by
// stat_party_put, so it is called after it or once the slots exist.
void stat_party_draw() {
  stat_work& w = *stat_ptr;
  party_pics& p = g_pp;
  const int32_t k = slot_of(w.party_sel);
  spr_hide(p.tag_spr);
  for (int j = 0; j < 3; ++j) {
    spr_show(p.label_spr[j], p.para_tex, w.ent_x[j], w.ent_y[j] + 98, 0, 152 + 24 * j, 56, 20, 16);
    if (j + 1 == k) slot_selected(w.ent_x[j], w.ent_y[j]);
  }
  marks(w.party_chr, true);
  chrsel_para_set();
}

int32_t stat_party_slot(int32_t entry) {
  stat_work& w = *stat_ptr;
  w.party_sel = entry;
  // Selecting a slot changes nothing in the set; its occupant just becomes the character shown, 0
  // when the slot is empty.
  w.party_chr = slot_word(chrsel_party(), slot_of(entry));
  return 1;
}

void stat_party_main() {
  stat_work& w = *stat_ptr;
  if (stat_cancel()) return;
  // Here a chosen face changes the party, while a chosen slot further down only moves the
  // selection. Both use the hover values left by earlier tracking.
  if (w.hov_pato >= 0 && (input_trg & INPUT_DECIDE)) {
    sys_se_play(0);
    stat_party_put(w.hov_pato);
    stat_party_draw();
    return;
  }
  if (stat_track(w.list_menu, w.list_cur, chrsel_ctx.sel_tex, w.hov_pato, 0, 32, 0, 0)) stat_chr_info();
  if (w.hov_ent >= 0 && (input_trg & INPUT_DECIDE)) {
    stat_party_slot(w.hov_ent);
    stat_party_draw();
    sys_se_play(0);
    return;
  }
  if (stat_track(w.ent_menu, w.ent_cur, g_pp.para_tex, w.hov_ent, 0, 0, 0, 0)) stat_chr_info();
}
