// Pictures of the match screen and the table information: sticks, honba,
// round wind, tiles left and the dora columns, placed again on each redraw.
#include "presentation/ma_pic.h"

#include <cstring>

#include "base/sprite.h"
#include "base/tex.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_seat.h"
#include "match/seat_lookup.h"
#include "rules/rk3_sys.h"

// Builds, places and frees the fixed sprites of the match screen. ma_sprite_make creates hidden
// sprites in ma_fixed, loads the pictures for the current table layout and raises ma_scr_ready;
// ma_sprite_free undoes this. On a redraw ba_disp gives the table sprites their places and source
// cells from ba_layout and goes on to dora_disp once dora_disp_sw is set. The layout follows the
// mode in the rules, so the mode must be set before the pictures are loaded. A missing sprite is
// skipped, and a sprite whose picture is missing is hidden.
int32_t ma_scr_ready;
int32_t dora_disp_sw;
int32_t nokori_disp_sw;
ma_fixed_spr ma_fixed;

// By table layout: two seats, four seats; null leaves the entry empty.
const char* const ma_img_label[2][MA_IMG_NUM] = {
    {"CID_MA_BG_SITA", nullptr, "CID_MA_BG_UE_A", "CID_MA_BG_UE_B", "CID_MA_PAI_FULL", nullptr, "CID_MA_BA_BG",
     "CID_MA_BOW", "CID_MA_NOKORI_BG_VS", "CID_MA_NOKORI_NAME", "CID_MA_NOKORI_KAZ", "CID_MA_OYAKO", "CID_MA_MUKI",
     "CID_MA_RITI", "CID_MA_TEN", "CID_MA_VS_BG_P1", "CID_MA_VS_BG_P2", nullptr, nullptr, nullptr,
     "CID_MA_CHR_NAME", "CID_MA_CHR_NAME_VS", "CID_MA_NAKI_SEL", "CID_MA_RITI_YAZI", "CID_MA_PUSH",
     "CID_MA_LV_KAZ", "CID_MA_STAT_NAME", "CID_MA_GAGE", "CID_MA_TALK_INFO", "CID_MA_MARK_PAI", "CID_MA_DAME_PAI",
     "CID_MA_MAHI", "CID_MA_SUB_ICON", nullptr, nullptr, "CID_MA_POP_KAZ", "CID_MA_POP_ICON", "CID_MA_POP_ICON_B",
     nullptr, "CID_MA_POP_MARK", nullptr, "CID_MA_POP_ICON_HIT", "CID_MA_POP_MARK_HIT", nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, "CID_MA_AUTO_TUMO", "CID_MA_KINSI", nullptr},
    {nullptr, "CID_MA_BG_V4_NAKA", nullptr, "CID_MA_BG_V4_UE", "CID_MA_PAI_FULL", nullptr, "CID_MA_BA_BG_P4",
     "CID_MA_BOW", "CID_MA_NOKORI_BG", "CID_MA_NOKORI_NAME", "CID_MA_NOKORI_KAZ", "CID_MA_OYAKO", "CID_MA_MUKI",
     "CID_MA_RITI", "CID_MA_TEN", "CID_MA_V4_BG_P1", "CID_MA_V4_BG_P2", "CID_MA_V4_BG_P3", "CID_MA_V4_BG_P4",
     "CID_MA_V4_BG_UE", "CID_MA_CHR_NAME", "CID_MA_CHR_NAME_VS", "CID_MA_NAKI_SEL_V4", "CID_MA_RITI_YAZI",
     "CID_MA_PUSH", nullptr, nullptr, nullptr, "CID_MA_TALK_V4_INFO", "CID_MA_MARK_PAI", "CID_MA_DAME_PAI",
     "CID_MA_MAHI", "CID_MA_SUB_ICON", nullptr, nullptr, "CID_MA_POP_KAZ", "CID_MA_POP_ICON", "CID_MA_POP_ICON_B",
     nullptr, "CID_MA_POP_MARK", nullptr, "CID_MA_POP_ICON_HIT", "CID_MA_POP_MARK_HIT", nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, "CID_MA_AUTO_TUMO", nullptr, nullptr},
};

