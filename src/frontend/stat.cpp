// The status screen's shell: the tab strip, the shared work record, the
// character information panel, the help line, the face list the editing
// tabs share and the help page of the first visit.
#include "frontend/stat.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/gameflag.h"
#include "base/save.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sound.h"
#include "base/text_layout/text_layout.h"
#include "base/vg_font.h"
#include "framework/CTexture.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/scene_services.h"
#include "frontend/screen_parts.h"
#include "techniques/btl_member.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/para_dat.h"
#include "techniques/progress.h"

// Null while the screen is closed. Most helpers here use it unchecked, so they may run only
// between stat_init and stat_free.
stat_work* stat_ptr = nullptr;

namespace {

stat_work g_work;
constexpr uint32_t kCancel = 0x20c00;
// Offset in the current game's save block of the byte that says the help page has been shown.
constexpr int kFirstVisit = 684;

struct tab_fns {
  int32_t tab;
  void (*init)();
  void (*main)();
};
// Maps a tab number to its screen. The numbers have gaps, so tab_of searches the table instead of
// indexing it, and an unlisted number runs nothing.
const tab_fns kTabs[] = {
    {0, stat_waza_init, stat_waza_main},
    {1, stat_para_init, stat_para_main},
    {2, stat_item_init, stat_item_main},
    {3, stat_party_init, stat_party_main},
    {7, stat_jin_init, stat_jin_main},
    {8, stat_hero_init, stat_hero_main},
    {9, stat_his_init, stat_his_main},
};

const tab_fns* tab_of(int32_t t) {
  for (const tab_fns& f : kTabs)
    if (f.tab == t) return &f;
  return nullptr;
}

int32_t hero_now() { return gameflag_i32(GF_HERO_CUR); }

// Every sprite the tabs and the panel may show (the dialog's and the help's
// are taken and released on their own).
std::vector<sprite_rec**> tab_sprites(stat_work& w) {
  std::vector<sprite_rec**> v = {&w.panel, &w.name_plate, &w.stand, &w.text_spr, &w.info_bg};
  for (auto& r : w.row_pip)
    for (sprite_rec*& s : r) v.push_back(&s);
  for (auto& r : w.row_bar)
    for (sprite_rec*& s : r) v.push_back(&s);
  for (auto& r : w.row_fig)
    for (sprite_rec*& s : r) v.push_back(&s);
  for (auto& r : w.row_lbl)
    for (sprite_rec*& s : r) v.push_back(&s);
  for (auto& r : w.total_fig)
    for (sprite_rec*& s : r) v.push_back(&s);
  for (sprite_rec*& s : w.tab_btn) v.push_back(&s);
  for (sprite_rec*& s : w.cell) v.push_back(&s);
  for (sprite_rec*& s : w.icon) v.push_back(&s);
  for (sprite_rec*& s : w.item_name) v.push_back(&s);
  for (sprite_rec*& s : w.label) v.push_back(&s);
  for (auto& r : w.label_fig)
    for (sprite_rec*& s : r) v.push_back(&s);
  for (sprite_rec*& s : w.waza_name) v.push_back(&s);
  for (sprite_rec*& s : w.pt_fig) v.push_back(&s);
  for (sprite_rec*& s : w.mark) v.push_back(&s);
  for (sprite_rec*& s : w.pato_mark) v.push_back(&s);
  for (sprite_rec*& s : w.button) v.push_back(&s);
  return v;
}

// The textures stat_free releases. tex_drop accepts a null handle, so pictures that were never
// loaded can stand in the list.
std::vector<tex_rec**> work_pictures(stat_work& w) {
  std::vector<tex_rec**> v = {&w.ita_tex,     &w.com_tex,       &w.sel_tex,      &w.para_tex,      &w.waku_tex,
                              &w.waza_name_tex, &w.kaz_tex,     &w.item_name_tex, &w.item_bg_tex,  &w.waza_lv_tex,
                              &w.chr_name_tex, &w.ok_tex,       &w.ex_tex,       &w.stand_tex,   &w.info_bg_tex};
  for (tex_rec*& t : w.item_icon_tex) v.push_back(&t);
  return v;
}

void hide_pools() {
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_hide(chrsel_ctx.face_spr[i]);
    spr_hide(chrsel_ctx.frame_spr[i]);
    spr_hide(chrsel_ctx.mark_spr[i]);
  }
}

