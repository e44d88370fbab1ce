// The two strengthening tabs of the status screen: technique levels (tab 0)
// and parameter levels (tab 1), raised row by row with pending levels, priced
// against the character's points and written only after the confirm dialog.
#include <cstring>
#include <initializer_list>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sound.h"
#include "base/text_layout/text_layout.h"
#include "base/vg_font.h"
#include "frontend/chrsel.h"
#include "frontend/screen_parts.h"
#include "frontend/stat.h"
#include "techniques/btl_member.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/para_dat.h"

// Each sequence runs 0 browsing, 1 open the confirm dialog, 2 wait for its answer, 3 refresh after
// it closed, then 0 again. common_init resets only the sequence of the tab being entered.
int32_t stat_waza_seq = 0, stat_para_seq = 0;

namespace {

// Scratch record shared by pricing and drawing. priced_copy overwrites it on each call with a
// valid record, so callers read it right after that call and keep no pointer into it.
chr_rec g_copy;
// Entry ids in row order. 7 stands before 6 because para_slot maps 7 to slot 3 and 6 to slot 4, so
// the rows come out in record order, slots 0 to 6.
const int32_t kParaEntries[CHR_PARA_NUM] = {3, 4, 5, 7, 6, 8, 9};
// Indexed by entry id, not by row. Ids 0 to 2 are blank; they have no level slot in para_slot
// either.
const char* const kHelp[10] = {"", "", "", "点数", "ハイパイ", "テンパイ", "ツモアガリ", "リーチ１発", "最大ＳＰ", "チャージ力"};

int32_t hero_now() { return gameflag_i32(GF_HERO_CUR); }

// The record slot an entry id edits on each tab; -1 none.
int32_t waza_slot(int32_t id) { return id >= 10 && id <= 19 ? id - 10 : -1; }
// The range test comes before the lookup, so an id from the technique tab (10 and up) gives -1
// instead of reading past the table.
int32_t para_slot(int32_t id) {
  static const int8_t map[10] = {-1, -1, -1, 0, 1, 2, 4, 3, 5, 6};
  return id >= 0 && id < 10 ? map[id] : -1;
}

// A technique whose level class is 0 is never priced nor raised.
bool fixed_level(int32_t waza) { return para_waza_i32(waza, PWAZA_COST) == 0; }

// Turns an entry id into its row index in the ent_ arrays, or -1 when the id is not listed for the
// shown character.
int32_t find(int32_t id) {
  const stat_work& w = *stat_ptr;
  for (int i = 0; i < w.ent_count; ++i)
    if (w.ent_id[i] == id) return i;
  return -1;
}

// The shown character's record with every pending level applied.
const chr_rec* priced_copy(bool para) {
  const stat_work& w = *stat_ptr;
  const chr_rec* rec = chr_rec_get(w.chr_now);
  if (!rec) return nullptr;
  // The whole record is copied so that the same cost functions can price both versions. Levels
  // belonging to the other tab stay as stored and cancel out of the difference.
  std::memcpy(&g_copy, rec, sizeof g_copy);
  for (int i = 0; i < w.ent_count; ++i) {
    // Levels are written as absolute values, stored plus pending: a row at 3 with 2 pending puts 5
    // in the copy.
    const int32_t lv = w.ent_lv[i] + w.ent_add[i];
    if (para) {
      const int32_t p = para_slot(w.ent_id[i]);
      if (p >= 0) g_copy.para_lv[p] = lv;
    } else {
      const int32_t s = waza_slot(w.ent_id[i]);
      if (s >= 0) g_copy.waza_lv[s] = lv;
    }
  }
  // Returns the untouched record, so the caller can compare it with g_copy. After a null return
  // g_copy still holds whatever was there before.
  return rec;
}

// Prices the purchase as the difference between two total costs and leaves the result in the kai_
// fields, which stat_kai_open displays and commit spends. With totals of 300 and 450 and 200
// points, the cost is 150 and 50 remain, so it returns 1; with 100 points the remainder is -50 and
// it returns 0.
int32_t check(bool para) {
  stat_work& w = *stat_ptr;
  const chr_rec* rec = priced_copy(para);
  if (!rec) return 0;
  const int32_t before = para ? para_lv_cost(rec) : waza_lv_cost(rec);
  const int32_t after = para ? para_lv_cost(&g_copy) : waza_lv_cost(&g_copy);
  // No difference in price means there is nothing to confirm. The kai_ fields then keep their
  // earlier values, so they count only after a return of 1.
  if (after == before) return 0;
  w.kai_before = int32_t(rec->point);
  w.kai_cost = after - before;
  w.kai_after = w.kai_before - w.kai_cost;
  return w.kai_after >= 0 ? 1 : 0;
}

// Writes the pending levels and the remaining points into the real record. It takes the price from
// the last check, so the pending levels must not change in between; tab_main holds to this by
// returning before the row input while the dialog steps run.
void commit(bool para) {
  stat_work& w = *stat_ptr;
  chr_rec* rec = chr_rec_get(w.chr_now);
  if (!rec) return;
  for (int i = 0; i < w.ent_count; ++i) {
    const int32_t lv = w.ent_lv[i] + w.ent_add[i];
    if (para) {
      const int32_t p = para_slot(w.ent_id[i]);
      if (p < 0) continue;
      rec->para_lv[p] = lv;
    } else {
      // Every listed technique, so one without levels to buy is stored at
      // its entry's level 0 (its values are the same at every level).
      const int32_t s = waza_slot(w.ent_id[i]);
      if (s < 0) continue;
      rec->waza_lv[s] = lv;
    }
    // The bought levels become the new floor. Without clearing ent_add as well, the next pricing
    // would count the same levels a second time.
    w.ent_lv[i] = lv;
    w.ent_add[i] = 0;
  }
  // The dialog opens only after check returned 1, so kai_after is zero or more here and keeps its
  // value in the unsigned field.
  rec->point = uint32_t(w.kai_after);
}

// Moves one row by a single pending level; only the sign of d matters. Returns 1 when something
// changed, which tells tab_main to redraw and play the sound.
int32_t add(int32_t id, int32_t d) {
  stat_work& w = *stat_ptr;
  const int32_t i = find(id);
  if (i < 0) return 0;
  if (d > 0) {
    // The cap applies to stored and pending levels together: 3 stored and 2 pending with a maximum
    // of 5 refuses a sixth.
    if (w.ent_lv[i] + w.ent_add[i] >= w.ent_max[i]) return 0;
    ++w.ent_add[i];
    return 1;
  }
  // Only pending levels can be taken back, so a level already bought does not drop below its
  // stored value.
  if (w.ent_add[i] <= 0) return 0;
  --w.ent_add[i];
  return 1;
}

void buttons_show() {
  stat_work& w = *stat_ptr;
  // Both rectangles are inclusive, 511 to 670 being the 160 pixels of the picture. tab_main
  // repeats these numbers for its click test, so the two places have to change together.
  const bool ok = mouse_x >= 511 && mouse_x <= 670 && mouse_y >= 136 && mouse_y <= 167;
  const bool clr = mouse_x >= 276 && mouse_x <= 435 && mouse_y >= 136 && mouse_y <= 167;
  spr_show(w.button[0], w.ok_tex, 511, 136, 0, ok ? 32 : 0, 160, 32, 16);
  spr_show(w.button[1], w.ok_tex, 276, 136, 0, clr ? 96 : 64, 160, 32, 16);
}

void common_init(bool para) {
  stat_work& w = *stat_ptr;
  (para ? stat_para_seq : stat_waza_seq) = 0;
  for (sprite_rec* s : w.pato_mark) spr_hide(s);
  // Character codes start at 1 here; without a shown character the tab opens on the current hero.
  if (w.chr_now < 1) w.chr_now = hero_now();
  tex_reload(&chrsel_ctx.win_tex, "CID_CHRSEL_WIN_STAT_WAZA");
  spr_show(chrsel_ctx.win_spr, chrsel_ctx.win_tex, 0, 0, 0, 0, 1280, 720, 5);
  tex_reload(&w.com_tex, "CID_CHRSEL_STAT_COM");
  tex_reload(&w.ex_tex, "CID_CHRSEL_STAT_COM_WAZA_EX");
  w.chr_count = stat_chr_list(w.chr);
  // A zero ends the character list, so ent chr needs room for one more element than the count.
  w.chr[w.chr_count] = 0;
  // The parameter tab has the same rows for each character, so they are listed once here. The
  // technique rows depend on the character and are filled in by stat_waza_chr.
  if (para) {
    w.ent_count = CHR_PARA_NUM;
    for (int i = 0; i < CHR_PARA_NUM; ++i) w.ent_id[i] = kParaEntries[i];
  }
  // Both tabs share these arrays, so the levels and caps of the tab shown before must go before
  // new rows are listed.
  std::memset(w.ent_waza, 0, sizeof w.ent_waza);
  std::memset(w.ent_lv, 0, sizeof w.ent_lv);
  std::memset(w.ent_add, 0, sizeof w.ent_add);
  std::memset(w.ent_max, 0, sizeof w.ent_max);
  spr_show(w.panel, w.ex_tex, 759, 129, 0, 0, 120, 380, para ? 14 : 16);
  spr_tex_set(w.ent_cur, w.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.ent_cur);
  stat_face_list();
}

// The entry menu and row labels for the entries listed so far.
void rows_build(const char* group) {
  stat_work& w = *stat_ptr;
  for (sprite_rec* s : w.cell) spr_hide(s);
  // The row count can differ between characters, so the old menu is released before its pointer is
  // replaced.
  if (w.ent_menu) hit_free(w.ent_menu);
  w.ent_menu = stat_menu(w.ent_count, group, 1, w.ent_count, false, false);
  for (int i = 0; i < w.ent_count; ++i) {
    const int32_t id = w.ent_id[i];
    w.ent_x[i] = 196;
    // Rows are 20 pixels apart, row 3 standing at 176 + 60 = 236. draw takes its positions from
    // ent_x and ent_y, so it has to run after this.
    w.ent_y[i] = 176 + 20 * i;
    hit_add_item(w.ent_menu, group, id, 196, w.ent_y[i], 556, 20);
    if (id < 10) {
      spr_show(w.cell[i], w.com_tex, 196, w.ent_y[i], 0, 20 * id, 116, 19, 16);
    } else {
      const int32_t t = w.ent_waza[i];
      // The name sheet holds 52 names per column, with columns 256 wide. Technique 60 lies in
      // column 1, row 8, so its picture starts at x 256, y 19 * 8 + 2 = 154.
      spr_show(w.cell[i], w.waza_name_tex, 198, w.ent_y[i], 256 * (t / 52), 19 * (t % 52) + 2, 200, 19, 16);
    }
  }
  hit_menu_done(w.ent_menu);
  spr_show(w.button[0], w.ok_tex, 511, 136, 0, 0, 160, 32, 16);
  spr_show(w.button[1], w.ok_tex, 276, 136, 0, 64, 160, 32, 16);
}

// Rows, pips and totals of either tab.
void draw(bool para) {
  stat_work& w = *stat_ptr;
  const chr_rec* rec = priced_copy(para);
  // Hidden before the null test and before drawing, so neither a missing record nor a shorter list
  // leaves old rows on the screen.
  stat_hide_rows();
  if (!rec) return;
  // Runs on the copy, so g_copy.base can be shown beside rec->base as the value after the purchase
  // while the real record stays as it was.
  if (para) chr_para_calc(&g_copy);
  int r = 0;
  for (int i = 0; i < w.ent_count && r < kStatRows; ++i) {
    const int32_t id = w.ent_id[i];
    // These ids have no parameter slot, and the test keeps -1 from being used as an index below. r
    // counts drawn rows apart from i, so skipped entries leave no gap in the row sprites.
    if (id <= 2) continue;
    const int32_t x = w.ent_x[i], y = w.ent_y[i];
    sprite_rec** fig = w.row_fig[r];
    int32_t b;
    if (!para) {
      const int32_t a = x + 316, t = w.ent_waza[i];
      const uint8_t* v = para_waza_var(t, w.ent_lv[i] + w.ent_add[i]);
      // The product is formed in 64 bits because two 32-bit factors can overflow before the
      // division. Factors 250 and 120 give 300; a missing variant gives 0.
      const int32_t sp = v ? int32_t(int64_t(para_le32(v + PVAR_SP_A)) * para_le32(v + PVAR_SP_B) / 100) : 0;
      stat_figure(fig, 7, sp, a, y, 16);
      spr_show(w.row_lbl[r][0], w.waza_lv_tex, a - 60, y, 0, 200, 32, 20, 16);
      spr_show(w.row_lbl[r][1], w.waza_lv_tex, a - 96, y, 0, 20 * para_waza_i32(t, PWAZA_CLV), 32, 20, 16);
      b = a;
    } else {
      const int32_t a = x + 100, p = para_slot(id);
      const bool pts = p == 0;
      // Slot 0 is drawn 12 pixels further left than the others, because a 24 pixel sign follows
      // its figures from the same x.
      stat_figure(fig, 7, rec->base[p], pts ? a + 72 : a + 84, y, 16);
      stat_figure(fig + 7, 7, g_copy.base[p], pts ? a + 196 : a + 208, y, 16);
      spr_show(w.row_lbl[r][0], w.para_tex, a + 104, y + 2, 0, 24, 12, 20, 16);
      if (pts) {
        spr_show(w.row_lbl[r][1], w.kaz_tex, a + 72, y, 0, 240, 24, 24, 16);
        spr_show(w.row_lbl[r][2], w.kaz_tex, a + 196, y, 0, 240, 24, 24, 16);
      } else {
        spr_hide(w.row_lbl[r][1]);
        spr_hide(w.row_lbl[r][2]);
      }
      b = a + 216;
    }
    if (!para) spr_hide(w.row_lbl[r][2]);
    const int32_t px = b + 52, cap = w.ent_max[i];
    for (int k = 0; k < cap && k < 10; ++k) {
      // Picks the pip picture: 32 for a stored level, 64 for a pending one, 0 for a free one. With
      // 2 stored, 1 pending and a cap of 5, the row reads 32, 32, 64, 0, 0.
      const int32_t sx = k < w.ent_lv[i] ? 32 : k < w.ent_lv[i] + w.ent_add[i] ? 64 : 0;
      spr_show(w.row_pip[r][k], w.para_tex, px + 16 * k, y, sx, 0, 32, 16, 16);
    }
    if (cap > 0) {
      spr_show(w.row_bar[r][0], w.waku_tex, px, y, 0, 0, 16 * cap + 14, 4, 16);
      spr_show(w.row_bar[r][1], w.waku_tex, px, y + 14, 0, 14, 16 * cap, 4, 16);
    }
    spr_show(w.row_lbl[r][3], w.para_tex, b + 8, y, 0, 48, 36, 20, 16);
    ++r;
  }
  const int32_t points = int32_t(rec->point);
  // The same difference that check computes, but shown even when the points do not cover it, so
  // left may be negative.
  const int32_t cost = (para ? para_lv_cost(&g_copy) - para_lv_cost(rec) : waza_lv_cost(&g_copy) - waza_lv_cost(rec));
  const int32_t left = points - cost;
  stat_figure(w.total_fig[0], 10, points, 855, 172, 16);
  stat_figure(w.total_fig[1], 10, cost, 855, 236, 16);
  stat_figure(w.total_fig[2], 10, left, 855, 300, 16);
  if (left < 0) {
    // lead ends as the highest visible digit index, which places the minus sign. With digits 0 and
    // 1 visible it is 1, and the sign stands at 855 - 36 = 819. Sprite 10 of the row is kept for
    // that sign.
    int lead = 0;
    for (int k = 0; k < 10; ++k) {
      sprite_rec* s = w.total_fig[2][k];
      if (!s || !s->visible) continue;
      s->color[1] = s->color[2] = 0;
      lead = k;
    }
    sprite_rec* minus = w.total_fig[2][10];
    spr_show(minus, w.kaz_tex, 855 - 12 * (lead + 2), 300, 0, 288, 12, 20, 16);
    if (minus) minus->color[1] = minus->color[2] = 0;
  }
}

// The frame of either tab.
void tab_main(bool para) {
  stat_work& w = *stat_ptr;
  int32_t& seq = para ? stat_para_seq : stat_waza_seq;
  auto redraw = [&] { para ? stat_para_draw() : stat_waza_draw(); };
  switch (seq) {
    // The dialog opens in this call and is first asked for input in the next one, when step 2
    // runs.
    case 1:
      seq = 2;
      stat_kai_open();
      return;
    case 2: {
      const int32_t r = stat_kai_main();
      if (r == 0) return;
      stat_kai_close();
      // Both answers lead to step 3. After a refusal nothing was written and ent_add is untouched,
      // so the player finds the pending levels still set.
      seq = 3;
      if (r == 1) para ? stat_para_commit() : stat_waza_commit();
      return;
    }
    case 3:
      seq = 0;
      // commit changes only levels and points, so the character and then the hero's party are
      // recalculated before the rows and the info panel are drawn again.
      chr_para_set(w.chr_now);
      party_para_set(hero_now());
      redraw();
      if (para) stat_chr_info();
      chrsel_para_set();
      return;
    default:
      break;
  }
  if (stat_cancel()) return;
  // hov_chr still holds the face found by an earlier stat_track call, since tracking comes further
  // down. Choosing a face discards pending levels, even when it is the character already shown.
  if (w.hov_chr >= 0 && (input_trg & INPUT_DECIDE)) {
    sys_se_play(0);
    const int32_t c = w.hov_chr;
    para ? stat_para_chr(c) : stat_waza_chr(c);
    redraw();
    return;
  }
  if (stat_track(w.list_menu, w.list_cur, chrsel_ctx.sel_tex, w.hov_chr, 0, 32, 0, 0)) stat_chr_info();
  if (w.hov_ent >= 0) {
    const int32_t id = w.hov_ent, d = stat_pm_hit();
    const bool can = para ? (id >= 3 && id <= 9) : (id >= 10 && id <= 19);
    // Tests the repeating input, so holding the button keeps stepping the level, while the other
    // choices here react to a fresh press.
    if ((input_rep & INPUT_DECIDE) && d != 0 && can) {
      if ((para ? stat_para_add(id, d) : stat_waza_add(id, d)) == 1) {
        sys_se_play(4);
        redraw();
        // The technique text depends on the pending level, so it is renewed after each step; the
        // parameter texts are fixed.
        if (!para) stat_waza_help(w.hov_ent);
      }
      return;
    }
    // A press on a row outside the plus and minus columns ends here and does not reach the button
    // tests below.
    if (input_trg & INPUT_DECIDE) return;
  }
  if (stat_track(w.ent_menu, w.ent_cur, w.sel_tex, w.hov_ent, 0, 0, 0, 0)) {
    if (!para) stat_waza_help(w.hov_ent);
    else if (w.hov_ent >= 0) stat_help_line(kHelp[w.hov_ent]);
    else spr_hide(w.text_spr);
  }
  buttons_show();
  if (!(input_trg & INPUT_DECIDE)) return;
  if (mouse_x >= 511 && mouse_x <= 670 && mouse_y >= 136 && mouse_y <= 167) {
    if ((para ? stat_para_chk() : stat_waza_chk()) == 1) {
      seq = 1;
      sys_se_play(0);
    } else {
      sys_se_play(2);
    }
  } else if (mouse_x >= 276 && mouse_x <= 435 && mouse_y >= 136 && mouse_y <= 167) {
    // Clearing drops only the pending levels; the stored ones in ent_lv stay.
    for (int i = 0; i < w.ent_count; ++i) w.ent_add[i] = 0;
    redraw();
    if (!para) stat_waza_help(w.hov_ent);
    sys_se_play(0);
  }
}

}  // namespace