#define BA_DIGIT(x, y) {x, y, 0, 0, 8, 16, 8, 0, 29}
#define BA_NOKORI(x, y) {x, y, 0, 0, 10, 16, 0, 16, 27}
// The second index is also the index into ma_fixed.ba, so a moved row needs its numbers in ba_disp
// changed too. Row 0 has no cell size because dora_disp_one takes only the origin and priority of
// the columns from it. Row 10 is blank and gets no sprite. Numbers use two rows, units then tens,
// with the tens to the left, as in x 96 and 88.
const int32_t ba_layout[2][LAYOUT_ENTRIES][LY_FIELDS] = {
    {{1144, 30, 0, 0, 0, 0, 0, 0, 21}, {48, 672, 0, 16, 32, 8, 0, 0, 29}, {80, 672, 80, 0, 8, 8, 0, 0, 29},
     BA_DIGIT(96, 664), BA_DIGIT(88, 664), {48, 688, 0, 24, 32, 8, 0, 0, 29}, {80, 688, 80, 0, 8, 8, 0, 0, 29},
     BA_DIGIT(96, 680), BA_DIGIT(88, 680), {16, 592, 0, 0, 64, 64, 64, 0, 24}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
     {80, 596, 0, 0, 56, 56, 0, 0, 26}, {96, 602, 0, 0, 48, 48, 0, 0, 27}, BA_NOKORI(112, 620), BA_NOKORI(96, 620)},
    {{520, 280, 0, 0, 0, 0, 0, 0, 21}, {684, 346, 0, 16, 32, 8, 0, 0, 29}, {716, 346, 80, 0, 8, 8, 0, 0, 29},
     BA_DIGIT(732, 338), BA_DIGIT(724, 338), {684, 362, 0, 24, 32, 8, 0, 0, 29}, {716, 362, 80, 0, 8, 8, 0, 0, 29},
     BA_DIGIT(732, 354), BA_DIGIT(724, 354), {520, 374, 0, 0, 64, 64, 64, 0, 24}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
     {680, 280, 0, 0, 56, 56, 0, 0, 26}, {696, 288, 0, 0, 48, 48, 0, 0, 27}, BA_NOKORI(712, 312), BA_NOKORI(696, 312)},
};
#undef BA_DIGIT
#undef BA_NOKORI

namespace {

// Mode 2 selects the second layout; with no rules present the first is used, so the tables can
// still be indexed.
int layout_no() { return rk3() && rk3()->mode == 2 ? 1 : 0; }

void hide(sprite_rec* s) {
  if (s) s->visible = 0;
}

// Cell n of entry e of the table layout from picture t; a missing picture hides it.
void ba_put(sprite_rec* s, int e, tex_rec* t, int n) {
  if (!s) return;
  if (!t) return hide(s);
  const int32_t* r = ba_layout[layout_no()][e];
  spr_tex_bind(s, t);
  s->x = r[LY_X], s->y = r[LY_Y], s->priority = r[LY_PRI];
  // The source steps by n cells from the first one, along x or y depending on which step of the
  // row is nonzero.
  s->src_x = r[LY_SX] + n * r[LY_DX], s->src_y = r[LY_SY] + n * r[LY_DY];
  s->src_w = s->width = r[LY_W], s->src_h = s->height = r[LY_H];
  s->visible = 1;
}

// A count as units and tens: the tens only from 10 on.
void ba_num(int units_e, int tens_e, tex_rec* t, int v) {
  // The clamp keeps both digits within 0 to 9: 12 gives units 2 and tens 1, 7 hides the tens, and
  // 120 shows as 99.
  if (v < 0) v = 0;
  if (v > 99) v = 99;
  ba_put(ma_fixed.ba[units_e], units_e, t, v % 10);
  if (v >= 10) ba_put(ma_fixed.ba[tens_e], tens_e, t, v / 10);
  else hide(ma_fixed.ba[tens_e]);
}

// The caller passes the position, since the offsets in a dora column depend on the tile sizes of
// the set. set and idx are used unchecked.
void pai_put(sprite_rec* s, int set, int idx, int x, int y, int pri) {
  if (!s) return;
  const int16_t* r = pai_img_set[set][idx];
  spr_tex_bind(s, ma_img[4]);
  s->src_x = r[0], s->src_y = r[1], s->src_w = s->width = r[2], s->src_h = s->height = r[3];
  s->x = x, s->y = y, s->priority = pri;
  s->visible = ma_img[4] ? 1 : 0;
}

// The first seat at position 0 that has a team decides; without one the slot counts as unset.
bool own_team_slot(int slot) {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i) {
    const mjgamechr* c = mj_client.chr[i];
    if (c && c->pos == 0 && c->team) return c->team->waza.kouka_slot[slot] != 0;
  }
  return false;
}

}  // namespace