void hide_shared() {
  for (sprite_rec* s : chrsel_ctx.stand_spr) spr_hide(s);
  chrsel_unstand();
}

// Nulling the handle makes a second drop harmless; stat_tab_set and stat_free both rely on it.
void menu_drop(hit_mas** m) {
  if (*m) hit_free(*m);
  *m = nullptr;
}

// The description of technique id at level lv laid out for the compact
// panel, and the lines it takes there.
std::string compact_desc(int32_t id, int32_t lv) { return text_relaid(para_waza_desc(id, lv), kStatCompact); }
// Walks the text with a callback that draws nothing, just for the line count. The columns must be
// those compact_draw uses, or the rows below would drift away from their names.
int32_t desc_lines(const std::string& d) {
  layer_text t{};
  t.columns = kStatCompact.columns;
  std::snprintf(t.text, sizeof t.text, "%s", d.c_str());
  return layer_text_walk(&t, [](void*, int32_t, int32_t, uint16_t) {}, nullptr);
}

// The compact panel's descriptions, each under its technique's name.
void compact_draw(layer_rec* l) {
  if (!l) return;
  if (!direct_draw_on() && l->target && l->target->texture) l->target->texture->Fill(0);
  // stat_chr_info leaves the character number in the first owner word before it asks for a redraw.
  const chr_rec* rec = chr_rec_get(l->owner_words[0]);
  if (!rec) return;
  int32_t dy = 0;
  for (int i = 0; i < rec->waza_num && i < CHR_WAZA_MAX && rec->waza_id[i] > 0; ++i) {
    const int32_t id = rec->waza_id[i];
    // The 20 pixels leave room for the technique's name, which is a sprite and not part of this
    // layer.
    dy += 20;
    const std::string d = compact_desc(id, rec->waza_lv[i]);
    if (!d.empty()) {
      layer_text_set(l, vg_font14, 4, dy, 14, 14, kStatCompact.columns, d.c_str());
      layer_text_draw(l, &l->item, 0);
    }
    // A three-line description takes 42 + 2 pixels, so the next name starts 64 below this one.
    // stat_chr_info repeats the same sum, and the two must change together.
    dy += 14 * desc_lines(d) + 2;
  }
}

// Builds the strip anew after every tab change, because the open tab's button is cut from another
// column of the picture, x 176 instead of 0.
void strip_build() {
  stat_work& w = *stat_ptr;
  for (sprite_rec* s : w.tab_btn) spr_hide(s);
  menu_drop(&w.tab_menu);
  w.tab_menu = stat_menu(w.tab_count, "SMD", w.tab_count, 0, true, false);
  for (int i = 0; i < w.tab_count; ++i) {
    // The tab number, not the place in the strip, is the button's user value and picks the label
    // row: tab 9 is cut from y 396.
    const int32_t t = w.tab[i];
    hit_add_item(w.tab_menu, "SMD", t, 4, 20 + 40 * i, 162, 40);
    spr_show(w.tab_btn[i], w.ita_tex, 4, 20 + 40 * i, t == w.tab_now ? 176 : 0, 44 * t, 160, 40, 9);
  }
  if (w.tab_menu) {
    hit_spr_off(w.tab_menu);
    w.tab_menu->active = 1;
  }
}

}  // namespace

hit_mas* stat_menu(int32_t n, const char* group, int32_t columns, int32_t rows, bool wrap_x, bool wrap_y) {
  // An empty list still asks for one entry, so the menu is not requested with size 0.
  hit_mas* m = hit_entry(n > 0 ? n : 1, nullptr);
  if (m) hit_grid_set(m, 0, columns, rows, wrap_x, wrap_y, group);
  return m;
}

// Follows the cursor over a menu: hov receives the user value of the button under it, or -1, and
// the result tells whether it changed. A size of 0 takes the button's own size. With move_only the
// sprite keeps its picture and is only moved and shown.
bool stat_track(hit_mas* m, sprite_rec* s, tex_rec* t, int32_t& hov, int32_t sx, int32_t sy, int32_t w, int32_t h,
                bool move_only) {
  const int32_t before = hov;
  const hit_data* b = m && m->selected >= 0 ? &m->buttons[m->selected] : nullptr;
  if (b && b->user1 >= 0) {
    // The sprite is placed again only when the value changes, so a caller that moves a button
    // without changing its value must reset hov first.
    if (b->user1 != hov) {
      spr_hide(s);
      sys_se_play(1);
      hov = b->user1;
      if (move_only && s) {
        s->x = b->x;
        s->y = b->y;
        s->visible = 1;
      } else {
        spr_show(s, t, b->x, b->y, sx, sy, w ? w : b->width, h ? h : b->height, s ? s->priority : 14);
      }
    }
  } else {
    spr_hide(s);
    hov = -1;
  }
  return hov != before;
}

