// The hand-tile cursor: one invisible button over each tile the seat may
// pick; the slot under the pointer (mouse) or the key cursor (keys) is
// written into the seat object's chosen slot, which raises that tile.
#include "presentation/haisel.h"

#include <cstdio>
#include <cstring>

#include "base/hit.h"
#include "base/input.h"
#include "base/mem.h"
#include "base/sound.h"
#include "match/cpu.h"
#include "presentation/ma_board.h"

// Keeps one cursor over a seat's hand and turns the pointer or key position into the seat's
// sel_slot. haisel_make replaces any earlier cursor, builds the buttons from the board's layout
// and picture sizes, and sets the starting slot. haisel_ctrl, meant to be called repeatedly,
// copies the menu's choice into index and then into sel_slot, and redraws the hand when those two
// differ. Slot tehai_cnt is the drawn tile, the one slot open to a riti hand.
haisel_rec* haisel_cur = nullptr;

namespace {

int drawn_slot(const mjgamechr* c) { return c && c->hand ? tehai_cnt(c) : 13; }
bool in_riti(const mjgamechr* c) { return c && c->hand && c->hand->riti; }

int selected_slot(const haisel_rec* h) {
  const hit_mas* m = h->menu;
  if (!m || m->selected < 0 || m->selected >= m->count) return -1;
  return m->buttons[m->selected].user1;
}

void button(hit_mas* m, int slot, int x, int y, int w, int h) {
  char name[kHitNameMax];
  std::snprintf(name, sizeof name, "%s_%d_%d", m->group, slot, 0);
  if (hit_data* b = hit_add(m, nullptr, slot, x, y, w, h, name, slot, 0)) {
    b->column = slot, b->row = 0;
    ++m->grid_count;
  }
}

}  // namespace

void haisel_free() {
  haisel_rec* h = haisel_cur;
  if (!h) return;
  hit_free(h->menu);
  mem_free(h);
  haisel_cur = nullptr;
}

void haisel_make(mjgamechr* chr, int purpose) {
  haisel_free();
  auto* h = static_cast<haisel_rec*>(mem_alloc(sizeof(haisel_rec), "haisel"));
  if (!h) return;
  std::memset(h, 0, sizeof *h);
  h->chr = chr;
  h->purpose = purpose;
  h->index = -1;
  haisel_cur = h;
  if (!chr) return;
  const int n = drawn_slot(chr);
  const bool riti = in_riti(chr);
  // Keys need a tile to start from, so a slot outside 0 to n falls back to the drawn tile; the
  // mouse starts with none.
  if (key_mode == 1) {
    if (chr->sel_slot < 0 || chr->sel_slot > n) chr->sel_slot = n;
    if (riti) chr->sel_slot = n;
    h->index = chr->sel_slot;
  } else {
    chr->sel_slot = -1;
  }
  h->menu = hit_entry(14, nullptr);
  if (!h->menu) {
    // No menu to point into: the drawn tile stays chosen, so that a decide
    // still discards rather than the turn waiting for ever.
    h->index = chr->sel_slot = n;
    return;
  }
  hit_grid_set(h->menu, 0, 14, 1, 1, 0, "HSL");
  pai_img_init();
  const int v = seat_view(chr);
  const int set = seat_view_sets[v][VSET_TEHAI];
  const int fw = pai_img_set[set][1][2], fh = pai_img_set[set][1][3] + pai_img_set[set][35][3];
  const int32_t* hand = seat_layout[v][0];
  const int32_t* drawn = seat_layout[v][1];
  const int melds = chr->hand ? chr->hand->naki_num : 0;
  const bool left = chr->pos == 1;
  if (!riti) {
    // Each meld takes three tile widths off the hand: with two, slot 0 starts 6 * fw along. The
    // seat that grows leftwards counts from a right edge, hence one more fw back.
    int x = hand[LY_X] + (left ? -1 : 1) * 3 * melds * fw;
    if (left) x -= fw;
    for (int s = 0; s < n; ++s) {
      button(h->menu, s, x, hand[LY_Y], fw, fh);
      x += left ? -fw : fw;
    }
  }
  button(h->menu, n, drawn[LY_X] - (left ? fw : 0), drawn[LY_Y], fw, fh);
  hit_link_make(h->menu);
  h->menu->active = 1;
  h->menu->selected = -1;
  // Matched by user1, not by position: a riti hand has a single button, at position 0, that holds
  // slot n.
  for (int i = 0; i < h->menu->count; ++i)
    if (h->menu->buttons[i].user1 == h->index) h->menu->selected = i;
  if (key_mode == 1) tehai_disp(chr);
}

int haisel_ctrl() {
  haisel_rec* h = haisel_cur;
  if (!h) return -1;
  mjgamechr* c = h->chr;
  const int n = drawn_slot(c);
  const bool riti = in_riti(c);
  const int slot = selected_slot(h);
  if (!h->menu) return 0;
  if (key_mode != 1) {
    const bool valid = slot >= 0 && (!riti || slot == n);
    if (!valid)
      h->index = -1;
    else if (slot != h->index)
      h->index = slot, sys_se_play(1);
  } else {
    // With keys an index below 0 becomes the drawn tile, and a missing menu choice keeps the old
    // slot.
    h->index = h->index < 0 ? n : (slot >= 0 ? slot : h->index);
    if (riti) h->index = n;
  }
  if (c && c->sel_slot != h->index) {
    c->sel_slot = h->index;
    tehai_disp(c);
  }
  return 0;
}
