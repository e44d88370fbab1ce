// Hands, melds and rivers of every seat as tile sprites. Nothing is kept
// between refreshes but the sprites: each refresh hides its kind and places
// it again from the client's round state.
#include "presentation/ma_board.h"

#include <cstring>

#include "base/sprite.h"
#include "base/tex.h"
#include "match/cpu.h"
#include "techniques/waza_chk.h"
#include "presentation/pai_sheet.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"

// Draws hands, melds and rivers by re-placing a fixed pool of sprites per seat, indexed by
// chr->seat. board_spr_make must fill the pool first; put and hide skip missing sprites. A drawing
// call picks a view with seat_view, takes the origin from seat_layout and the picture set from
// seat_view_sets, and cuts faces and edges by the tables that pai_img_init builds on first use.
// tehai_disp, tehai_disp_taosu and tehai_disp_back lay the same slots through tehai_put in
// different modes and finish with naki_disp; rivers are redrawn separately by sutehai_disp.
tex_rec* ma_img[MA_IMG_NUM];
board_spr board_sprs[CHR_MAX];
// Each entry is x, y, width and height on the tile sheet. Pictures 0 to 34 are faces, with 0
// serving as the blank of a concealed tile, 35 and 36 are the edges of a face-up and a concealed
// tile, and 42 to 47 are side pieces. Entries not filled stay zero.
int16_t pai_img_set[PSET_NUM][PAI_IMG_NUM][4];
// Turns a tile byte into a picture index, flag bits included.
uint8_t pai_img_idx[256];