// Draws the digits from the right: 305 with right = 976 puts the 5 at x 964, the 0 at 952 and the
// 3 at 940. Zero shows a single 0, the sign is not shown, and digits beyond n are cut off at the
// high end.
void stat_figure(sprite_rec* const* spr, int n, int32_t value, int32_t right, int32_t y, int32_t priority) {
  for (int i = 0; i < n; ++i) spr_hide(spr[i]);
  // Negated in 64 bits because the smallest int32_t has no positive counterpart in 32 bits.
  uint32_t v = value < 0 ? uint32_t(-int64_t(value)) : uint32_t(value);
  for (int i = 0; i < n; ++i) {
    spr_show(spr[i], stat_ptr->kaz_tex, right - 12 * (i + 1), y, 0, 24 * int32_t(v % 10), 12, 20, priority);
    // The sprites are reused, so a colour given to a digit by an earlier caller is reset here; a
    // caller that wants a tint sets it after this call.
    if (spr[i]) spr[i]->color[0] = spr[i]->color[1] = spr[i]->color[2] = 255;
    v /= 10;
    if (v == 0) break;
  }
}

bool stat_cancel() {
  // While the kai menu is open the press is not taken here, so it does not leave the whole screen.
  if (!(input_trg & kCancel) || stat_ptr->kai_menu) return false;
  sys_se_play(0);
  // Puts the select menu's hover on the entry the player goes back to.
  chrsel_ctx.menu_hover = chrsel_back;
  chrsel_change(chrsel_back);
  chrsel_no = chrsel_back;
  return true;
}

void stat_hide_rows() {
  stat_work& w = *stat_ptr;
  for (auto& r : w.row_pip)
    for (sprite_rec* s : r) spr_hide(s);
  for (auto& r : w.row_bar)
    for (sprite_rec* s : r) spr_hide(s);
  for (auto& r : w.row_fig)
    for (sprite_rec* s : r) spr_hide(s);
  for (auto& r : w.total_fig)
    for (sprite_rec* s : r) spr_hide(s);
  for (sprite_rec* s : w.icon) spr_hide(s);
}

void stat_face_list() {
  stat_work& w = *stat_ptr;
  hide_pools();
  menu_drop(&w.list_menu);
  const int n = w.chr_count;
  // Up to 14 faces stand in one row, more make two rows.
  w.list_menu = stat_menu(n, "TMC", n > 14 ? 14 : n, n > 14 ? 2 : 1, false, false);
  for (int i = 0; i < n; ++i) {
    const int32_t c = w.chr[i];
    // Face 15 stands at x 241, y 72. stat_face_marks computes the same places, so the two formulas
    // must agree.
    const int32_t x = 193 + 48 * (i % 14), y = 24 + 48 * (i / 14);
    hit_add_item(w.list_menu, "TMC", c, x, y, 48, 48);
    // The face sprites are a shared pool of fixed size; a character beyond it still gets its menu
    // item but no picture.
    if (i < kChrselFaces) {
      chrsel_face_set(chrsel_ctx.face_spr[i], c, x, y);
      spr_show(chrsel_ctx.frame_spr[i], chrsel_ctx.face_bg_tex, x, y, 0, 0, 48, 48, 9);
    }
  }
  hit_menu_done(w.list_menu);
}