void ma_img_load() {
  // Freeing first nulls the whole table, so an entry without a label in the new layout stays null
  // and does not keep the old layout's picture.
  ma_img_free();
  const int l = layout_no();
  for (int i = 0; i < MA_IMG_NUM; ++i)
    if (ma_img_label[l][i]) ma_img[i] = tex_load(ma_img_label[l][i]);
}

void ma_img_free() {
  for (tex_rec*& t : ma_img) {
    if (t) tex_free(t);
    t = nullptr;
  }
}

void ma_sprite_make() {
  ma_sprite_free();
  pai_img_init();
  ma_img_load();
  auto make = [](sprite_rec*& s) {
    s = spr_entry();
    if (s) s->visible = 0;
  };
  for (auto& col : ma_fixed.dora)
    for (auto& s : col) make(s);
  for (int e = 0; e < 15; ++e)
    if (e != 10) make(ma_fixed.ba[e]);
  // Raised last, since ba_disp and dora_disp do nothing until it is set.
  ma_scr_ready = 1;
}

void ma_sprite_free() {
  for (auto& col : ma_fixed.dora)
    for (auto& s : col) spr_free(s);
  for (auto& s : ma_fixed.ba) spr_free(s);
  // With the handles cleared, hide, ba_put and pai_put skip these sprites until the next
  // ma_sprite_make.
  std::memset(&ma_fixed, 0, sizeof ma_fixed);
  ma_img_free();
  ma_scr_ready = 0;
}

void chr_pic_load(mjgamechr* chr) {
  if (!chr) return;
  std::memset(chr->mark, 0, sizeof chr->mark);
  board_spr_make(chr);
  panel_spr_make(chr);
  seat_pic_load(chr);
  panel_disp(chr);
}

void chr_pic_free(mjgamechr* chr) {
  board_spr_free(chr);
  panel_spr_free(chr);
  seat_pic_free(chr);
}