// Entries 0-3: hand, drawn tile, melds, river; 4-12 the status panel.
const int32_t seat_layout[SV_NUM][LAYOUT_ENTRIES][LY_FIELDS] = {
    {{202, 616, 0, 0, 0, 0, 0, 0, 17}, {842, 616, 0, 0, 0, 0, 0, 0, 17}, {174, 616, 0, 0, 0, 0, 0, 0, 17}, {346, 536, 0, 0, 0, 0, 0, 0, 19},
     {968, 594, 0, 0, 300, 100, 0, 0, 30}, {968, 594, 0, 0, 176, 128, 0, 0, 31}, {968, 594, 0, 0, 176, 128, 0, 200, 32}, {1196, 599, 0, 264, 24, 24, 0, 0, 33}, {1184, 599, 0, 0, 12, 20, 0, 24, 33}, {1060, 599, 0, 0, 104, 18, 0, 24, 33}, {1000, 597, 0, 0, 20, 24, 20, 0, 33}, {974, 597, 0, 0, 20, 24, 20, 0, 33}, {1058, 606, 0, 0, 64, 8, 0, 0, 34}},
    {{1096, 16, 0, 0, 0, 0, 0, 0, 17}, {452, 16, 0, 0, 0, 0, 0, 0, 17}, {1124, 16, 0, 0, 0, 0, 0, 0, 17}, {928, 185, 0, 0, 0, 0, 0, 0, 19},
     {56, 6, 0, 0, 300, 100, 0, 0, 30}, {56, 6, 0, 0, 176, 128, 0, 0, 31}, {56, 6, 0, 0, 176, 128, 0, 200, 32}, {284, 11, 0, 264, 24, 24, 0, 0, 33}, {272, 11, 0, 0, 12, 20, 0, 24, 33}, {148, 11, 0, 0, 104, 18, 0, 24, 33}, {88, 9, 0, 0, 20, 24, 20, 0, 33}, {62, 9, 0, 0, 20, 24, 20, 0, 33}, {146, 18, 0, 0, 64, 8, 0, 0, 34}},
    {{445, 644, 0, 0, 0, 0, 0, 0, 17}, {855, 644, 0, 0, 0, 0, 0, 0, 17}, {381, 644, 0, 0, 0, 0, 0, 0, 17}, {484, 450, 0, 0, 0, 0, 0, 0, 19},
     {16, 8, 0, 0, 220, 160, 0, 0, 30}, {16, 8, 0, 0, 220, 160, 0, 0, 31}, {16, 8, 0, 0, 220, 160, 0, 200, 32}, {152, 141, 0, 264, 24, 24, 0, 0, 33}, {140, 141, 0, 0, 12, 20, 0, 24, 33}, {124, 18, 0, 0, 104, 18, 0, 24, 33}, {202, 137, 0, 0, 20, 24, 20, 0, 33}, {30, 138, 0, 0, 20, 24, 20, 0, 33}, {100, 22, 0, 0, 64, 8, 0, 0, 34}},
    {{972, 580, 0, 0, 0, 0, 0, 0, 17}, {972, 198, 0, 0, 0, 0, 0, 0, 17}, {954, 646, 0, 0, 0, 0, 0, 0, 17}, {808, 522, 0, 0, 0, 0, 0, 0, 19},
     {16, 188, 0, 0, 220, 160, 0, 0, 30}, {16, 188, 0, 0, 220, 160, 0, 0, 31}, {16, 188, 0, 0, 220, 160, 0, 200, 32}, {152, 321, 0, 264, 24, 24, 0, 0, 33}, {140, 321, 0, 0, 12, 20, 0, 24, 33}, {124, 198, 0, 0, 104, 18, 0, 24, 33}, {202, 317, 0, 0, 20, 24, 20, 0, 33}, {30, 318, 0, 0, 20, 24, 20, 0, 33}, {100, 202, 0, 0, 64, 8, 0, 0, 34}},
    {{805, 8, 0, 0, 0, 0, 0, 0, 17}, {396, 8, 0, 0, 0, 0, 0, 0, 17}, {899, 23, 0, 0, 0, 0, 0, 0, 17}, {784, 260, 0, 0, 0, 0, 0, 0, 19},
     {16, 368, 0, 0, 220, 160, 0, 0, 30}, {16, 368, 0, 0, 220, 160, 0, 0, 31}, {16, 368, 0, 0, 220, 160, 0, 200, 32}, {152, 501, 0, 264, 24, 24, 0, 0, 33}, {140, 501, 0, 0, 12, 20, 0, 24, 33}, {124, 378, 0, 0, 104, 18, 0, 24, 33}, {202, 497, 0, 0, 20, 24, 20, 0, 33}, {30, 498, 0, 0, 20, 24, 20, 0, 33}, {100, 382, 0, 0, 64, 8, 0, 0, 34}},
    {{288, 150, 0, 0, 0, 0, 0, 0, 17}, {288, 550, 0, 0, 0, 0, 0, 0, 17}, {288, 62, 0, 0, 0, 0, 0, 0, 17}, {500, 133, 0, 0, 0, 0, 0, 0, 19},
     {16, 548, 0, 0, 220, 160, 0, 0, 30}, {16, 548, 0, 0, 220, 160, 0, 0, 31}, {16, 548, 0, 0, 220, 160, 0, 200, 32}, {152, 681, 0, 264, 24, 24, 0, 0, 33}, {140, 681, 0, 0, 12, 20, 0, 24, 33}, {124, 558, 0, 0, 104, 18, 0, 24, 33}, {202, 677, 0, 0, 20, 24, 20, 0, 33}, {30, 678, 0, 0, 20, 24, 20, 0, 33}, {100, 562, 0, 0, 64, 8, 0, 0, 34}},
};

// The first two rows, the two-seat views, use sets F to M, for which pai_img_init cuts no side
// pieces; pictures 42 to 47 are usable only with the sets of the later rows.
const uint8_t seat_view_sets[SV_NUM][VSET_NUM] = {
    {PSET_F, PSET_G, PSET_H, PSET_I, PSET_G}, {PSET_J, PSET_K, PSET_L, PSET_M, PSET_K},
    {PSET_A, PSET_B, PSET_B, PSET_C, PSET_B}, {PSET_C, PSET_C, PSET_C, PSET_D, PSET_C},
    {PSET_A, PSET_D, PSET_D, PSET_E, PSET_D}, {PSET_E, PSET_E, PSET_E, PSET_B, PSET_E},
};

namespace {

// Tiles in a river row by view. With the cap of 40 in sutehai_disp that gives at most two rows of
// 32, or four rows of 10 or 13.
constexpr int kRowLen[SV_NUM] = {32, 32, 10, 13, 10, 13};
bool g_tables_made;

void side_set(int16_t* r, const pai_side& s) { r[0] = s.x, r[1] = PAI_SIDE_Y, r[2] = s.w, r[3] = s.h; }

}  // namespace