void stat_face_marks() {
  stat_work& w = *stat_ptr;
  const int32_t hero = hero_now();
  int32_t pato[CHR_LIST_MAX];
  // The hero's possible partners; a face that is neither the hero nor among them is dimmed below.
  const int np = pato_list_get(hero, pato);
  const party_set* ps = chrsel_party();
  for (sprite_rec* s : w.mark) spr_hide(s);
  for (sprite_rec* s : w.pato_mark) spr_hide(s);
  for (int i = 0; i < w.chr_count && i < kChrselFaces; ++i) {
    const int32_t c = w.chr[i];
    const int32_t x = 193 + 48 * (i % 14), y = 24 + 48 * (i / 14);
    bool in = c == hero;
    for (int k = 0; k < np && !in; ++k) in = pato[k] == c;
    for (sprite_rec* s : {chrsel_ctx.face_spr[i], chrsel_ctx.frame_spr[i]}) {
      if (!s) continue;
      s->color[0] = 255;
      // The first colour channel stays full and the other two are halved, so a character who
      // cannot join is tinted, not just darkened.
      s->color[1] = s->color[2] = in ? 255 : 128;
    }
    // One face can carry several marks at once: the character being edited, the hero, and a place
    // in the party.
    if (c == w.chr_now) spr_show(w.mark[0], chrsel_ctx.mark_tex, x - 2, y, 0, 48, 52, 48, 11);
    if (c == hero) spr_show(w.mark[1], chrsel_ctx.mark_tex, x, y, 192, 0, 48, 48, 11);
    for (int k = 0; k < 3; ++k)
      if (ps->pato[k] > 0 && ps->pato[k] == c) spr_show(w.pato_mark[k], chrsel_ctx.mark_tex, x, y, 192, 48, 48, 48, 11);
  }
}

void stat_help_line(const char* text) {
  stat_work& w = *stat_ptr;
  if (!w.text_layer) return;
  // The layer is shared with the compact panel; without this its callback compact_draw would paint
  // descriptions over the help line.
  w.text_layer->draw = nullptr;
  layer_text_set(w.text_layer, vg_font20w, 0, 0, 20, 20, 34, text ? text : "");
  w.text_layer->redraw = 1;
  spr_show(w.text_spr, w.text_layer->target, 190, 499, 0, 0, 720, 64, 9);
}

// The help of the first visit is the select mode's explanation window,
// raised over the tab's rows.
void stat_info_open() {
  info_win_open(19);
  if (chrsel_ctx.iw_pic_spr) chrsel_ctx.iw_pic_spr->priority = 31;
  if (chrsel_ctx.iw_text_spr) chrsel_ctx.iw_text_spr->priority = 32;
}
void stat_info_close() { info_win_close(); }

