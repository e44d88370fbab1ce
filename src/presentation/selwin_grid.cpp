// The tile-grid picker and the meld-tile choice, both selection windows.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/hit.h"
#include "base/input.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "match/seat_lookup.h"
#include "presentation/ma_board.h"
#include "presentation/selwin.h"
#include "rules/hai_query.h"
#include "rules/kawa.h"
#include "rules/yama.h"

namespace {

// Two pickers built on the selection window: one marks tiles in a grid, the other chooses among
// the melds a seat may call. Each opener closes the current window, builds its own and publishes
// it in selwin_cur as the last step; the matching ctrl function is then called per frame. A ctrl
// function returns 0 while the choice is open, -1 on cancel and a positive value when done, and it
// leaves closing the window to its caller. Tile picks go to the team's technique block and the
// caller's array, a meld to the hand's opt_sel.
constexpr int kGridButtons = 50;

bool in_list(const pai* list, int n, pai p) {
  // Looks at no more than 16 entries, whatever count is passed.
  for (int i = 0; i < n && i < 16; ++i)
    if (list[i] == p) return true;
  return false;
}

void grid_row(selwin* w, pai shown, pai real, bool selectable) {
  // A tile that finds no room is dropped. hai_real is set after the call because selwin_add clears
  // the row first.
  if (!selwin_add(w, SW_ROW_PAI, shown, -1, selectable ? 1 : 0, 0, nullptr, nullptr, w->team, nullptr)) return;
  selwin_row& r = w->row[w->rows - 1];
  r.hai_real = real;
}

// Kinds without a case here add no tiles, and the window opens empty.
void grid_rows(selwin* w, int kind) {
  mjgamechr* c = w->chr;
  seki_rec* h = c ? c->hand : nullptr;
  rk3_sys* s = rk3();
  if (!s) return;
  switch (kind) {
    case 6:
    case 21: {
      if (!h) return;
      static kawa_rec river[KAWA_MAX];
      const int n = kawa_get(h, river);
      for (int i = 0; i < n && i < KAWA_MAX; ++i) {
        const kawa_rec& k = river[i];
        const int st = k.status & 0x7f;
        // The low seven bits must be 0, 1 or 7 and the top bit clear: a status of 0x81 is refused
        // although its low bits are 1.
        if (k.hai && !(k.status & 0x80) && (st == 0 || st == 1 || st == 7)) grid_row(w, k.hai, 0, true);
      }
      break;
    }
    case 9:
      for (int i = 0; i < s->dora_num && i < 5; ++i) {
        const pai p = s->yama[dora_cell(i)].hai;
        grid_row(w, p, 0, true);
      }
      break;
    case 11:
      for (int k = 1; k <= PAI_KINDS; ++k) grid_row(w, pai(k), 0, true);
      break;
    case 10:
      for (int k = 1; k <= PAI_KINDS; ++k) {
        const pai p = yama_kind_next(k);
        // When yama_kind_next gives 0, the kind keeps its cell as a darkened back that cannot be
        // picked, so the other kinds stay in place: kind 10 still opens the second line of nine.
        grid_row(w, p, 0, p != 0);
      }
      break;
    case 25:
    case 26: {
      // 25 offers the opponent's hand, whose tiles the window's team picks
      // among (seen only through a technique); 26 the seat's own, picked by
      // its opponent. The server's copy and the client's are the same record
      // on this side.
      if (kind == 25) {
        const mjgamechr* a = aite_chr(w->team);
        h = a ? a->hand : nullptr;
      }
      if (!h) return;
      // Kinds 25 and 26 need a window with a team, whose technique block is read here.
      const team_waza_blk& wz = w->team->waza;
      // The last occupied slot; in kind 26 a hand in riichi may give up that tile alone.
      int last = -1;
      for (int i = 0; i < 14; ++i)
        if (h->tehai[i]) last = i;
      for (int i = 0; i < 14; ++i) {
        const pai p = h->tehai[i];
        // An empty slot holds no tile to pick: it gets no cell, so that no
        // dead back stands among the tiles.
        if (!p) continue;
        const bool listed = in_list(h->mark_hai, h->mark_num, p);
        if (kind == 25) {
          // A tile is shown face up when it is marked, when either counter runs, or when both
          // counters are exactly 0 and the view slot is set. Otherwise the back is shown, and
          // hai_real still carries the true tile for pick_set.
          const bool open = listed || wz.kouka_cnt[37] > 0 || wz.kouka_cnt[108] > 0 ||
                            (wz.kouka_cnt[37] == 0 && wz.kouka_cnt[108] == 0 && wz.kouka_slot[KSLOT_VIEW]);
          grid_row(w, open ? p : 0, p, true);
        } else {
          // The reverse of kind 25: here the marked tiles are the ones shown as backs.
          grid_row(w, listed ? 0 : p, p, !h->riti || i == last);
        }
      }
      break;
    }
    default:
      break;
  }
}

void marks_redraw(selwin* w) {
  for (int i = 0; i < w->rows; ++i) {
    selwin_row& r = w->row[i];
    if (r.type != SW_ROW_PAI) continue;
    // The mark sprite is made on first need and kept for later toggles; row_free releases it.
    if (!r.pick_mark) r.pick_mark = spr_entry();
    if (!r.pick_mark) continue;
    spr_tex_set(r.pick_mark, ma_img[29], r.x - 5, r.y + 8, 0, 0, 40, 40, 100);
    r.pick_mark->visible = r.state == SW_ST_OK && ma_img[29] ? 1 : 0;
  }
}

// Stores the picks in window order, not in the order they were made: row 7 picked before row 2
// still comes second. Without a team nothing is stored, the result array included.
void pick_set(selwin* w) {
  mjbtlteam* t = w->team;
  if (!t) return;
  int n = 0;
  for (int i = 0; i < w->rows; ++i) {
    const selwin_row& r = w->row[i];
    if (r.type != SW_ROW_PAI || r.state != SW_ST_OK) continue;
    const pai p = r.hai_real ? r.hai_real : r.hai;
    // sel_a is filled from index 1, while result starts at 0. waza_hai is overwritten in each turn
    // and ends as the last picked tile in the window.
    if (n + 1 < SEL_HAI_MAX) t->waza.sel_a[n + 1] = p;
    if (w->result && n < w->picks_need) w->result[n] = p;
    t->waza.waza_hai = p;
    ++n;
  }
}

}  // namespace

