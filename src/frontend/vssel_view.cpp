// The detail panel of the face lists: the hovered character's stand
// picture, one cell per technique, and either an opponent's match values at
// the current difficulty or a hero's or partner's parameters.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/gameflag.h"
#include "base/layer.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/screen_parts.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/para_dat.h"
#include "techniques/progress.h"

namespace {

// Digits of v right-aligned: the k-th from the right at right - step (k + 1).
void digits_right(sprite_rec* const* spr, int count, tex_rec* t, uint32_t v, int32_t right, int32_t y, int32_t w,
                  int32_t h, int32_t pri) {
  // The loop body runs before the test, so 0 still shows one digit. With right 1034 and w 20, the
  // value 250 puts 0 at 1014, 5 at 994 and 2 at 974; leftover sprites are hidden.
  int k = 0;
  do {
    spr_show(spr[k], t, right - w * (k + 1), y, 0, 24 * int32_t(v % 10), w, h, pri);
    v /= 10;
    ++k;
  } while (v > 0 && k < count);
  for (; k < count; ++k) spr_hide(spr[k]);
}

void shadow_set(sprite_rec* s, tex_rec* t) {
  spr_show(s, t, -20, 0, 0, 0, t ? t->width : 0, t ? t->height : 0, 2);
  if (s) s->color[0] = s->color[1] = s->color[2] = 0, s->color[3] = 0xC0;
}

// Where cell i of T stands in the opponent lists.
void cell_place(int i, int T, int32_t* x, int32_t* y) {
  // Cells fill the left column, then the right, then the middle from the bottom row. The right
  // column stops after five cells and cell 17 has none beneath it, because the value panel starts
  // at x 856, y 460. From 15 cells on, the middle columns are spaced 213 apart instead of 214.
  // Cell 12 of 13 stands at (214, 460).
  const bool wide = T >= 15;
  if (i < 6) *x = 0, *y = 92 * i;
  else if (i < 11) *x = 1066, *y = 92 * (i - 6);
  else if (i < 13) *x = wide ? 213 : 214, *y = 368 + 92 * (i - 11);
  else if (i < 15) *x = wide ? 426 : 428, *y = 368 + 92 * (i - 13);
  else if (i < 17) *x = wide ? 639 : 642, *y = 368 + 92 * (i - 15);
  else if (i < 18) *x = wide ? 852 : 856, *y = 368;
  else if (i < 19) *x = wide ? 213 : 214, *y = 0;
  else *x = wide ? 852 : 856, *y = 92 * (i - 19);
}

void match_values(vssel_rec& w, int32_t c, int32_t d) {
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  party_set* ps = chrsel_party();
  // True while the hero has no win over this opponent at this difficulty; the special list also
  // asks that the partner pass same_chr_chk. It shows the extra sign and doubles the bonus below,
  // 300 becoming 600.
  bool first = same_chr_chk(hero, c) == 1 && win_count(hero, c, d) == 0;
  if (vssel_kind == 1 && ps) first = first && same_chr_chk(ps->pato[0], c) == 1;
  spr_show(w.panel_bg, w.para_bg_tex, 856, 460, 0, 0, 424, 90, 8);
  // Names from 40 up sit in a second column of the picture, so 43 is read from (512, 72).
  if (c >= 40) spr_show(w.panel_name, w.para_name_tex, 858, 465, 512, 24 * (c - 40), 400, 24, 10);
  else spr_show(w.panel_name, w.para_name_tex, 858, 465, 0, 24 * c, 400, 24, 10);
  if (first) spr_show(w.first_win, w.rank_name_tex, 1228, 495, 0, 106, 40, 16, 10);
  spr_show(w.label_spr[0], w.para_tuyosa_tex, 860, 494, 0, 0, 70, 22, 9);
  const int32_t strength = para_chr_strength(c, d);
  for (int k = 0; k < 20; ++k) {
    if (k < strength) spr_show(w.strength_spr[k], w.para_tuyosa_tex, 926 + 14 * k, 494, 74, 0, 20, 24, 9);
    else spr_hide(w.strength_spr[k]);
  }
  spr_show(w.label_spr[1], w.para_ten_tex, 860, 526, 0, 264, 108, 22, 9);
  // The last point sprite is a fixed sign to the right of the number, which is why the digits
  // below use just the nine before it.
  spr_show(w.point_spr[9], w.para_ten_tex, 1034, 526, 0, 240, 20, 22, 9);
  const int32_t ten = para_chr_ten(c, d);
  // A negative value becomes 0 first, since as an unsigned number it would print as a huge one.
  digits_right(w.point_spr, 9, w.para_ten_tex, uint32_t(ten < 0 ? 0 : ten), 1034, 526, 20, 22, 9);
  spr_show(w.label_spr[2], w.para_ten_tex, 1070, 526, 0, 312, 108, 22, 9);
  int32_t second = para_chr_bonus(c, d);
  if (first) second *= 2;
  digits_right(w.second_spr, 10, w.para_ten_tex, uint32_t(second < 0 ? 0 : second), 1262, 526, 20, 22, 9);
}

// Draws a label and a right-aligned number in digits 12 wide: 120 with right 1076 puts 0 at 1064,
// 2 at 1052 and 1 at 1040. Negative values show as 0.
void para_row(vssel_rec& w, int row, int32_t x, int32_t y, int32_t label_y, int32_t value, int32_t right) {
  spr_show(w.para_label[row], w.stat_com_tex, x, y, 0, label_y, 116, 19, 16);
  int k = 0;
  uint32_t v = uint32_t(value < 0 ? 0 : value);
  do {
    spr_show(w.para_digit[row][k], w.stat_kaz_tex, right - 12 * (k + 1), y, 0, 24 * int32_t(v % 10), 12, 20, 16);
    v /= 10;
    ++k;
  } while (v > 0 && k < 6);
  for (; k < 7; ++k) spr_hide(w.para_digit[row][k]);
}

}  // namespace