void stat_init() {
  if (stat_ptr) return;
  // The parameters of the whole roster are computed before any tab reads a record.
  for (int c = 1; c <= ROSTER_NUM; ++c) chr_para_set(c);
  party_para_set(hero_now());
  hide_shared();
  stat_ptr = &g_work;
  stat_work& w = g_work;
  std::memset(&w, 0, sizeof w);
  tex_drop(&chrsel_ctx.waza_name_tex);
  // tab_now must start at -1: stat_tab_set returns early for the tab already open, and the first
  // call below would do nothing if it matched.
  w.tab_now = w.chr_now = w.party_sel = -1;
  // The clear above leaves 0, which is a valid tab and menu value, so the hover fields are set to
  // -1 for nothing hovered.
  w.hov_tab = w.hov_chr = w.hov_ent = w.hov_pato = w.hov_num = w.hov_jin = -1;
  w.chr_now = hero_now();
  tex_reload(&chrsel_ctx.bg_tex, "CID_CHRSEL_BG_STAT");
  tex_reload(&chrsel_ctx.win_tex, "CID_CHRSEL_WIN_STAT_WAZA");
  spr_show(chrsel_ctx.win_spr, chrsel_ctx.win_tex, 0, 0, 0, 0, 1280, 720, 5);
  tex_rec* bg = chrsel_ctx.bg_tex;
  spr_show(chrsel_ctx.bg_spr, bg, 0, 0, 0, 0, bg ? bg->width : 0, bg ? bg->height : 0, 0);
  w.text_layer = layer_entry(1024, 512, "r_setu");
  for (sprite_rec** p : tab_sprites(w)) spr_take(p);
  for (sprite_rec** p : {&w.tab_hl, &w.list_cur, &w.ent_cur, &w.spare_cur}) spr_take(p);
  // Drawn over a sprite of their own priority: the totals over the panel,
  // an item's name over its cell.
  for (auto& r : w.total_fig)
    for (sprite_rec*& s : r) spr_order(w.panel, s);
  for (int i = 0; i < kStatEntries; ++i) spr_order(w.cell[kStatEntries + i], w.cell[i]);
  w.ita_tex = tex_load("CID_CHRSEL_STAT_ITA");
  w.com_tex = tex_load("CID_CHRSEL_STAT_COM");
  w.sel_tex = tex_load("CID_CHRSEL_STAT_COM_SEL");
  w.para_tex = tex_load("CID_CHRSEL_STAT_COM_PARA");
  w.waku_tex = tex_load("CID_CHRSEL_STAT_COM_WAKU");
  w.waza_name_tex = tex_load("CID_CHRSEL_STAT_COM_WAZA_NAME");
  w.kaz_tex = tex_load("CID_CHRSEL_STAT_KAZ");
  w.item_name_tex = tex_load("CID_CHRSEL_STAT_ITEM_NAME");
  w.item_bg_tex = tex_load("CID_CHRSEL_STAT_ITEM_BG");
  w.waza_lv_tex = tex_load("CID_CHRSEL_STAT_COM_WAZA_LV");
  w.chr_name_tex = tex_load("CID_CHRSEL_STAT_CHR_NAME");
  w.info_bg_tex = tex_load("CID_CHRSEL_STAT_INFO_BG");
  w.ok_tex = tex_load("CID_STAT_OK");
  // The icons are indexed by character number, so entry 0 stays null.
  for (int c = 1; c <= ROSTER_NUM; ++c) {
    char label[48];
    std::snprintf(label, sizeof label, "CID_CHR_ITEM_%s", chr_code_of(c));
    w.item_icon_tex[c] = tex_load(label);
  }
  // The strip's order, top to bottom, by tab number. It must be filled in before stat_tab_set,
  // whose strip_build reads it.
  const int32_t strip[] = {1, 0, 2, 9};
  w.tab_count = 4;
  for (int i = 0; i < 4; ++i) w.tab[i] = strip[i];
  hide_pools();
  spr_tex_set(w.tab_hl, w.sel_tex, 0, 0, 0, 160, 160, 40, 14);
  for (sprite_rec* s : {w.tab_hl, w.list_cur, w.ent_cur, w.spare_cur}) spr_hide(s);
  if (w.list_cur) w.list_cur->priority = 14;
  if (w.ent_cur) w.ent_cur->priority = 14;
  stat_tab_set(1);
  chrsel_party_set();
  chrsel_para_set();
  w.help_on = 0;
  // Set before the page opens, so the help appears once per game. help_on then holds back the tabs
  // in stat_main until the player decides.
  if (cur_game && cur_game[kFirstVisit] == 0) {
    cur_game[kFirstVisit] = 1;
    stat_info_open();
    w.help_on = 1;
  }
}

// Also closes the kai dialog and the help page and calls the free functions of three tabs
// whichever is open, so the screen can be left at any moment. The background and window pictures
// belong to chrsel_ctx and are not released here.
void stat_free() {
  if (!stat_ptr) return;
  stat_work& w = *stat_ptr;
  hide_shared();
  stat_kai_close();
  stat_info_close();
  stat_his_free();
  stat_party_free();
  stat_jin_free();
  for (hit_mas** m : {&w.tab_menu, &w.list_menu, &w.ent_menu}) menu_drop(m);
  if (w.text_layer) layer_free(w.text_layer);
  w.text_layer = nullptr;
  spr_hide(chrsel_ctx.info_bg_spr);
  spr_hide(chrsel_ctx.info_name_spr);
  hide_pools();
  for (sprite_rec** p : tab_sprites(w)) spr_drop(p);
  for (sprite_rec** p : {&w.tab_hl, &w.list_cur, &w.ent_cur, &w.spare_cur}) spr_drop(p);
  for (tex_rec** t : work_pictures(w)) tex_drop(t);
  chrsel_party_hide();
  chrsel_para_hide();
  // Comes last, because the release functions above may still reach the record through this
  // pointer.
  stat_ptr = nullptr;
}

void stat_main() {
  if (!stat_ptr) return;
  stat_work& w = *stat_ptr;
  // The page is modal: neither the strip nor the open tab sees any input, the deciding press
  // included.
  if (w.help_on) {
    if (input_trg & INPUT_DECIDE) {
      stat_info_close();
      w.help_on = 0;
    }
    return;
  }
  // hov_tab is last frame's hover, so the press goes to the tab that was highlighted on screen.
  // The new tab's own main first runs on the next frame, so the same press cannot also act inside
  // it.
  if (w.hov_tab >= 0 && (input_trg & INPUT_DECIDE)) {
    sys_se_play(0);
    stat_tab_set(w.hov_tab);
    return;
  }
  stat_track(w.tab_menu, w.tab_hl, w.sel_tex, w.hov_tab, 0, 160, 160, 40);
  if (const tab_fns* f = tab_of(w.tab_now)) f->main();
}