void pai_img_init() {
  // The tables are built once; later calls cost just this test, so entry points call it freely
  // instead of relying on an order.
  if (g_tables_made) return;
  g_tables_made = true;
  static const uint8_t cls[PSET_NUM] = {PAI_C30, PAI_C30, PAI_C40, PAI_C30, PAI_C40, PAI_C48, PAI_C48,
                                        PAI_C24, PAI_C32, PAI_C48, PAI_C48, PAI_C24, PAI_C32};
  std::memset(pai_img_set, 0, sizeof pai_img_set);
  for (int s = 0; s < PSET_NUM; ++s) {
    const pai_class& c = pai_classes[cls[s]];
    for (int i = 0; i <= 34; ++i) {
      int16_t* r = pai_img_set[s][i];
      r[0] = int16_t(i * c.w), r[1] = c.y, r[2] = c.w, r[3] = c.h;
    }
    for (int e = 0; e < 2; ++e) {
      int16_t* r = pai_img_set[s][35 + e];
      // The edge strip lies directly below the face row of its class, hence y = c.y + c.h, with
      // the concealed edge one tile width to the right.
      r[0] = int16_t(e * c.w), r[1] = int16_t(c.y + c.h), r[2] = c.w, r[3] = c.eh;
    }
    if (s > PSET_E) continue;  // the two-seat sets have no side pieces
    side_set(pai_img_set[s][42], pai_side_42);
    side_set(pai_img_set[s][43], pai_side_43);
    side_set(pai_img_set[s][44], s == PSET_A ? pai_side_44n : pai_side_44w);
    side_set(pai_img_set[s][45], s == PSET_A ? pai_side_45n : pai_side_45w);
    side_set(pai_img_set[s][46], pai_side_46);
    side_set(pai_img_set[s][47], pai_side_47);
  }
  for (int b = 0; b < 256; ++b) {
    // Bytes from 48 up keep their low six bits: 70 becomes picture 6, while 100 gives 36, which is
    // no face, and so falls back to 0.
    int kind = b & 63;
    if (b < 48) pai_img_idx[b] = uint8_t(b);
    else pai_img_idx[b] = kind <= 34 ? uint8_t(kind) : 0;
  }
}

namespace {

const int16_t* img(int set, int idx) { return pai_img_set[set][idx]; }
int img_w(int set, int idx) { return pai_img_set[set][idx][2]; }
int img_h(int set, int idx) { return pai_img_set[set][idx][3]; }

void hide(sprite_rec* s) {
  if (s) s->visible = 0;
}

// Puts picture idx of set on s at (x, y), white.
void put(sprite_rec* s, int set, int idx, int x, int y, int pri) {
  if (!s) return;
  const int16_t* r = img(set, idx);
  spr_tex_bind(s, ma_img[4]);
  s->src_x = r[0], s->src_y = r[1], s->src_w = r[2], s->src_h = r[3];
  s->width = r[2], s->height = r[3];
  s->x = x, s->y = y, s->priority = pri;
  // The reset to white is needed because sprites are reused: a tint from the last refresh would
  // otherwise stay on the tile. Any tint must therefore follow put.
  s->color[0] = s->color[1] = s->color[2] = s->color[3] = 255;
  s->visible = 1;
}

void tint(sprite_rec* s, uint8_t r, uint8_t g, uint8_t b) {
  if (s) s->color[0] = r, s->color[1] = g, s->color[2] = b;
}

// The pool goes by seat, not by pos, which says where the seat is shown. Null means a missing seat
// or one out of range, and callers return on it.
board_spr* spr_of(const mjgamechr* chr) {
  if (!chr || chr->seat < 0 || chr->seat >= CHR_MAX) return nullptr;
  return &board_sprs[chr->seat];
}

bool in_list(const pai* list, int n, pai p, int cap) {
  // cap is the size of the list's array and guards against a count that runs past it. The whole
  // tile is compared, unlike in tehai_mark_chk, which drops the upper two bits.
  if (n > cap) n = cap;
  for (int i = 0; i < n; ++i)
    if (list[i] == p) return true;
  return false;
}

mjgamechr* own_chr() {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->pos == 0) return mj_client.chr[i];
  return nullptr;
}