// Rebuilds the panel from w.hovered. All of its sprites are hidden first, so a character with
// fewer cells or items leaves nothing of the last one behind, and -1 leaves the panel empty.
void vssel_view() {
  if (!vssel_work) return;
  vssel_rec& w = *vssel_work;
  chrsel_work& x = chrsel_ctx;
  chrsel_unstand();
  for (auto& cell : w.cell_spr)
    for (sprite_rec* s : cell) spr_hide(s);
  for (sprite_rec* s : {w.panel_bg, w.panel_name, w.first_win}) spr_hide(s);
  for (sprite_rec* s : w.point_spr) spr_hide(s);
  for (sprite_rec* s : w.strength_spr) spr_hide(s);
  for (sprite_rec* s : w.second_spr) spr_hide(s);
  for (sprite_rec* s : w.label_spr) spr_hide(s);
  for (sprite_rec* s : w.item_spr) spr_hide(s);
  for (sprite_rec* s : w.para_label) spr_hide(s);
  for (auto& row : w.para_digit)
    for (sprite_rec* s : row) spr_hide(s);
  const int32_t c = w.hovered;
  if (c == -1) return;
  const int32_t d = gameflag_difficulty();
  int32_t members[4], n = 0;
  // An ordinary character stands for itself, while a special entry is replaced by its members from
  // the table, zeros skipped. An entry from 40 up outside that range yields no members and so no
  // technique cells.
  if (c < 40) {
    members[n++] = c;
  } else if (c >= SP_ENTRY_FIRST && c <= SP_ENTRY_LAST) {
    for (int32_t m : sp_member_tbl[c - SP_ENTRY_FIRST])
      if (m > 0) members[n++] = m;
  }
  char label[48];
  if (c >= 40) {
    std::snprintf(label, sizeof label, "CID_CHR_STAND_SP%02d", int(c - 39));
    chrsel_stand(0, label, 4);
    // The shadow uses stand_tex[0], so it has to follow the chrsel_stand call for slot 0.
    shadow_set(x.stand_spr[1], x.stand_tex[0]);
  }
  int32_t ids[kWazaCells + 16];
  int T = 0;
  for (int i = 0; i < n; ++i) {
    const int32_t m = members[i];
    if (c < 40) {
      std::snprintf(label, sizeof label, "CID_CHR_STAND_%s", chr_code_of(m));
      chrsel_stand(0, label, 4);
      shadow_set(x.stand_spr[1], x.stand_tex[0]);
    }
    int32_t list[32];
    int got = 0;
    // Opponents show the set chr_waza_def gives for the difficulty; heroes and partners show what
    // their own record holds, or nothing without one.
    if (vssel_kind <= 1) {
      got = chr_waza_def(m, list, d);
    } else if (const chr_rec* r = chr_rec_get(m)) {
      got = r->waza_num < CHR_WAZA_MAX ? r->waza_num : CHR_WAZA_MAX;
      for (int k = 0; k < got; ++k) list[k] = r->waza_id[k];
    }
    // Techniques of several members run on in one list, and those past kWazaCells are dropped.
    for (int k = 0; k < got && T < kWazaCells; ++k) ids[T++] = list[k];
  }
  for (int i = 0; i < T; ++i) {
    // Heroes and partners use two columns: cell 7 stands at (214, 92).
    int32_t cx = i < 6 ? 0 : 214, cy = 92 * (i < 6 ? i : i - 6);
    if (vssel_kind <= 1) cell_place(i, T, &cx, &cy);
    vssel_waza_row(i, cx, cy, ids[i]);
  }
  if (vssel_kind >= 2) vssel_para();
  else match_values(w, c, d);
}

