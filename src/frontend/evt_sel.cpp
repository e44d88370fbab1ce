// The event player's choice window: one row per choice text in a framed
// window over the middle of the screen, the cursor on the row under the
// mouse or moved by the keys; decide takes the row's entry of the choice
// table (the next script, an event flag) and the script goes on.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/hit.h"
#include "base/save.h"
#include "base/input.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/waku.h"
#include "frontend/evt.h"

namespace {

constexpr int32_t kRowH = 24, kPadX = 40, kPadY = 12, kCharW = 20, kMinW = 240;
constexpr int32_t kScreenW = 1280, kAboveWindow = 470;
constexpr int32_t kOverLayers = 19;  // the window's own priorities 8..11 become 27..30
constexpr int32_t kFlagBase = 928, kSeenBase = 1056;

// The choice table holds no rows: every choice goes on with the script.
const evt_sel_row kNoRows[] = {{-1, {}}};
const evt_sel_row* sel_tbl = kNoRows;

void moved(sprite_rec* s, int32_t dx, int32_t dy) {
  if (s) s->x += dx, s->y += dy;
}

}  // namespace

void evt_sel_tbl_set(const evt_sel_row* rows) { sel_tbl = rows ? rows : kNoRows; }

void evt_sel_rect(int32_t i, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  const waku_win* win = evt_sel_win;
  *x = *y = *w = *h = 0;
  if (!win || !win->menu || i < 0 || i >= win->menu->count) return;
  const hit_data& b = win->menu->buttons[i];
  *x = b.x, *y = b.y, *w = b.width, *h = b.height;
}

int32_t evt_sel_open() {
  evt_sel_close();
  if (evt.sel_count <= 0) return 0;
  waku_win* w = waku_entry();
  if (!w) return 0;
  int32_t chars = 0;
  std::string rows;
  for (int32_t i = 0; i < evt.sel_count; ++i) {
    const int32_t n = int32_t(std::strlen(evt.sel[i]) + 1) / 2;
    if (n > chars) chars = n;
    if (i) rows += '\n';
    rows += evt.sel[i];
  }
  w->set_width = chars * kCharW + 2 * kPadX;
  if (w->set_width < kMinW) w->set_width = kMinW;
  w->set_height = evt.sel_count * kRowH + 2 * kPadY;
  waku_list_set(w);
  waku_frame_set(w);
  // Centred, above the message window.
  const int32_t x = (kScreenW - w->width) / 2, y = (kAboveWindow - w->height) / 2 > 0 ? (kAboveWindow - w->height) / 2 : 0;
  for (sprite_rec* q : w->frame) moved(q, x, y);
  w->x = x, w->y = y;
  waku_pri_set(w);
  w->title_align = 1;
  w->margin_x = kPadX, w->margin_y = kPadY;
  w->cursor_ofs_x = kPadX - 30, w->cursor_ofs_y = 0;
  w->grid_columns = 1, w->grid_rows = evt.sel_count, w->grid_value = evt.sel_count;
  w->menu = hit_entry(evt.sel_count, waku_bar_set);
  if (!w->menu) {
    waku_free(w);
    return 0;
  }
  waku_hit_set(w);
  for (int32_t i = 0; i < evt.sel_count; ++i) {
    char name[kHitNameMax];
    std::snprintf(name, sizeof name, "%s_0_%d", w->menu->group, int(i));
    hit_data* b = hit_add(w->menu, nullptr, i, x, y + kPadY + kRowH * i, w->width, kRowH, name, i, 1);
    if (!b) continue;
    b->column = 0, b->row = i;
    b->owner = w;
    ++w->menu->grid_count;
  }
  // Finished as every list is, so that a player on the keys has its first row and moves in it.
  hit_menu_done(w->menu);
  waku_mes_set(w, rows.c_str());
  waku_on(w);
  // Over the script's four picture layers (23..26), under the message window (31).
  for (sprite_rec* q : {w->frame[0], w->frame[1], w->frame[2], w->frame[3], w->bg, w->cursor, w->arrow, w->text})
    if (q) q->priority += kOverLayers;
  // On the keys the first row is selected already and Return takes it, so
  // the marker stands there from the first frame.
  if (w->menu->selected >= 0 && w->menu->selected < w->menu->count)
    waku_bar_set(&w->menu->buttons[w->menu->selected], 1);
  evt_sel_win = w;
  return 1;
}

void evt_sel_close() {
  if (!evt_sel_win) return;
  waku_off();
  waku_free(evt_sel_win);
  evt_sel_win = nullptr;
}

int32_t evt_sel_main() {
  hit_mas* m = evt_sel_win ? evt_sel_win->menu : nullptr;
  if (!m || m->selected < 0 || m->selected >= m->count || !(input_trg & INPUT_DECIDE)) return 0;
  const hit_data& b = m->buttons[m->selected];
  if (b.user2 == 0) return 0;
  const int32_t pick = b.user1;
  sys_se_play(0);
  evt_sel_close();
  evt.sel_mode = 0;
  evt.sel_pick = pick;
  const evt_sel_row* row = sel_tbl;
  while (row->script >= 0 && row->script != evt.script) ++row;
  if (row->script < 0 || pick < 0 || pick >= kEvtChoiceMax) return 0;
  const evt_sel_row::entry_rec e = row->entry[pick];
  if (e.next == 0)
    evt.end_flag = 1;
  else
    evt_start(e.next);
  if (e.flag > 0 && cur_game && kFlagBase + e.flag < kSeenBase) cur_game[kFlagBase + e.flag] = 1;
  return evt.end_flag ? 2 : 0;
}