uint32_t team_slot(const mjgamechr* chr, int slot) {
  return chr && chr->team ? chr->team->waza.kouka_slot[slot] : 0;
}

// The see-through flag of a team: its tile view counters or status slot.
bool see_through(const mjgamechr* chr) {
  if (!chr || !chr->team) return false;
  const team_waza_blk& w = chr->team->waza;
  // Either counter or the status slot is enough.
  return w.kouka_cnt[37] > 0 || w.kouka_cnt[108] > 0 || w.kouka_slot[29] != 0;
}

int naki_num(const mjgamechr* chr) {
  if (!chr || !chr->hand) return 0;
  int n = chr->hand->naki_num;
  // Clamped to 0 to 4 because callers use it to index the meld list and the meld sprites.
  return n < 0 ? 0 : n > 4 ? 4 : n;
}

}  // namespace

int seat_view(const mjgamechr* chr) {
  if (!chr || !rk3()) return SV_VS_OWN;
  int pos = chr->pos & 3;
  // Relies on the four views from SV_OWN on standing in the order of pos. Every other mode knows
  // just two views: pos 0 is the own one and any other pos is opposite.
  if (rk3()->mode == 2) return SV_OWN + pos;
  return pos == 0 ? SV_VS_OWN : SV_VS_TOI;
}

void board_spr_make(mjgamechr* chr) {
  pai_img_init();
  board_spr* b = spr_of(chr);
  if (!b) return;
  // Frees a pool left from an earlier call, whose sprites would be lost when the pointers are
  // overwritten below.
  board_spr_free(chr);
  auto make = [](sprite_rec*& s) {
    s = spr_entry();
    if (s) s->visible = 0;
  };
  for (auto& p : b->hand) make(p[0]), make(p[1]);
  for (auto& m : b->mark) make(m);
  for (auto& g : b->naki)
    for (auto& s : g) make(s);
  for (auto& k : b->kawa)
    for (auto& s : k) make(s);
  // The layout is fixed from the mode and pos of this moment, so both have to be set before the
  // sprites are made.
  if (chr) chr->layout = seat_layout[seat_view(chr)];
}

void board_spr_free(mjgamechr* chr) {
  board_spr* b = spr_of(chr);
  if (!b) return;
  for (auto& p : b->hand) spr_free(p[0]), spr_free(p[1]);
  for (auto& m : b->mark) spr_free(m);
  for (auto& g : b->naki)
    for (auto& s : g) spr_free(s);
  for (auto& k : b->kawa)
    for (auto& s : k) spr_free(s);
  // Leaves null pointers, which put and hide skip, and also clears the danger lists and their
  // switch.
  std::memset(b, 0, sizeof *b);
}

int tehai_mark_chk(const mjgamechr* chr, uint8_t hai) {
  const board_spr* b = spr_of(chr);
  if (!b || !b->danger_on) return 0;
  // One hit in any of the four lists marks the tile; the upper two bits of the byte are ignored so
  // that variants of a kind match alike.
  for (int l = 0; l < 4; ++l)
    if (b->danger[l][hai & 63]) return 1;
  return 0;
}

