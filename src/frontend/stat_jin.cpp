// The formation tab of the status screen: the formations offered for a
// party of two, three or four, drawn as cells of dolls in the formation's
// shape; the chosen number is stored in the active party set at once.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/vg_font.h"
#include "frontend/chrsel.h"
#include "frontend/screen_parts.h"
#include "frontend/stat.h"
#include "techniques/chr_rec.h"

// Lets the player pick a party size and then one of the formations offered for it. The formation
// number ties everything together: it indexes the name, description and position tables, is the
// word on each cell's button, and is what the party set stores. stat_jin_size rebuilds the cells
// and loads the stored choice, stat_jin_draw then frames it, so they are called in that order;
// stat_jin_set writes a new choice through to the party set. The three tables must stay in step,
// one entry per number.
const char* const jin_name_tbl[32] = {
    "なし",   "連陣　", "だみー", "だみー", "連陣　", "突撃陣", "牌仙陣", "だみー", "だみー", "連陣　", "破砕陣",
    "突撃陣", "牌仙陣", "だみー", "だみー", "だみー", "連陣　", "牌仙陣", "破砕陣", "突撃陣", "王陣　", "疾風陣",
    "東場陣", "背水陣", "ｘ",     "魔陣　", "ＳＰ陣", "ｘ",     "だみー", "だみー", "だみー", "だみー"};

const char* const jin_setu_tbl[32] = {
    "x",
    "特に良くも悪くもない普通の陣形",
    "だみー",
    "だみー",
    "特に良くも悪くもない普通の陣形",
    "裏ドラが乗りやすくなる",
    "特機　主人公：テンパイ　Ａ：１発の数値が１．５倍",
    "だみー",
    "だみー",
    "特に良くも悪くもない普通の陣形",
    "特機　主人公：ＳＰ回復　Ａ：チャージ力１．５倍　Ｂ：消費ＳＰ８０％",
    "裏ドラがのりやすくなる",
    "特機　主人公：テンパイ　Ａ：１発　Ｂ：ハイパイの数値が１．５倍",
    "だみー",
    "だみー",
    "だみー",
    "特に良くも悪くもない普通の陣形",
    "特機　主人公：テンパイ　Ａ：１発　Ｂ：ハイパイ　Ｃ：ツモアガリの数値が１．５倍",
    "特機　主人公：ＳＰ回復　Ａ：チャージ力１．５倍　Ｂ：消費ＳＰ８０％　Ｃ：ＳＰ１．５倍",
    "裏ドラがのりやすくなる",
    "主人公のＳＰ回復、消費ＳＰ８０％、Ｃゲージ消費８０％になる代わりに、仲間の能力が全て半減する",
    "麻雀能力を半減し、全員のチャージ力を１．５倍にする",
    "東場につよくなり、南場によわくなる",
    "相手の方が得点が大きいときや捨て牌が多い時、あるいは南場になると麻雀能力が向上する",
    "x",
    "麻雀能力を半減し、全員のＳＰの消費を８０％にする",
    "ＳＰが毎局回復する。チャージ力が半減する",
    "x",
    "だみー",
    "だみー",
    "だみー",
    "だみー"};

// Doll positions {x, y, member} of each formation; unused entries 0, 0, 0.
const int32_t jin_pos_tbl[32][4][3] = {
    {},
    {{69, 25, 0}},
    {},
    {},
    {{39, 25, 0}, {95, 25, 1}},
    {{39, 25, 0}, {79, 1, 1}},
    {{39, 25, 1}, {95, 25, 0}},
    {},
    {},
    {{23, 25, 0}, {71, 25, 1}, {119, 25, 2}},
    {{71, 25, 1}, {31, 13, 0}, {111, 1, 2}},
    {{31, 25, 0}, {111, 13, 2}, {71, 1, 1}},
    {{31, 25, 1}, {111, 13, 0}, {71, 1, 2}},
    {{23, 25, 1}, {71, 25, 0}, {119, 25, 2}},
    {{23, 25, 1}, {71, 25, 2}, {119, 25, 0}},
    {},
    {{2, 25, 0}, {46, 25, 1}, {90, 25, 2}, {134, 25, 3}},
    {{23, 25, 1}, {56, 13, 2}, {119, 13, 0}, {88, 1, 3}},
    {{55, 25, 1}, {23, 13, 0}, {87, 13, 2}, {119, 1, 3}},
    {{23, 25, 0}, {87, 25, 2}, {55, 1, 1}, {119, 1, 3}},
    {{15, 25, 1}, {79, 13, 0}, {127, 13, 3}, {47, 1, 2}},
    {{55, 25, 1}, {23, 13, 0}, {111, 25, 3}, {79, 1, 2}},
    {{5, 1, 0}, {46, 9, 1}, {92, 17, 2}, {134, 25, 3}},
    {{5, 25, 0}, {46, 17, 1}, {91, 9, 2}, {134, 1, 3}},
    {{87, 25, 2}, {23, 13, 1}, {63, 13, 0}, {119, 1, 3}},
    {{87, 25, 2}, {23, 13, 0}, {63, 13, 1}, {119, 1, 3}},
    {{55, 25, 2}, {23, 13, 1}, {111, 13, 0}, {79, 1, 3}},
    {{5, 25, 1}, {46, 25, 2}, {91, 25, 3}, {134, 25, 0}},
    {},
    {},
    {},
    {}};

