// Status panels, placed again from the seat record on every redraw.
#include "presentation/ma_panel.h"

#include <cstring>

#include "base/sprite.h"
#include "presentation/ma_seat.h"
#include "rules/rk3_sys.h"
#include "techniques/waza_chk.h"

// Draws each seat's status panel from a fixed pool of sprites, one panel_spr per seat index. A
// seat's sprites have to be made before anything shows, because the drawing helpers skip null
// slots. A redraw hides the whole panel, then places and reveals just the parts the current state
// calls for. Both table modes share the background, marks and points; the two-seat mode goes on to
// icons, ban plates and member blocks. Icons and plates draw from one shared run of spare sprites,
// so the order in which they are placed decides which sprite each gets.
panel_spr panel_sprs[CHR_MAX];

namespace {

// Bounds check for the pool: a null seat object or a seat index outside the array gives null,
// which the callers treat as nothing to do.
panel_spr* panel_of(const mjgamechr* chr) {
  if (!chr || chr->seat < 0 || chr->seat >= CHR_MAX) return nullptr;
  return &panel_sprs[chr->seat];
}

// Accepts null because slots stay empty when spr_entry fails, and because the sub and member
// sprites are not made at four seats.
void hide(sprite_rec* s) {
  if (s) s->visible = 0;
}

// Entry e of the seat's table at (x + dx, y + dy), cell n, source moved by sx; hidden without a picture.
void pnl_put(sprite_rec* s, tex_rec* t, const int32_t* e, int n, int dx, int dy, int sx) {
  if (!s) return;
  if (!t) return hide(s);
  spr_tex_bind(s, t);
  s->x = e[LY_X] + dx, s->y = e[LY_Y] + dy, s->priority = e[LY_PRI];
  s->src_x = e[LY_SX] + n * e[LY_DX] + sx, s->src_y = e[LY_SY] + n * e[LY_DY];
  s->src_w = s->width = e[LY_W], s->src_h = s->height = e[LY_H];
  // Full colour is restored on each placement, so a tint left on a reused sprite does not carry
  // over.
  s->color[0] = s->color[1] = s->color[2] = s->color[3] = 255;
  s->visible = 1;
}

// Source (sx, sy) w x h of t at (x, y); hidden without a picture.
void cell_put(sprite_rec* s, tex_rec* t, int sx, int sy, int w, int h, int x, int y, int pri) {
  if (!s) return;
  if (!t) return hide(s);
  spr_tex_bind(s, t);
  s->x = x, s->y = y, s->priority = pri;
  s->src_x = sx, s->src_y = sy, s->src_w = s->width = w, s->src_h = s->height = h;
  s->color[0] = s->color[1] = s->color[2] = s->color[3] = 255;
  s->visible = 1;
}

// Hands out the panel's spare sprites in turn.
struct sub_cursor {
  panel_spr* p;
  int n = 0;
  // Once the spares run out this gives null, which cell_put ignores, so surplus icons or digits
  // are dropped instead of writing past the array.
  sprite_rec* next() { return n < PANEL_SUB_SPR ? p->sub[n++] : nullptr; }
};

// The status icons of the two-seat panel, left to right.
void status_icons(sub_cursor& sc, const mjgamechr* chr, int x, int y, int pri) {
  const mjbtlteam* t = chr->team;
  if (!t) return;
  const team_waza_blk& w = t->waza;
  // The larger of two counters wins; when both are 0 the second icon falls back to kouka_slot[29].
  const uint32_t see = w.kouka_cnt[37] > w.kouka_cnt[108] ? w.kouka_cnt[37] : w.kouka_cnt[108];
  const struct {
    int sy;
    uint32_t v;
  } icons[] = {{0, w.kouka_cnt[184]}, {24, see > 0 ? see : w.kouka_slot[29]}, {96, team_view_mode(t)}};
  tex_rec* img = ma_img[32];
  int ix = x + 56;
  for (const auto& ic : icons) {
    // A zero value, or one with the top bit set (negative when read as signed), takes no space, so
    // later icons close up to the left.
    if (!ic.v || int32_t(ic.v) < 0) continue;
    cell_put(sc.next(), img, 32, ic.sy, 16, 16, ix, y + 6, pri);
    const int cx = ix + 16;
    // From 100 up a single picture replaces the digits, with another cell from 200. It advances 42
    // pixels, the same as an icon with two digits; one digit advances 32.
    if (ic.v >= 100) {
      cell_put(sc.next(), img, 32, ic.v >= 200 ? 216 : 192, 24, 18, cx, y + 6, pri);
      ix += 42;
    } else if (ic.v >= 10) {
      cell_put(sc.next(), img, 0, 24 * int(ic.v / 10), 10, 16, cx, y + 6, pri);
      cell_put(sc.next(), img, 0, 24 * int(ic.v % 10), 10, 16, cx + 10, y + 6, pri);
      ix = cx + 10 + 16;
    } else {
      cell_put(sc.next(), img, 0, 24 * int(ic.v), 10, 16, cx, y + 6, pri);
      ix = cx + 16;
    }
  }
}

bool paralysed(const btl_member& m) { return m.bar[1] != 0; }

// The ban plates in rows below the icons.
void ban_plates(sub_cursor& sc, const mjgamechr* chr, int x, int y) {
  int plate[10], value[10];
  const int n = panel_ban_plates(chr, plate, value);
  int u = 0, v = 0;
  // u counts plates 0 to 7 and v counts plates 8 and 9. They weigh 2 and 3, and a total of up to 6
  // stays on one row: three ordinary plates fit, while four weigh 8 and wrap.
  for (int i = 0; i < n; ++i) (plate[i] < 8 ? u : v) += 1;
  int row[10] = {}, rows = 1;
  if (3 * v + 2 * u >= 7) {
    // Rows of three; the last two kinds start a row of their own.
    int r = 0, c = 0;
    for (int i = 0; i < n; ++i) {
      // Plates 0, 1, 3, 8 give rows 0, 0, 0, 1: the third plate already moved to a new row and
      // reset c, so plate 8 adds no further break. Plates 8 and 9 do not raise c and share a row.
      if (plate[i] >= 8 && c > 0 && (i == 0 || plate[i - 1] < 8)) ++r, c = 0;
      row[i] = r;
      if (plate[i] < 8 && ++c == 3) ++r, c = 0;
    }
    rows = r + 1;
  }
  bool any_mahi = false;
  for (int m = 0; m < team_member_num(chr->team); ++m) any_mahi |= paralysed(chr->team->member[m]);
  tex_rec* img = ma_img[52];
  int px = x + 4, last_row = -1;
  for (int i = 0; i < n; ++i) {
    if (row[i] != last_row) px = x + 4, last_row = row[i];
    const int r = row[i];
    // A single row sits at y + 42. Two rows start there too, or 2 pixels higher when a member is
    // paralysed; more rows start at y + 28. Rows are 17 apart.
    const int py = rows == 1 ? y + 42 : rows == 2 ? y + 28 + 17 * r + (any_mahi ? 12 : 14) : y + 28 + 17 * r;
    cell_put(sc.next(), img, 0, 20 * plate[i], 94, 20, px, py, 41);
    const int c = px + 56 + (plate[i] >= 8 ? 70 : 0);
    const int val = value[i];
    if (val >= 100) {
      cell_put(sc.next(), img, 96, 80, 30, 20, c - 1, py, 42);
    } else {
      // Digit cells are stored five to a column from x = 96: digit 7 is at column 7, row 2, so its
      // source is (112, 32).
      auto digit = [&](int d, int dx) { cell_put(sc.next(), img, 16 * (d / 5 + 6), 16 * (d % 5), 10, 15, c + dx, py + 1, 42); };
      if (val >= 10) digit(val / 10, 0);
      digit(val % 10, 8);
    }
    px += plate[i] >= 8 ? 98 : 84;
  }
}

}  // namespace