// Shows one hand slot as two sprites, face and edge. Mode 0 is at rest, 1 raised, 2 laid down
// concealed, 3 the opposite hand seen through, and 4 laid down face up; see keeps marked tiles of
// the own two-seat hand face up. Both sprites are hidden first, so an early return leaves the slot
// empty.
void tehai_put(mjgamechr* chr, int slot, int mode, int see) {
  pai_img_init();
  board_spr* b = spr_of(chr);
  if (!b || !chr->hand || slot < 0 || slot >= 14) return;
  sprite_rec* s1 = b->hand[slot][0];
  sprite_rec* s2 = b->hand[slot][1];
  hide(s1), hide(s2);
  const int v = seat_view(chr);
  const int cnt = tehai_cnt(chr);
  // The slot after the last hand tile is the drawn one and has its own origin in the layout.
  const bool drawn = slot == cnt;
  const int32_t* e = seat_layout[v][drawn ? 1 : 0];
  // Melds push the hand along by three places each: with two melds, slot 0 stands in column 6.
  const int col = drawn ? 0 : slot + 3 * naki_num(chr);
  const int pri = e[LY_PRI];
  // Laid-down tiles use the larger laid-down set, except the opposite two-seat hand in mode 2,
  // which keeps the standing set.
  int set = seat_view_sets[v][(mode == 2 || mode == 4) && !(v == SV_VS_TOI && mode == 2) ? VSET_TAOSU : VSET_TEHAI];

  pai p = chr->hand->tehai[slot];
  if (!p) {
    // An empty slot is filled in one case: a winning hand laid open with no drawn tile, where the
    // last discard of the round completes it.
    if (mode != 4 || !drawn || !rk3() || rk3()->kawa_num <= 0) return;
    p = rk3()->kawa[rk3()->kawa_num - 1].hai;  // the tile won on a discard
    if (!p) return;
  }
  const int face = pai_img_idx[p];

  // The two pictures and the offset by view and mode.
  int a = 35, c = face, off = 0, dx = 0;
  // Grey marks tiles found in list2_hai and blue those in the danger lists. Blue is applied last
  // and so wins when both hold.
  bool grey = false, blue = false;
  switch (v) {
    case SV_VS_OWN:
      if (mode <= 1) {
        // In the own view a tile in mark_hai is shown concealed unless see is set. The opposite
        // view below works the other way round: concealed by default, with mark_hai tiles face up.
        if (in_list(chr->hand->mark_hai, chr->hand->mark_num, p, 16) && !see) a = 36, c = 0;
        grey = in_list(chr->hand->list2_hai, chr->hand->list2_num, p, 16);
        blue = tehai_mark_chk(chr, p) != 0;
      }
      if (mode == 1) off = -16;
      if (mode == 2) a = 0, c = 36;
      if (mode == 4) a = face, c = 35, off = -8;
      break;
    case SV_VS_TOI:
      a = 36, c = 0;
      if (mode <= 1 && in_list(chr->hand->mark_hai, chr->hand->mark_num, p, 16)) a = 35, c = face;
      if (mode <= 1 || mode == 3) grey = in_list(chr->hand->list2_hai, chr->hand->list2_num, p, 16);
      if (mode == 1) off = -12;
      if (mode == 3) a = 35, c = face;
      if (mode == 4) a = face, c = 35, off = 8;
      break;
    case SV_OWN:
      if (mode == 1) off = -16;
      if (mode == 2) a = 0, c = 36;
      if (mode == 4) a = face, c = 35;
      break;
    case SV_RIGHT:
      // Seen from the side, a standing tile is built from the side pieces of its set instead of a
      // face and an edge; modes 2 and 4 go back to the flat pictures.
      a = 42, c = 43;
      if (mode == 1) off = -12;
      if (mode == 2) a = 36, c = 0;
      if (mode == 4) a = 35, c = face;
      break;
    case SV_TOI:
      a = 44, c = 45;
      if (mode == 1) off = -12;
      if (mode == 2) a = 0, c = 36;
      if (mode == 4) a = face, c = 35;
      break;
    default:  // left
      a = 47, c = 46;
      if (mode == 1) dx = 12;
      if (mode == 2) a = 0, c = 36;
      if (mode == 4) a = face, c = 35;
      break;
  }
  const int w = img_w(set, a), h = img_h(set, a);
  int x = e[LY_X], y = e[LY_Y];
  switch (v) {
    case SV_VS_OWN:
    case SV_OWN:
      put(s1, set, a, x + col * w, y + off, pri);
      put(s2, set, c, x + col * w, y + off + h, pri);
      break;
    case SV_VS_TOI:
      // This hand grows leftwards from a right edge, so column 0 already lies one tile width left
      // of the origin.
      put(s1, set, a, x - (col + 1) * img_w(set, 0), y + off, pri);
      put(s2, set, c, x - (col + 1) * img_w(set, 0), y + off + h, pri + 1);
      break;
    case SV_TOI:
      put(s1, set, a, x - col * w, y + off, pri);
      put(s2, set, c, x - col * w, y + off + h, pri);
      break;
    case SV_LEFT:
      put(s1, set, a, x + dx, y + col * h, pri);
      put(s2, set, c, x + dx, y + col * h + h, pri);
      break;
    default: {  // right: the tiles rise from the origin
      const bool flat = mode == 2 || mode == 4;
      const int pstep = flat ? img_h(set, 1) : img_h(set, 43);
      // Example for a standing hand without melds: slot 0 puts piece 42 just above the origin and
      // 43 on top of it. Slot 1 starts at -(h42 + h43), so its 43 ends exactly where the first one
      // begins.
      int t = (slot == 0 ? 0 : -(flat ? img_h(set, 35) : img_h(set, 42))) + off - col * pstep;
      // Only the lowest tile and the separate drawn tile show their near end. For the others it
      // would be covered, and the first sprite stays hidden.
      if (slot == 0 || drawn) {
        t -= h;
        put(s1, set, a, x, y + t, pri);
      }
      put(s2, set, c, x, y + t - img_h(set, c), pri + 1);
      break;
    }
  }
  // Has to come after the puts, which set the colour back to white.
  if (grey) tint(s1, 128, 128, 128), tint(s2, 128, 128, 128);
  if (blue) tint(s1, 0, 0, 255), tint(s2, 0, 0, 255);

  // The mark under the tile's resting place; raising the tile leaves it.
  if ((v == SV_VS_OWN || v == SV_OWN) && chr->mark[slot]) {
    sprite_rec* m = b->mark[slot];
    if (m && ma_img[23]) {
      spr_tex_bind(m, ma_img[23]);
      m->src_x = 0, m->src_y = v == SV_VS_OWN ? 0 : 8, m->src_w = m->width = 32, m->src_h = m->height = 8;
      m->x = x + col * w + (v == SV_VS_OWN ? 8 : -2);
      m->y = y + h + img_h(set, c);
      m->priority = pri;
      m->visible = 1;
    }
  }
}