namespace {

// size_doll has a row per party size, starting at two, and cell_doll a row per formation cell; the
// second index of both is the party member.
struct jin_rec {
  sprite_rec* size_cur;
  sprite_rec* frame;
  tex_rec* doll_tex;
  tex_rec* para_tex;
  tex_rec* panel_tex;
  sprite_rec* size_doll[3][4];
  sprite_rec* cell_doll[16][4];
  bool open;
};
jin_rec g_jin;

// The set's formation word for party size s; null outside 2..4.
int32_t* form_word(int32_t s) { return s >= 2 && s <= 4 ? &chrsel_party()->form[s - 1] : nullptr; }

// Writes at most ten numbers to out. A size other than 2 or 3 gets the list for four. Some numbers
// with positions in jin_pos_tbl, such as 13 and 24, are not offered.
int offered(int32_t s, int32_t* out) {
  static const int32_t two[] = {4, 5, 6}, three[] = {9, 10, 11, 12},
                       four[] = {16, 17, 18, 19, 20, 21, 22, 23, 25, 26};
  const int32_t* p = s == 2 ? two : s == 3 ? three : four;
  const int n = s == 2 ? 3 : s == 3 ? 4 : 10;
  for (int i = 0; i < n; ++i) out[i] = p[i];
  return n;
}

// Gives the addresses of the sprite pointers, so that stat_jin_init takes and stat_jin_free drops
// the same set; a sprite added to jin_rec has to be added here as well.
std::vector<sprite_rec**> jin_sprites(jin_rec& j) {
  std::vector<sprite_rec**> v = {&j.size_cur, &j.frame};
  for (auto& r : j.size_doll)
    for (sprite_rec*& s : r) v.push_back(&s);
  for (auto& r : j.cell_doll)
    for (sprite_rec*& s : r) v.push_back(&s);
  return v;
}

}  // namespace

void stat_jin_init() {
  stat_work& w = *stat_ptr;
  jin_rec& j = g_jin;
  // Releases what an earlier opening still holds; it does nothing when the tab was not open.
  stat_jin_free();
  w.jin_num = 4;
  w.jin_now = chrsel_party()->form[3];
  for (sprite_rec* s : w.pato_mark) spr_hide(s);
  tex_reload(&chrsel_ctx.win_tex, "CID_CHRSEL_WIN_JIN");
  spr_show(chrsel_ctx.win_spr, chrsel_ctx.win_tex, 0, 0, 0, 0, 1024, 576, 5);
  tex_reload(&w.com_tex, "CID_CHRSEL_STAT_COM");
  j.open = true;
  for (sprite_rec** p : jin_sprites(j)) spr_take(p);
  j.doll_tex = tex_load("CID_CHRSEL_JIN_DOLL");
  j.para_tex = tex_load("CID_CHRSEL_STAT_JIN_PARA");
  // The shared character list holds party sizes here: 2, 3 and 4. The same numbers go on the
  // buttons, so hov_num is a size and not an index.
  w.chr_count = 3;
  for (int i = 0; i < 3; ++i) w.chr[i] = 2 + i;
  spr_hide(w.panel);
  spr_tex_set(j.size_cur, j.para_tex, 0, 0, 0, 0, 16, 16, 22);
  spr_tex_set(w.ent_cur, j.para_tex, 0, 0, 0, 0, 16, 16, 22);
  spr_hide(w.ent_cur);
  // The character faces give way to the size buttons. The first three frame sprites are hidden
  // with the rest and then reused in the loop below.
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_hide(chrsel_ctx.face_spr[i]);
    spr_hide(chrsel_ctx.frame_spr[i]);
    spr_hide(chrsel_ctx.mark_spr[i]);
  }
  if (w.list_menu) hit_free(w.list_menu);
  w.list_menu = stat_menu(3, "TMC", 3, 1, false, false);
  for (int i = 0; i < 3; ++i) {
    const int32_t s = 2 + i, x = 130 + 178 * i;
    hit_add_item(w.list_menu, "TMC", s, x, 24, 178, 92);
    spr_show(chrsel_ctx.frame_spr[i], j.para_tex, x, 20, 0, 280 + 24 * i, 120, 22, 13);
    for (int m = 0; m < s; ++m) spr_show(j.size_doll[i][m], j.doll_tex, x + 40 * m, 36, 64 * m, 0, 40, 80, 12);
  }
  hit_menu_done(w.list_menu);
  stat_jin_size(4);
  stat_jin_draw();
}