void ba_disp() {
  rk3_sys* r = rk3();
  if (!ma_scr_ready || !r) return;
  if (r->mode == 2 && ma_bg_spr[1] && ma_img[1]) {
    // The strip behind the acting seat's stand picture.
    const mjgamechr* c = chr_of_hand(turn_hand());
    sprite_rec* s = ma_bg_spr[1];
    s->x = 1030, s->y = 0;
    // Each position has a strip 250 pixels wide, so position 2 starts at 500; with no acting seat
    // the first strip is shown.
    s->src_x = 250 * (c ? c->pos & 3 : 0), s->src_y = 0;
    s->src_w = s->width = 250, s->src_h = s->height = 720;
  }
  stand_disp();
  ba_put(ma_fixed.ba[1], 1, ma_img[7], 0);
  ba_put(ma_fixed.ba[2], 2, ma_img[7], 0);
  ba_num(3, 4, ma_img[7], r->riti_sticks);
  ba_put(ma_fixed.ba[5], 5, ma_img[7], 0);
  ba_put(ma_fixed.ba[6], 6, ma_img[7], 0);
  ba_num(7, 8, ma_img[7], r->honba);
  sprite_rec* w = ma_fixed.ba[9];
  ba_put(w, 9, ma_img[6], r->bakaze);
  // This must follow ba_put, which has just set the ordinary cell and would overwrite these
  // values. With bakaze 1 and oya 2 the row is 4 + 2 = 6, so src_y is 384.
  if (w && w->visible && r->mode == 2) {
    // The four-seat sheet shows wind and dealer together in one row.
    w->src_x = 0, w->src_y = 64 * (4 * (r->bakaze & 1) + (r->oya & 3));
    w->src_w = w->width = 224, w->src_h = w->height = 64;
  }
  ba_put(ma_fixed.ba[11], 11, ma_img[8], 0);
  ba_put(ma_fixed.ba[12], 12, ma_img[9], 0);
  // The count reads 0 until the dealing scene sets the switch.
  ba_num(13, 14, ma_img[10], nokori_disp_sw ? r->drawable - r->drawn : 0);
  if (dora_disp_sw) dora_disp();
}

void dora_hide() {
  for (auto& col : ma_fixed.dora)
    for (auto& s : col) hide(s);
}

void dora_disp() {
  rk3_sys* r = rk3();
  if (!ma_scr_ready || !r) return;
  if (r->dora_off || (r->mode == 1 && own_team_slot(25))) return dora_hide();
  for (int n = 0; n < 5; ++n) dora_disp_one(n);
}

void dora_disp_one(int n) {
  rk3_sys* r = rk3();
  if (!r || n < 0 || n >= 5) return;
  sprite_rec** c = ma_fixed.dora[n];
  // The states fill different cells, so the column is cleared before the ones in use are shown
  // again.
  for (int i = 0; i < 4; ++i) hide(c[i]);
  const int set = r->mode == 2 ? PSET_B : PSET_H;
  const int32_t* e = ba_layout[layout_no()][0];
  const int x = e[LY_X] + n * pai_img_set[set][35][2], y = e[LY_Y], pri = e[LY_PRI];
  const int fh = pai_img_set[set][1][3], eh = pai_img_set[set][35][3];
  // Columns from dora_num on are still closed; an open one shows its second tile only when its
  // ura_flag is set.
  const int state = n >= r->dora_num ? 0 : r->ura_flag[n] ? 2 : 1;
  // The wall is read as a ring, and the second remainder brings a negative sum back into range.
  // Before wrapping, column 2 reads dora_pos + 140 for k = 136 and dora_pos + 141 for k = 137.
  auto cell = [&](int k) { return r->yama[((r->dora_pos + k + 2 * n) % YAMA_CELLS + YAMA_CELLS) % YAMA_CELLS].hai; };
  if (state == 0) {
    pai_put(c[0], set, 0, x, y, pri);
    pai_put(c[1], set, 36, x, y + fh, pri);
    pai_put(c[2], set, 36, x, y + fh + eh, pri);
  } else if (state == 1) {
    pai_put(c[0], set, pai_img_idx[cell(136)], x, y, pri);
    pai_put(c[1], set, 35, x, y + fh, pri);
    pai_put(c[2], set, 36, x, y + fh + eh, pri);
  } else {
    // With two faces the column starts 10 pixels higher, and the third cell lies two face heights
    // below the first.
    pai_put(c[0], set, pai_img_idx[cell(136)], x, y - 10, pri);
    pai_put(c[1], set, pai_img_idx[cell(137)], x, y - 10 + fh, pri);
    pai_put(c[2], set, 35, x, y - 10 + 2 * fh, pri);
  }
}