namespace {

void hand_hide(board_spr* b) {
  // Every slot is hidden, not just those in use, because a meld shortens the hand and the slots
  // beyond it would keep their old tiles.
  for (auto& p : b->hand) hide(p[0]), hide(p[1]);
  for (auto& m : b->mark) hide(m);
}

}  // namespace

void tehai_disp(mjgamechr* chr) {
  board_spr* b = spr_of(chr);
  if (!b) return;
  hand_hide(b);
  if (!chr->hand) return;
  const int v = seat_view(chr);
  const int cnt = tehai_cnt(chr);
  int see = 0;
  if (v == SV_VS_OWN) {
    // Runs before any tile is placed, since the slots below are drawn from the hand's lists and
    // the danger lists copied here.
    atarihai(chr);
    see = see_through(chr);
    if (team_view_mode(chr->team)) {
      chr->cpu.defence = 1;
      // The danger lists are taken over only while a drawn tile is present. They are copied into
      // the seat's sprite record, where tehai_mark_chk reads them for each slot.
      if (chr->hand->tehai[cnt]) {
        b->danger_on = 1;
        std::memcpy(b->danger, chr->cpu.danger, sizeof b->danger);
      }
    }
    chr->cpu.defence = 0;
  }
  // cnt itself is included because it is the drawn slot; the bound of 14 is the number of sprite
  // pairs tehai_put accepts. The slot in sel_slot is raised, and -1 raises none.
  for (int i = 0; i <= cnt && i < 14; ++i) tehai_put(chr, i, i == chr->sel_slot ? 1 : 0, see);
  if (v == SV_VS_TOI) {
    const mjgamechr* other = nullptr;
    for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i) {
      const mjgamechr* o = mj_client.chr[i];
      if (o && o->team && chr->team && o->team->team_id != chr->team->team_id) {
        other = o;
        break;
      }
    }
    // When the opposing team can see through this hand, every slot is placed again face up. The
    // second pass replaces the first, so a raised tile goes back to its resting place.
    if (see_through(other))
      for (int i = 0; i <= cnt && i < 14; ++i) tehai_put(chr, i, 3, 0);
  }
  naki_disp(chr);
}

void tehai_disp_taosu(mjgamechr* chr, int with_drawn) {
  board_spr* b = spr_of(chr);
  if (!b) return;
  hand_hide(b);
  const int cnt = tehai_cnt(chr);
  // Without the drawn tile the loop ends at slot cnt - 1, so a hand that did not draw is laid down
  // with no gap tile.
  for (int i = 0; i <= (with_drawn ? cnt : cnt - 1) && i < 14; ++i) tehai_put(chr, i, 4, 0);
  naki_disp(chr);
}