void stat_jin_size(int32_t s) {
  stat_work& w = *stat_ptr;
  jin_rec& j = g_jin;
  // A smaller size or a shorter list uses fewer dolls, so leftovers of the previous size have to
  // go first.
  for (auto& r : j.cell_doll)
    for (sprite_rec* d : r) spr_hide(d);
  w.jin_num = s;
  spr_show(w.mark[0], j.para_tex, 130 + 178 * (s - 2), 24, 0, 128, 178, 92, 11);
  for (sprite_rec* c : w.cell) spr_hide(c);
  spr_hide(j.frame);
  party_set* ps = chrsel_party();
  // A zero word means that no formation is stored for this size. The defaults then go into all
  // four words, not just this one; size 3 reads form[2] and gets 9.
  if (form_word(s) && *form_word(s) == 0) {
    const int32_t defaults[4] = {1, 4, 9, 16};
    for (int k = 0; k < 4; ++k) ps->form[k] = defaults[k];
  }
  w.jin_now = form_word(s) ? *form_word(s) : 0;
  int32_t list[16];
  w.ent_count = offered(s, list);
  if (w.ent_menu) hit_free(w.ent_menu);
  const int n = w.ent_count;
  // Up to five formations stand in one row; the ten for a party of four need two rows of five.
  w.ent_menu = stat_menu(n, "SCI", n > 5 ? 5 : n, n > 5 ? 2 : 1, true, true);
  for (int i = 0; i < n; ++i) {
    // Cell 7 is column 2 of row 1: x 486, y 231.
    const int32_t f = list[i], x = 130 + 178 * (i % 5), y = 125 + 106 * (i / 5);
    w.ent_id[i] = f;
    w.ent_x[i] = x;
    w.ent_y[i] = y;
    hit_add_item(w.ent_menu, "SCI", f, x, y, 178, 106);
    for (int m = 0; m < s; ++m) {
      // Looks for the table entry that places member m. Unused entries are all zero and would pass
      // for member 0, so that member also needs a nonzero x or y. For formation 10, member 0 skips
      // the entry of member 1 and stops at e = 1, position 31, 13.
      int e = 0;
      while (e < 4 && !(jin_pos_tbl[f][e][2] == m && (m > 0 || jin_pos_tbl[f][e][0] || jin_pos_tbl[f][e][1]))) ++e;
      if (e < 4) {
        // The priority falls with the entry's place in the table, from 17 to 14, so the order of
        // entries settles how overlapping dolls are stacked.
        spr_show(j.cell_doll[i][m], j.doll_tex, x + jin_pos_tbl[f][e][0], y + jin_pos_tbl[f][e][1], 64 * m, 0, 40, 80,
                 17 - e);
      } else {
        // A formation with no entry for this member still shows the doll, near the corner of the
        // cell.
        spr_show(j.cell_doll[i][m], j.doll_tex, x + 4, y + 4, 64 * m, 0, 40, 80, 13);
      }
    }
  }
  hit_menu_done(w.ent_menu);
  tex_reload(&j.panel_tex, s == 2 ? "CID_CHRSEL_WIN_JIN_1" : s == 3 ? "CID_CHRSEL_WIN_JIN_2" : "CID_CHRSEL_WIN_JIN_3");
  spr_show(w.panel, j.panel_tex, 0, 0, 1024, 512, 1024, 512, 9);
  if (w.panel) w.panel->color[3] = 75;
  chrsel_para_set();
}