// A general ban hides the specific ones it covers: BAN_NAKI replaces the chi, pon and kan plates,
// and BAN_AGARI replaces ron and tumo. A ban whose value is 0 yields no plate. The fixed 200 makes
// ban_plates draw its picture for 100 and above instead of digits. Returns how many entries were
// filled; the rest of both arrays is left untouched.
int panel_ban_plates(const mjgamechr* chr, int plate[10], int value[10]) {
  if (!chr || !chr->hand || !chr->team) return 0;
  const uint8_t* b = chr->hand->bans;
  const uint32_t* slot = chr->team->waza.kouka_slot;
  const bool naki = b[BAN_NAKI] != 0, agari = b[BAN_AGARI] != 0;
  const struct {
    bool on;
    uint32_t v;
  } rows[10] = {
      {b[BAN_CHI] && !naki, slot[1]},
      {b[BAN_PON] && !naki, slot[2]},
      {(b[BAN_ANKAN] || b[BAN_MINKAN]) && !naki, slot[3]},
      {b[BAN_RON] && !agari, slot[4]},
      {b[BAN_TUMO] && !agari, slot[5]},
      {naki, 200},
      {b[BAN_DORA] != 0, 200},
      {b[BAN_YAKUMAN] != 0, 200},
      {agari, 200},
      {b[BAN_RITI] != 0, slot[11] ? slot[11] : 200},
  };
  int n = 0;
  for (int i = 0; i < 10; ++i)
    if (rows[i].on && rows[i].v) plate[n] = i, value[n] = rows[i].v > 999 ? 999 : int(rows[i].v), ++n;
  return n;
}