// The result array is kept by pointer until the choice ends, so it must outlive the window.
void hai_grid_open(mjgamechr* chr, uint8_t* result, int picks, int kind) {
  selwin_close();
  selwin* w = selwin_make(chr, kind);
  if (!w) return;
  // Made before grid_rows, because selwin_add gives a row its button only when the menu is there.
  w->menu = hit_entry(kGridButtons, nullptr);
  if (!w->menu) {
    selwin_free(w);
    return;
  }
  w->result = result;
  w->picks_need = picks;
  sys_se_play(25);
  if (chr) chr->sel_slot = -1;
  // Keys walk the grid as it is laid out.
  hit_grid_set(w->menu, 0, w->cols, 5, 1, 1, "MST");
  grid_rows(w, kind);
  selwin_menu_start(w);
  selwin_cur = w;
}

int hai_grid_ctrl() {
  selwin* w = selwin_cur;
  if (!w) return -1;
  // Kind 10 cannot be cancelled; the key is ignored and the frame goes on. Kind 21 may stop early:
  // with 2 of 3 tiles marked, cancel stores them and returns 2.
  if ((input_trg & INPUT_CANCEL) && w->kind != 10) {
    if (w->kind == 21 && w->picks > 0) {
      pick_set(w);
      return w->picks;
    }
    sys_se_play(9);
    return -1;
  }
  selwin_hover(w);
  const int n = selwin_decided(w);
  if (n < 0) return 0;
  selwin_row& r = w->row[n];
  if (r.type != SW_ROW_PAI) return 0;
  if (!r.selectable) {
    sys_se_play(2);
    return 0;
  }
  // Deciding on a marked tile takes the mark off again and lowers the count.
  r.state = r.state == SW_ST_OK ? SW_ST_OFF : SW_ST_OK;
  w->picks += r.state == SW_ST_OK ? 1 : -1;
  marks_redraw(w);
  // The last needed pick ends the choice at once, with no further confirmation.
  if (w->picks >= w->picks_need) {
    pick_set(w);
    return w->picks_need;
  }
  return 0;
}