// Tests x alone: 521 to 536 is minus, 537 to 552 is plus, and elsewhere gives 0. The caller must
// already know the row from hov_ent.
int32_t stat_pm_hit() {
  if (mouse_x < 521) return 0;
  if (mouse_x <= 536) return -1;
  if (mouse_x <= 552) return 1;
  return 0;
}

void stat_waza_init() {
  common_init(false);
  stat_waza_chr(stat_ptr->chr_now);
  stat_waza_draw();
}

void stat_para_init() {
  common_init(true);
  // Rows are built once, since only their levels change with the character. This needs the entry
  // ids that common_init listed.
  rows_build("SCOM");
  stat_para_chr(stat_ptr->chr_now);
  stat_para_draw();
}

void stat_waza_chr(int32_t c) {
  stat_work& w = *stat_ptr;
  w.chr_now = c;
  stat_face_marks();
  w.ent_count = 0;
  std::memset(w.ent_add, 0, sizeof w.ent_add);
  const chr_rec* rec = chr_rec_get(c);
  // Stops at the record's own count, at either array limit or at the first zero id, whichever
  // comes first. A missing record lists no rows.
  for (int i = 0; rec && i < rec->waza_num && i < CHR_WAZA_MAX && i < kStatEntries; ++i) {
    const int32_t t = rec->waza_id[i];
    if (t == 0) break;
    w.ent_id[i] = 10 + i;
    w.ent_waza[i] = t;
    const bool fixed = fixed_level(t);
    // A fixed technique gets level 0 and maximum 0, so add refuses it at once because 0 >= 0.
    w.ent_lv[i] = fixed ? 0 : rec->waza_lv[i];
    w.ent_max[i] = fixed ? 0 : rec->para_lv_cap;
    w.ent_count = i + 1;
  }
  rows_build("SCX");
  stat_chr_info();
}