// Can redraw one block by itself, since it hides that block's sprites first. An index beyond the
// team's size therefore leaves the block hidden.
void panel_member_disp(mjgamechr* chr, int m) {
  panel_spr* p = panel_of(chr);
  if (!p || m < 0 || m >= TEAM_MEMBER_MAX) return;
  sprite_rec** s = p->mem[m];
  for (int i = 0; i < MEM_SPR; ++i) hide(s[i]);
  const int n = team_member_num(chr->team);
  if (m >= n) return;
  const btl_member& b = chr->team->member[m];
  const int32_t* e = seat_layout[seat_view(chr)][4];
  const int X = e[LY_X] + 2 + 126 * m + (n == 1 ? 64 : 0), Y = e[LY_Y] + 28;
  // With two members the portraits overlap, so the first is raised one priority step to lie in
  // front.
  const int P = e[LY_PRI] + 1 + (m == 0 && n > 1 ? 1 : 0);
  const seat_pic* sp = seat_pic_of(chr);
  tex_rec* face = sp ? sp->btl_face[m] : nullptr;
  if (n == 2) {
    if (m == 0) cell_put(s[MEM_FACE], face, 64, 0, 192, 128, X, Y - 28, P);
    else cell_put(s[MEM_FACE], face, 0, 0, 190, 128, X - 64, Y - 28, P);
  } else {
    cell_put(s[MEM_FACE], face, 0, 0, 256, 160, X - 64, Y - 28, P);
  }
  cell_put(s[MEM_NAME], ma_img[21], 0, 16 * int(b.chr_id), 122, 16, X + 2, Y + 1, P + 1);
  if (paralysed(b) && s[MEM_NAME]) s[MEM_NAME]->color[0] = 96, s[MEM_NAME]->color[1] = 255, s[MEM_NAME]->color[2] = 96;
  cell_put(s[MEM_SP_LABEL], ma_img[26], 0, 0, 32, 16, X + 2, Y + 62, P + 1);
  // Digits run leftward from the units and stop after the leading one, so 0 still shows one digit.
  // Just the lowest four digits fit.
  uint32_t sp_v = b.sp;
  for (int d = 0; d < 4; ++d) {
    cell_put(s[MEM_SP0 + d], ma_img[25], 0, 20 * int(sp_v % 10), 12, 18, X + 47 - 10 * d, Y + 61, P + 1);
    sp_v /= 10;
    if (!sp_v) break;
  }
  cell_put(s[MEM_GAGE], ma_img[27], 0, 0, 124, 24, X + 2, Y + 65, P + 1);
  // The bar is full at 500 per clv_max level. With clv_max 3 and gauge 750, 750 * 116 / 1500 gives
  // 58 of 116 pixels. A clv_max of 0 skips the division and leaves the bar empty.
  const uint64_t full = uint64_t(b.clv_max) * 500;
  uint64_t fill = full ? uint64_t(b.gauge) * 116 / full : 0;
  if (fill > 116) fill = 116;
  if (fill) cell_put(s[MEM_GAGE_FILL], ma_img[27], 3, 32, int(fill), 24, X + 5, Y + 65, P + 2);
  const int over = b.clv_max > 9 ? 9 : int(b.clv_max);
  cell_put(s[MEM_GAGE_OVER], ma_img[27], 0, 32 * (over + 1), 124, 24, X + 2, Y + 65, P + 3);
  cell_put(s[MEM_CLV_LABEL], ma_img[26], 0, 20, 32, 16, X + 92, Y + 58, P + 1);
  cell_put(s[MEM_CLV], ma_img[25], 32, 20 * int(b.clv > 9 ? 9 : b.clv), 12, 18, X + 111, Y + 54, P + 1);
  if (paralysed(b)) {
    const uint32_t c = b.bar[1] > 99 ? 99 : b.bar[1];
    cell_put(s[MEM_MAHI], ma_img[31], 32, 0, 24, 24, X, Y + 44, P + 5);
    // A single digit uses the tens position, next to the icon, so no gap appears.
    if (c < 10) {
      cell_put(s[MEM_MAHI_UNITS], ma_img[31], 0, 24 * int(c), 12, 16, X + 20, Y + 47, P + 5);
    } else {
      cell_put(s[MEM_MAHI_TENS], ma_img[31], 0, 24 * int(c / 10), 12, 16, X + 20, Y + 47, P + 5);
      cell_put(s[MEM_MAHI_UNITS], ma_img[31], 0, 24 * int(c % 10), 12, 16, X + 32, Y + 47, P + 5);
    }
  }
}