void tehai_disp_back(mjgamechr* chr) {
  board_spr* b = spr_of(chr);
  if (!b) return;
  hand_hide(b);
  const int cnt = tehai_cnt(chr);
  for (int i = 0; i <= cnt && i < 14; ++i) tehai_put(chr, i, 2, 0);
  naki_disp(chr);
}

void tehai_disp_all() {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i]) tehai_disp(mj_client.chr[i]);
}

// In the upright views sprites 0 to 2 are faces, 3 to 5 their edges and 6 the edge of a fourth
// tile. In the side views sprite 3 is the single edge shared by the three stacked faces.
void naki_disp(mjgamechr* chr) {
  board_spr* b = spr_of(chr);
  if (!b) return;
  for (auto& g : b->naki)
    for (auto& s : g) hide(s);
  if (!chr->hand) return;
  const int v = seat_view(chr);
  const int set = seat_view_sets[v][VSET_NAKI];
  const int32_t* e = seat_layout[v][2];
  const int pri = e[LY_PRI];
  const int fw = img_w(set, 1), fh = img_h(set, 1), eh = img_h(set, 35);
  for (int m = 0; m < naki_num(chr); ++m) {
    const naki_opt& n = chr->hand->naki[m];
    sprite_rec** g = b->naki[m];
    const bool kan = n.type == NAKI_ANKAN || n.type == NAKI_MINKAN || n.type == NAKI_KAKAN;
    const bool closed = n.type == NAKI_ANKAN;
    const int edge = closed ? 36 : 35;
    if (v == SV_RIGHT || v == SV_LEFT) {
      // Melds are stacked 100 apart, upwards for the right seat and downwards for the left one.
      const int y0 = e[LY_Y] + (v == SV_RIGHT ? -100 : 100) * m;
      for (int i = 0; i < 3; ++i) {
        int f = closed ? 0 : pai_img_idx[n.hai[i]];
        int y = v == SV_RIGHT ? y0 - eh - (i + 1) * fh : y0 + i * fh;
        put(g[i], set, f, e[LY_X], y, pri + 1);
      }
      put(g[3], set, edge, e[LY_X], v == SV_RIGHT ? y0 - eh : y0 + 3 * fh, pri);
      continue;
    }
    const bool rtl = v == SV_VS_TOI || v == SV_TOI;
    const int four = v == SV_VS_OWN || v == SV_VS_TOI ? 0 : 1;
    const int pitch = four ? 100 : 148;
    int lower_face = 0, lower_edge = 0, lift = four ? 16 : 24;
    // A kan is set lower in most upright views to leave room for its raised fourth tile.
    if (kan) {
      if (v == SV_VS_OWN) lower_face = lower_edge = 8;
      if (v == SV_VS_TOI) lower_face = lower_edge = 16;
      if (v == SV_OWN) lower_face = 8;
    }
    int x = e[LY_X] + (rtl ? -pitch : pitch) * m;
    int mid_x = x;
    for (int i = 0; i < 3; ++i) {
      // From right to left x is stepped before placing and otherwise after it, so x is the free
      // edge of the meld in both directions.
      if (rtl) x -= fw;
      int f = closed ? 0 : pai_img_idx[n.hai[i]];
      if (i == 1) mid_x = x;
      // The middle face of a full kan is left out here because its sprite is taken for the fourth
      // tile below.
      if (!(kan && i == 1 && n.count >= 4)) put(g[i], set, f, x, e[LY_Y] + lower_face, pri);
      put(g[3 + i], set, edge, x, e[LY_Y] + lower_face + fh + (lower_edge - lower_face), pri);
      if (!rtl) x += img_w(set, edge);
    }
    if (kan && n.count >= 4) {
      // The fourth tile lies over the middle one, face up even when concealed.
      int fy = e[LY_Y] + lower_face - lift;
      // In the own two-seat view this lands at 8 - 24 = 16 above the layout's y, and in the own
      // four-seat view at 8 - 16 = 8 above it. The priority of pri + 2 puts it over the row.
      put(g[1], set, pai_img_idx[n.hai[3]], mid_x, fy, pri + 2);
      put(g[6], set, 35, mid_x, fy + fh, pri + 2);
    }
  }
}