void stat_para_chr(int32_t c) {
  stat_work& w = *stat_ptr;
  w.chr_now = c;
  stat_face_marks();
  const chr_rec* rec = chr_rec_get(c);
  for (int i = 0; i < w.ent_count; ++i) {
    w.ent_add[i] = 0;
    const int32_t p = para_slot(w.ent_id[i]);
    // Rows stay listed when there is no record; they get level 0 and maximum 0 and so cannot be
    // raised.
    w.ent_lv[i] = rec && p >= 0 ? rec->para_lv[p] : 0;
    w.ent_max[i] = rec ? rec->para_lv_cap : 0;
  }
  stat_chr_info();
}

void stat_waza_draw() { draw(false); }
void stat_para_draw() { draw(true); }
int32_t stat_waza_add(int32_t id, int32_t d) { return add(id, d); }
int32_t stat_para_add(int32_t id, int32_t d) { return add(id, d); }
int32_t stat_waza_chk() { return check(false); }
int32_t stat_para_chk() { return check(true); }
void stat_waza_commit() { commit(false); }
void stat_para_commit() { commit(true); }
void stat_waza_main() { tab_main(false); }
void stat_para_main() { tab_main(true); }

void stat_waza_help(int32_t id) {
  stat_work& w = *stat_ptr;
  if (id < 0) {
    spr_hide(w.text_spr);
    return;
  }
  if (id < 10) {
    stat_help_line(kHelp[id]);
    return;
  }
  const int32_t i = find(id);
  if (i < 0) return;
  // Describes the technique at its pending level, so the player reads the effect before paying for
  // it.
  stat_help_line(text_relaid(para_waza_desc(w.ent_waza[i], w.ent_lv[i] + w.ent_add[i]), kStatHelp).c_str());
}