void panel_spr_make(mjgamechr* chr) {
  panel_spr* p = panel_of(chr);
  if (!p) return;
  // Releasing first keeps a repeated call from leaking the earlier sprites, and zeroes the slots
  // that the early return for four seats leaves unmade.
  panel_spr_free(chr);
  for (auto& s : p->spr)
    if ((s = spr_entry())) s->visible = 0;
  for (auto& s : p->ten)
    if ((s = spr_entry())) s->visible = 0;
  // The icons, plates and member blocks belong to the two-seat panel only.
  if (rk3() && rk3()->mode == 2) return;
  for (auto& s : p->sub)
    if ((s = spr_entry())) s->visible = 0;
  for (auto& m : p->mem)
    for (auto& s : m)
      if ((s = spr_entry())) s->visible = 0;
}

void panel_spr_free(mjgamechr* chr) {
  panel_spr* p = panel_of(chr);
  if (!p) return;
  for (auto& s : p->spr) spr_free(s);
  for (auto& s : p->ten) spr_free(s);
  for (auto& s : p->sub) spr_free(s);
  for (auto& m : p->mem)
    for (auto& s : m) spr_free(s);
  // Clears the pointers so that later drawing finds null slots, not released sprites.
  std::memset(p, 0, sizeof *p);
}