void sutehai_disp(mjgamechr* chr) {
  board_spr* b = spr_of(chr);
  if (!b) return;
  for (auto& k : b->kawa)
    for (auto& s : k) hide(s);
  if (!chr->hand || !rk3()) return;
  const int v = seat_view(chr);
  if (rk3()->mode == 1) {
    const mjgamechr* own = own_chr();
    // In mode 1 a status of the own team can keep rivers off the table: slot 25 hides both, slot
    // 39 just the opposite one.
    if (v == SV_VS_OWN && team_slot(own, 25)) return;
    if (v == SV_VS_TOI && (team_slot(own, 25) || team_slot(own, 39))) return;
  }
  static kawa_rec list[KAWA_MAX];
  int n = kawa_get(chr->hand, list);
  // Each river tile needs its own pair of sprites, so the list is cut at 40.
  if (n > 40) n = 40;
  const int32_t* e = seat_layout[v][3];
  const int pri = e[LY_PRI];
  const int rset = seat_view_sets[v][VSET_KAWA];
  const int row_h = img_h(rset, 1), row_w = img_w(rset, 1);
  // The left and the opposite four-seat rivers grow away from their origin, so their first row
  // starts one tile size back.
  int x = v == SV_LEFT ? -row_w : 0;
  int y = v == SV_TOI ? -row_h : 0;
  for (int i = 0; i < n; ++i) {
    // At a full row the running direction restarts at 0 and the other one moves on: the own river
    // in a four-seat round breaks before tiles 10, 20 and 30.
    if (i > 0 && i % kRowLen[v] == 0) {
      switch (v) {
        case SV_VS_OWN: case SV_OWN: x = 0, y += row_h; break;
        case SV_VS_TOI: case SV_TOI: x = 0, y -= row_h; break;
        case SV_RIGHT: y = 0, x += row_w; break;
        default: y = 0, x -= row_w; break;
      }
    }
    const bool riti_tile = chr->hand->riti && i == chr->hand->riti_sute_num;
    // The riti discard comes from a different set with its own size. The steps below use the size
    // of the tile just placed, so the next one follows without gap or overlap.
    const int set = riti_tile ? seat_view_sets[v][VSET_RITI] : rset;
    const int f = pai_img_idx[list[i].hai];
    const int fw = img_w(set, f), fh = img_h(set, f), ew = img_w(set, 35), eh = img_h(set, 35);
    sprite_rec* se = b->kawa[i][0];
    sprite_rec* sf = b->kawa[i][1];
    const int ox = e[LY_X], oy = e[LY_Y];
    switch (v) {
      case SV_VS_OWN: case SV_OWN:
        put(sf, set, f, ox + x, oy + y, pri + 1);
        put(se, set, 35, ox + x, oy + y + fh, pri);
        x += ew;
        break;
      case SV_VS_TOI: case SV_TOI:
        // Stepped before placing, since this river runs leftwards from its right end.
        x -= ew;
        put(se, set, 35, ox + x, oy + y - eh, pri);
        put(sf, set, f, ox + x, oy + y - eh - fh, pri + 1);
        break;
      case SV_RIGHT:
        put(se, set, 35, ox + x, oy + y, pri);
        // The next tile's edge will start where this face begins. Faces have the higher priority
        // and cover it, so just the lowest tile of the column shows an edge.
        y -= fh;
        put(sf, set, f, ox + x, oy + y, pri + 1);
        break;
      default:
        put(sf, set, f, ox + x - fw, oy + y, pri + 1);
        y += fh;
        put(se, set, 35, ox + x - fw, oy + y, pri);
        break;
    }
    const int st = list[i].status;
    // KAWA_BRK is tested first and gives the darkest tint whatever else is set; statuses 0, 1 and
    // 7 keep the tile white and the rest are dimmed to 64.
    if (st & KAWA_BRK) tint(se, 16, 16, 16), tint(sf, 16, 16, 16);
    else if (st != 0 && st != 1 && st != 7) tint(se, 64, 64, 64), tint(sf, 64, 64, 64);
  }
}

void sutehai_disp_all() {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i]) sutehai_disp(mj_client.chr[i]);
}