void vssel_waza_row(int32_t i, int32_t x, int32_t y, int32_t id) {
  if (!vssel_work || i < 0 || i >= kWazaCells) return;
  vssel_rec& w = *vssel_work;
  waza_cell_set(w.cell_spr[i], w.cell_layer[i], w.cell_tex, chrsel_ctx.waza_name_tex, x, y, id);
}

void vssel_para() {
  if (!vssel_work) return;
  vssel_rec& w = *vssel_work;
  const int32_t c = w.hovered;
  const chr_rec* r = chr_rec_get(c);
  if (!r) return;
  spr_show(w.panel_bg, w.view_info_bg_tex, 916, 368, 0, 0, 360, 180, 8);
  spr_show(w.panel_name, w.para_name_tex, 918, 373, 0, 24 * c, 400, 24, 10);
  // Rows of the label picture in the order of r->value; the fourth and fifth values have their
  // labels swapped in the picture, hence 7 before 6.
  static constexpr int32_t kLabel[7] = {3, 4, 5, 7, 6, 8, 9};
  for (int k = 0; k < 7; ++k) {
    int32_t v = r->value[k];
    if (vssel_kind == 3) {
      // A partner is shown at 80 percent, with the first value also cut down to full hundreds:
      // 25700 gives 20560 and shows 20500.
      v = v * 80 / 100;
      if (k == 0) v -= v % 100;
    }
    para_row(w, k, 932, 404 + 19 * k, 20 * kLabel[k], v, 1076);
  }
  spr_show(w.label_spr[3], w.stat_kaz_tex, 1076, 404, 0, 240, 20, 20, 16);
  const int32_t right[3] = {win_total(c), para_lv_max(c), clv_max_get(c)};
  for (int k = 0; k < 3; ++k) para_row(w, 7 + k, 1116, 404 + 20 * k, 360 + 20 * k, right[k], 1258);
  for (int j = 0; j < r->item_num && j < CHR_WEAR_MAX; ++j)
    spr_show(w.item_spr[j], w.item_name_tex, 1120, 464 + 23 * j, 0, 25 * r->item_id[j], 136, 25, 9);
}