void stat_kai_open() {
  stat_work& w = *stat_ptr;
  // Closing first releases what an earlier dialog still holds before the pointers are filled
  // again. The figures below come from the last successful check.
  stat_kai_close();
  w.kai_tex = tex_load("CID_CHRSEL_KAI_BG");
  for (sprite_rec** p : {&w.kai_panel, &w.kai_btn, &w.kai_cur}) spr_take(p);
  for (auto& r : w.kai_fig)
    for (sprite_rec*& s : r) spr_take(&s);
  spr_show(w.kai_panel, w.kai_tex, 312, 160, 0, 0, 400, 100, 34);
  spr_show(w.kai_btn, w.kai_tex, 356, 196, 416, 0, 88, 48, 36);
  spr_show(w.kai_cur, w.kai_tex, 312, 160, 416, 48, 88, 24, 35);
  spr_hide(w.kai_cur);
  w.kai_menu = stat_menu(2, "KHIT", 1, 2, false, false);
  for (int i = 0; i < 2; ++i) hit_add_item(w.kai_menu, "KHIT", i, 356, 196 + 24 * i, 88, 24);
  hit_menu_done(w.kai_menu);
  // With no choice under the cursor yet, stat_kai_main ignores the decide input until tracking has
  // found one.
  w.kai_hov = -1;
  stat_figure(w.kai_fig[0], 10, w.kai_before, 672, 192, 36);
  stat_figure(w.kai_fig[1], 10, w.kai_cost, 672, 212, 36);
  stat_figure(w.kai_fig[2], 10, w.kai_after, 672, 232, 36);
}