void panel_disp(mjgamechr* chr) {
  panel_spr* p = panel_of(chr);
  if (!p || !rk3()) return;
  // Everything is hidden before the hand is checked, so a seat without one shows an empty panel,
  // and parts that no longer apply, such as the riichi stick, vanish.
  for (auto& s : p->spr) hide(s);
  for (auto& s : p->ten) hide(s);
  for (auto& s : p->sub) hide(s);
  for (auto& m : p->mem)
    for (auto& s : m) hide(s);
  const seki_rec* h = chr->hand;
  if (!h) return;
  const int v = seat_view(chr);
  const bool four = rk3()->mode == 2;
  const int pos = chr->pos & 3;
  const auto& L = seat_layout[v];
  // At four seats the acting seat's panel stands out by staying left.
  const int s = four && h != turn_hand() ? 16 : 0;

  pnl_put(p->spr[PNL_BG], ma_img[15 + pos], L[4], 0, s, 0, 0);
  // The two-seat background overrides the size taken from the layout entry.
  if (!four && p->spr[PNL_BG] && p->spr[PNL_BG]->visible) {
    p->spr[PNL_BG]->src_w = p->spr[PNL_BG]->width = 256;
    p->spr[PNL_BG]->src_h = p->spr[PNL_BG]->height = 120;
  }
  if (four) {
    const seat_pic* sp = seat_pic_of(chr);
    pnl_put(p->spr[PNL_FACE], sp ? sp->v4_face : nullptr, L[5], 0, s, 0, 0);
    pnl_put(p->spr[PNL_OVER], ma_img[19], L[6], pos, s, 0, 0);
    const int chr_id = chr->team && team_member_num(chr->team) > 0 ? int(chr->team->member[0].chr_id) : 0;
    pnl_put(p->spr[PNL_NAME], ma_img[20], L[9], chr_id, s - 80, 0, 0);
  }
  pnl_put(p->spr[PNL_OYA], ma_img[11], L[10], h->oya_flag ? 1 : 0, s, 0, 0);
  pnl_put(p->spr[PNL_KAZE], ma_img[12], L[11], h->kaze & 3, s, 0, 0);
  if (h->riti) pnl_put(p->spr[PNL_RITI], ma_img[13], L[12], 0, s, 0, 0);

  // Points: the unit cell, then the digits leftward, then the minus sign.
  const int32_t ten = h->ten;
  // Negative points take their cells from 24 pixels further right in the picture.
  const int neg = ten < 0 ? 24 : 0;
  pnl_put(p->spr[PNL_TEN_UNIT], ma_img[14], L[7], 0, s, 0, neg);
  // Widened to 64 bits before negating, since the lowest 32-bit value has no positive counterpart.
  int64_t a = ten < 0 ? -int64_t(ten) : ten;
  int cell = 0;
  // For -1200 the digits 0, 0, 2, 1 go at offsets 0, -12, -24 and -36, and the minus sign, cell
  // 10, at -48. Running the body once first lets 0 points show a digit. The sign needs a free
  // cell, so eight digits leave no room for it.
  do {
    pnl_put(p->ten[cell], ma_img[14], L[8], int(a % 10), s - 12 * cell, 0, neg);
    a /= 10;
    ++cell;
  } while (a > 0 && cell < PANEL_TEN_CELLS);
  if (neg && cell < PANEL_TEN_CELLS) pnl_put(p->ten[cell], ma_img[14], L[8], 10, s - 12 * cell, 0, neg);
  if (four) return;

  // One cursor serves both calls, so plates continue after the sprites the icons used; a second
  // cursor would reuse those.
  sub_cursor sc{p};
  status_icons(sc, chr, L[4][LY_X], L[4][LY_Y], L[4][LY_PRI] + 1);
  ban_plates(sc, chr, L[4][LY_X], L[4][LY_Y]);
  for (int m = 0; m < team_member_num(chr->team); ++m) panel_member_disp(chr, m);
}

// Empty seats are skipped, and the count is also capped at the array size.
void panel_disp_all() {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i]) panel_disp(mj_client.chr[i]);
}