namespace {

// Centres up to four tiles in a 144 x 112 box, measuring them by picture 1 of the set. Three tiles
// 30 pixels wide would start at (144 - 90) / 2 = 27. Sprites 2i and 2i + 1 are the edge and face
// of tile i.
void mentu_disp(selwin* w, int k, const naki_opt& o, int x, int y) {
  pai_img_init();
  const int v = seat_view(w->chr);
  const int set = seat_view_sets[v][VSET_NAKI];
  const int n = o.count > 4 ? 4 : o.count;
  const int tw = pai_img_set[set][1][2];
  const int eh = pai_img_set[set][35][3];
  const int left = x + (144 - n * tw) / 2;
  const int top = y + (112 - pai_img_set[set][1][3] - eh) / 2 + (o.type == NAKI_CHI || o.type == NAKI_PON ? 10 : 0);
  for (int i = 0; i < n; ++i) {
    sprite_rec* edge = w->mentu_pai[k][2 * i];
    sprite_rec* face = w->mentu_pai[k][2 * i + 1];
    const int16_t* e = pai_img_set[set][35];
    const int16_t* f = pai_img_set[set][pai_img_idx[o.hai[i]]];
    if (edge) spr_tex_set(edge, ma_img[4], left + i * tw, top, e[0], e[1], e[2], e[3], 95);
    if (face) spr_tex_set(face, ma_img[4], left + i * tw, top + e[3], f[0], f[1], f[2], f[3], 95);
    for (sprite_rec* s : {edge, face})
      if (s) s->visible = ma_img[4] ? 1 : 0;
  }
}

}  // namespace

void mentu_sel_open(mjgamechr* chr) {
  selwin_close();
  selwin* w = selwin_make(chr, 5);
  if (!w) return;
  w->mentu_chr = chr;
  seki_rec* h = chr ? chr->hand : nullptr;
  int count = h ? h->opt_num : 0;
  // Bounded by both the sprite table and the hand's option array, as k indexes the two.
  if (count > MENTU_SEL_MAX) count = MENTU_SEL_MAX;
  if (count > SEKI_OPT_MAX) count = SEKI_OPT_MAX;
  if (count < 0) count = 0;
  w->mentu_menu = hit_entry(count, nullptr);
  if (w->mentu_menu) hit_grid_set(w->mentu_menu, 0, 1, count, 0, 1, "MJS");
  const int bx = w->x + w->w / 2 - 72;
  // Boxes stand 120 pixels apart, centred on the panel: with two options they start at y = 184 +
  // 176 - 120 = 240, then 360.
  const int by0 = w->y + w->h / 2 - 60 * count;
  for (int k = 0; k < count; ++k) {
    const int by = by0 + 120 * k;
    for (sprite_rec*& s : w->mentu_pai[k]) {
      s = spr_entry();
      if (s) s->visible = 0;
    }
    mentu_disp(w, k, h->opt[k], bx, by);
    if (w->mentu_menu) {
      char name[kHitNameMax];
      std::snprintf(name, sizeof name, "MJS_0_%d", k);
      // The button keeps only the option's index, so the hand's options must not change while the
      // window is open.
      if (hit_data* b = hit_add(w->mentu_menu, nullptr, k, bx, by, 144, 112, name, k, 0)) {
        b->column = 0, b->row = k;
        ++w->mentu_menu->grid_count;
      }
    }
  }
  if (w->mentu_menu) hit_link_make(w->mentu_menu), w->mentu_menu->active = 1;
  w->mentu_cursor = spr_entry();
  if (w->mentu_cursor) {
    spr_tex_set(w->mentu_cursor, ma_img[22], bx - 8, by0, 0, 0, 160, 126, 98);
    w->mentu_cursor->visible = 0;
  }
  selwin_cur = w;
}

int mentu_sel_ctrl() {
  selwin* w = selwin_cur;
  // With no window the answer is 1, as if chosen; a window without a menu counts as cancelled.
  if (!w || !w->mentu_menu) return w ? -1 : 1;
  if (input_trg & INPUT_CANCEL) {
    sys_se_play(3);
    return -1;
  }
  hit_mas* m = w->mentu_menu;
  const int sel = m->selected >= 0 && m->selected < m->count ? m->selected : -1;
  // A decision counts only for the option already under the cursor. If the selection moved in this
  // same frame, the cursor moves first and another press is needed.
  if ((input_trg & INPUT_DECIDE) && sel >= 0 && sel == w->mentu_hover) {
    seki_rec* h = w->mentu_chr ? w->mentu_chr->hand : nullptr;
    if (h) h->opt_sel = h->opt[m->buttons[sel].user1];
    return 1;
  }
  if (sel != w->mentu_hover) {
    w->mentu_hover = sel;
    if (sel >= 0) {
      if (w->mentu_cursor) {
        w->mentu_cursor->x = m->buttons[sel].x - 8;
        w->mentu_cursor->y = m->buttons[sel].y;
        w->mentu_cursor->visible = ma_img[22] ? 1 : 0;
      }
      sys_se_play(1);
    } else if (w->mentu_cursor) {
      w->mentu_cursor->visible = 0;
    }
  }
  return 0;
}