void stat_tab_set(int32_t tab) {
  stat_work& w = *stat_ptr;
  // Choosing the open tab again keeps its lists and hover as they are.
  if (tab == w.tab_now) return;
  stat_kai_close();
  spr_hide(w.panel);
  // Drops the callback and any pending redraw of the old tab, or compact_draw could still paint
  // into the layer the next tab uses.
  if (w.text_layer) {
    w.text_layer->draw = nullptr;
    w.text_layer->redraw = 0;
  }
  hide_pools();
  for (sprite_rec** p : tab_sprites(w)) spr_hide(*p);
  menu_drop(&w.list_menu);
  menu_drop(&w.ent_menu);
  // Tests the old number, so these releases must stay above the assignment of tab_now.
  if (w.tab_now == 9) stat_his_free();
  if (w.tab_now == 7) stat_jin_free();
  if (w.tab_now == 3 || w.tab_now == 8) {
    stat_party_free();
    // After these two tabs the shared party display is set up again for the tab that follows.
    chrsel_party_set();
  }
  w.hov_pato = -1;
  // The menus these values came from are gone; a stale hover would pick a character or an entry
  // the new tab does not show.
  w.hov_chr = w.hov_ent = -1;
  spr_hide(w.list_cur);
  spr_hide(w.ent_cur);
  w.tab_now = tab;
  if (const tab_fns* f = tab_of(tab)) f->init();
  // Comes after tab_now is set, since the button of the open tab is chosen by it.
  strip_build();
}