void stat_jin_draw() {
  stat_work& w = *stat_ptr;
  // One frame sprite serves all cells, so showing it at the new choice also removes it from the
  // old one. If the stored number is not among the cells, the frame stays as it was, which after
  // stat_jin_size is hidden.
  for (int i = 0; i < w.ent_count; ++i)
    if (w.ent_id[i] == w.jin_now) spr_show(g_jin.frame, g_jin.para_tex, w.ent_x[i], w.ent_y[i], 0, 128, 178, 106, 11);
  chrsel_para_set();
}

int32_t stat_jin_set(int32_t f) {
  stat_work& w = *stat_ptr;
  w.jin_now = f;
  // form_word gives null for a size outside 2 to 4; then only jin_now changes.
  if (int32_t* word = form_word(w.jin_num)) *word = f;
  return 1;
}

std::string stat_jin_text(int32_t f) {
  if (f < 0 || f >= 32) return {};
  std::string t = std::string(jin_name_tbl[f]) + "：" + jin_setu_tbl[f];
  const std::string desc = jin_setu_tbl[f];
  // The counts are bytes and fit two-byte characters: a three-character name and the colon take 8,
  // which leaves 80 of the 88 for the description. The second line therefore resumes at byte 80 of
  // it, after four wide spaces.
  if (t.size() > 88 && desc.size() > 80) t = t.substr(0, 88) + "　　　　" + desc.substr(80);
  return t;
}

void stat_jin_help(int32_t f) {
  stat_work& w = *stat_ptr;
  if (f < 0 || !w.text_layer) {
    spr_hide(w.text_spr);
    return;
  }
  const std::string t = stat_jin_text(f);
  w.text_layer->draw = nullptr;
  layer_text_set(w.text_layer, vg_font20w, 0, 0, 20, 20, 44, t.c_str());
  w.text_layer->redraw = 1;
  spr_show(w.text_spr, w.text_layer->target, 130, 352, 0, 0, 1024, 64, 9);
}

void stat_jin_main() {
  stat_work& w = *stat_ptr;
  jin_rec& j = g_jin;
  if (stat_cancel()) return;
  // Both decisions in this method use the hover left by the previous pass, since they are tested
  // before the matching stat_track.
  if (w.hov_num >= 0 && (input_trg & INPUT_DECIDE)) {
    sys_se_play(0);
    stat_jin_size(w.hov_num);
    stat_jin_draw();
    return;
  }
  if (stat_track(w.list_menu, j.size_cur, j.para_tex, w.hov_num, 0, 0, 0, 0) && w.hov_num >= 0 && j.size_cur) {
    const hit_data& b = w.list_menu->buttons[w.list_menu->selected];
    // Redraws the size cursor 8 higher and 8 taller than its button: for y 24 and height 92 it
    // covers 16 to 116.
    spr_show(j.size_cur, j.para_tex, b.x, b.y - 8, 0, 0, b.width, b.height + 8, 22);
  }
  if (w.hov_jin >= 0 && (input_trg & INPUT_DECIDE)) {
    stat_jin_set(w.hov_jin);
    sys_se_play(0);
    stat_jin_draw();
    return;
  }
  if (stat_track(w.ent_menu, w.ent_cur, j.para_tex, w.hov_jin, 0, 0, 0, 0)) {
    // Runs only when the hover has changed, so the shift by one pixel does not add up from pass to
    // pass.
    if (w.hov_jin >= 0 && w.ent_cur) {
      w.ent_cur->x -= 1;
      w.ent_cur->y -= 1;
    }
    stat_jin_help(w.hov_jin);
  }
}

void stat_jin_free() {
  jin_rec& j = g_jin;
  if (!j.open) return;
  for (sprite_rec** p : jin_sprites(j)) spr_drop(p);
  // The panel shows panel_tex, so it is hidden before that texture is dropped. stat_ptr may
  // already be null here.
  if (stat_ptr) spr_hide(stat_ptr->panel);
  for (tex_rec** t : {&j.doll_tex, &j.para_tex, &j.panel_tex}) tex_drop(t);
  j.open = false;
}