// Returns 0 while the dialog stays open, 1 for the first choice, and -1 for the second choice or
// cancel. It closes the dialog itself before either final answer.
int32_t stat_kai_main() {
  stat_work& w = *stat_ptr;
  if (w.kai_hov >= 0 && (input_trg & INPUT_DECIDE)) {
    sys_se_play(0);
    const int32_t r = w.kai_hov == 0 ? 1 : -1;
    stat_kai_close();
    return r;
  }
  if (input_trg & INPUT_CANCEL) {
    stat_kai_close();
    return -1;
  }
  stat_track(w.kai_menu, w.kai_cur, w.kai_tex, w.kai_hov, 416, 48, 88, 24, true);
  return 0;
}

void stat_kai_close() {
  if (!stat_ptr) return;
  stat_work& w = *stat_ptr;
  if (w.kai_menu) hit_free(w.kai_menu);
  // Cleared so that a repeated close does not free the menu twice; tab_main calls close again
  // after stat_kai_main has already done so.
  w.kai_menu = nullptr;
  tex_drop(&w.kai_tex);
  for (sprite_rec** p : {&w.kai_panel, &w.kai_btn, &w.kai_cur}) spr_drop(p);
  for (auto& r : w.kai_fig)
    for (sprite_rec*& s : r) spr_drop(&s);
}