void stat_chr_info() {
  stat_work& w = *stat_ptr;
  // The hovered face wins over the selected character, so the panel follows the cursor and falls
  // back when it leaves the list.
  int32_t c = w.hov_chr >= 0 ? w.hov_chr : w.chr_now;
  if (w.tab_now >= 3 && w.tab_now <= 6) {
    // The party tab: the hovered candidate, else the slot hovered or selected.
    const party_set* ps = chrsel_party();
    const int32_t e = w.hov_ent;
    // A hovered candidate comes first, then the entry: 4 to 6 are the partners, so entry 5 shows
    // pato[1], and other entries show the hero. With neither hovered, party_chr is shown.
    c = w.hov_pato >= 0 ? w.hov_pato
        : e >= 0        ? (e >= 4 && e <= 6 ? ps->pato[e - 4] : ps->hero)
                        : w.party_chr;
  }
  item_owner_set();
  // Everything is hidden before the character is checked, so an empty party place, with a number
  // below 1, leaves the panel blank instead of showing the last character.
  for (sprite_rec* s : {w.name_plate, w.stand, w.info_bg}) spr_hide(s);
  for (sprite_rec* s : w.item_name) spr_hide(s);
  for (sprite_rec* s : w.label) spr_hide(s);
  for (auto& r : w.label_fig)
    for (sprite_rec* s : r) spr_hide(s);
  for (sprite_rec* s : w.waza_name) spr_hide(s);
  for (sprite_rec* s : w.pt_fig) spr_hide(s);
  const chr_rec* rec = chr_rec_get(c);
  if (c < 1 || !rec) return;
  spr_show(w.name_plate, w.chr_name_tex, 900, 440, 0, 24 * c, 118, 23, 9);
  // Tabs 3 to 8 use the compact layout with descriptions under the names; the others list the
  // names alone beside the parameters.
  const bool compact = w.tab_now >= 3 && w.tab_now <= 8;
  // The backing reaches below the tenth technique name (y0 + 9 x 20 + 19).
  if (!compact) spr_show(w.info_bg, w.info_bg_tex, 890, 432, 0, 0, 384, 262, 8);
  const int32_t x0 = compact ? 480 : 1078, y0 = compact ? 154 : 464;
  if (compact && w.text_layer) {
    w.text_layer->draw = compact_draw;
    w.text_layer->owner_words[0] = c;
    w.text_layer->redraw = 1;
    // Placed at y0, so the layer's own y of 0 is the top of the first name and the offsets of
    // compact_draw fit the sprites.
    spr_show(w.text_spr, w.text_layer->target, 480, 154, 0, 0, 1024, 512, 9);
  }
  int32_t dy = 0;
  for (int i = 0; i < rec->waza_num && i < CHR_WAZA_MAX && i < 32; ++i) {
    const int32_t id = rec->waza_id[i];
    if (id <= 0) break;
    spr_show(w.waza_name[i], w.waza_name_tex, x0 - 4, y0 + dy, 256 * (id / 52), 19 * (id % 52) + 2, 200, 19, 16);
    dy += 20;
    // Must match the advance in compact_draw, or the names slide over the descriptions.
    if (compact) dy += 14 * desc_lines(compact_desc(id, rec->waza_lv[i])) + 2;
  }
  if (compact) {
    const int32_t values[4] = {win_total(c), para_lv_max(c), clv_max_get(c), stat_affinity(hero_now(), c)};
    // These four rows use the labels from 7 on, because the parameter rows below start at label 0.
    // Row 7 stands at y 20 and reads values[0], row 10 at y 80 reads the affinity, which tab 8
    // leaves out.
    for (int r = 7; r <= 10; ++r) {
      if (r == 10 && w.tab_now == 8) break;
      const int32_t y = 20 * (r - 6);
      spr_show(w.label[r], w.com_tex, 884, y, 0, 20 * (r + 11), 116, 19, 16);
      stat_figure(w.label_fig[r], 7, values[r - 7], 976, y, 16);
    }
  }
  // Parameters after items, in the order of the strengthening rows.
  const int32_t x1 = compact ? 700 : 880, y1 = compact ? 20 : y0;
  int32_t y = y1;
  // The label rows in com_tex do not follow the order of rec->value: parameter 3 takes its label
  // from row 7, parameter 4 from row 6.
  const int32_t entries[CHR_PARA_NUM] = {3, 4, 5, 7, 6, 8, 9};
  for (int p = 0; p < CHR_PARA_NUM; ++p, y += 19) {
    const int32_t e = entries[p], unit = compact ? 136 : 160;
    spr_show(w.label[p], w.com_tex, x1 + 16, y, 0, 20 * e, 116, 19, 16);
    stat_figure(w.label_fig[p], 7, rec->value[p], p == 0 ? x1 + unit : x1 + 160, y, 16);
    // The first parameter has an extra picture after its digits. In the compact layout its digits
    // end 24 pixels further left than the others to make room for it.
    if (p == 0) spr_show(w.label_fig[p][7], w.kaz_tex, x1 + unit, y, 0, 240, 20, 20, 16);
  }
  // 133 is seven rows of 19, so the points stand directly below the parameters. Sprite 8 holds the
  // picture after the figure, and the eight before it are digits.
  spr_show(w.pt_fig[8], w.kaz_tex, x1 + 160, y1 + 133, 0, 264, 24, 20, 16);
  stat_figure(w.pt_fig, 8, int32_t(rec->point), x1 + 160, y1 + 133, 16);
  const int32_t x2 = compact ? 500 : x1, y2 = compact ? 72 : y0;
  for (int i = 0; i < rec->item_num && i < CHR_WEAR_MAX; ++i)
    spr_show(w.item_name[i], w.item_name_tex, x2 + 20, y2 + 152 + 23 * i, 0, 25 * rec->item_id[i], 136, 25, 9);
  char label[48];
  std::snprintf(label, sizeof label, "CID_CHR_STAND_%s", chr_code_of(c));
  // The stand picture is dropped and loaded again on each call, so call this when the character
  // shown changes and not on every frame.
  tex_reload(&w.stand_tex, label);
  spr_show(w.stand, w.stand_tex, 893, 0, 446, 29, 388, 691, 6);
}

int32_t stat_affinity(int32_t h, int32_t c) {
  // A character's affinity with itself is the full 100, whatever the table holds.
  if (h == c) return 100;
  const chr_rec* rec = chr_rec_get(h);
  // Numbers outside the 29 by 29 table count as 0, and so does the hero's own share when there is
  // no record or c lies outside its array.
  const int32_t base = h >= 0 && h < 29 && c >= 0 && c < 29 ? aff_base_tbl[h][c] : 0;
  const int32_t own = rec && c >= 0 && c < CHR_REC_NUM * 2 ? rec->affinity[c] : 0;
  // Capped at the top only: a base of 70 and an own share of 45 give 100, while a negative sum is
  // returned as it is.
  return base + own > 100 ? 100 : base + own;
}
