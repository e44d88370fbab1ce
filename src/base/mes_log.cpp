// The backlog of every text shown and its view: six past texts over a
// dimmed screen with a scroll bar; a row's voice can be played again.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/act_mes.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/tex.h"

char mes_log_tbl[kMesLogMax][kMesLogText];
int32_t mes_log_count = 0;
mes_log_view mes_log;

namespace {

// The bar reaches from x 1259 to 1280: up arrow at y 0 to 38, track from 38 to 638, down arrow
// from 682 to 720.
constexpr int32_t kBarX = 1259, kBarW = 21, kTrackY = 38, kTrackH = 600, kUpY = 0, kDownY = 682, kArrowH = 38;
constexpr int32_t kRowY = 18, kRowH = 112;

bool inside(int32_t y0, int32_t h) {
  return mouse_x >= kBarX && mouse_x < kBarX + kBarW && mouse_y >= y0 && mouse_y < y0 + h;
}

void quad(sprite_rec* s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pri, uint8_t r, uint8_t g, uint8_t b,
          uint8_t a) {
  if (!s) return;
  spr_tex_set(s, nullptr, x, y, 0, 0, w, h, pri);
  s->color[0] = r, s->color[1] = g, s->color[2] = b, s->color[3] = a;
  s->visible = 1;
}

// The view takes its priorities from the game window: the dimming one below this value, the scroll
// bar one above it.
int32_t window_pri() { return mes_game ? mes_game->priority : 31; }

// The last text may become the top row, which leaves the rows under it empty.
int32_t clamp_first(int32_t first) {
  if (mes_log_count < 5) return 0;
  if (first > mes_log_count - 1) first = mes_log_count - 1;
  return first < 0 ? 0 : first;
}

// Turns a thumb position within the track into a text number. With 100 texts the thumb is 32 high
// and span is 568, so y 284 gives 5000 and then text 50. The lowest position gives 100, which
// callers clamp to 99.
int32_t first_at(int32_t y) {
  int32_t span = kTrackH - mes_log.thumb_h;
  if (span <= 0) return 0;
  return int32_t(int64_t(y) * 10000 / span * mes_log_count / 10000);
}

void first_set(int32_t first) {
  first = clamp_first(first);
  // Redrawing lays out every visible text again, so an unchanged position is skipped.
  if (first == mes_log.first) return;
  mes_log.first = first;
  mes_log_draw();
}

// Shows one past text in full at once. It leaves mes_cur on the copy, and mes_log_draw puts it
// back after the last row.
void copy_show(mes_log_copy* c, int32_t row) {
  mes_cur = &c->rec;
  mes_page_clear();
  c->rec.win_y = kRowY + kRowH * row;
  mes_set(mes_log_tbl[c->index]);
  for (int32_t i = 0; i < kMesCells * 2; ++i) {
    // A running wait would make mes_step return 1 without moving, so it is dropped before each
    // step.
    c->rec.wait = 0;
    if (mes_step() && c->rec.page_done) break;
  }
  c->rec.wait = 0;
  mes_win_on();
  if (sprite_rec* s = c->rec.mes_spr) {
    // Texts with a voice are tinted by lowering green and blue to 192.
    s->color[0] = 255, s->color[1] = c->rec.voice[0] ? 192 : 255, s->color[2] = s->color[1];
  }
}

}  // namespace

void mes_log_add(const char* text) {
  if (!text) return;
  if (mes_log_count >= kMesLogMax) {
    // A full log loses its oldest 512 texts in one go, so the next 511 additions after this one
    // need no move.
    std::memmove(mes_log_tbl[0], mes_log_tbl[512], size_t(kMesLogMax - 512) * kMesLogText);
    mes_log_count -= 512;
  }
  char* e = mes_log_tbl[mes_log_count];
  std::memset(e, 0, kMesLogText);
  std::strncpy(e, text, kMesLogText - 1);  // a longer text keeps its first 1,023 bytes
  ++mes_log_count;
}

void mes_log_thumb(int32_t count, int32_t first, int32_t* height, int32_t* y) {
  if (count < kMesLogRows) {
    *height = kTrackH, *y = 0;
    return;
  }
  // Ten texts give a height of 60, and first 9 puts y at 540, the end of the track. From 19 texts
  // on the height stays at 32. Fewer than kMesLogRows texts have returned above, so count - 1 is
  // not zero here.
  int32_t h = count < 569 ? kTrackH / count : 32;
  if (h < 32) h = 32;
  *height = h;
  *y = (kTrackH - h) * first / (count - 1);
}

mes_log_copy* mes_log_find(int32_t index) {
  // Empty rows are stored as -1 and must not match a copy.
  if (index < 0) return nullptr;
  for (mes_log_copy& c : mes_log.copy)
    if (c.used && c.index == index) return &c;
  return nullptr;
}

void mes_log_open() {
  if (mes_log.open) return;
  act_mes* game = mes_game ? mes_game : mes_cur;
  mes_win_off();
  // mes_ctrl returns early for a suspended record, so the game's text stands still behind the
  // view.
  if (game) game->suspended = 1;
  std::memset(&mes_log, 0, sizeof mes_log);
  mes_log.open = 1;
  mes_log.bar = tex_load("CID_TEX_MES_BAR");
  mes_log.dim = spr_entry();
  mes_log.track = spr_entry();
  mes_log.thumb_top = spr_entry();
  mes_log.thumb_bottom = spr_entry();
  mes_log.highlight = spr_entry();
  quad(mes_log.highlight, 0, 0, kBarX, kRowH, window_pri(), 255, 0, 0, 128);
  mes_log.row = -1;
  mes_log.menu = hit_entry(kMesLogRows, nullptr);
  if (hit_mas* m = mes_log.menu) {
    hit_grid_set(m, kMesLogRows, 1, kMesLogRows, 1, 0, "MCM");
    for (int32_t k = 0; k < kMesLogRows; ++k) {
      char name[kHitNameMax];
      std::snprintf(name, sizeof name, "%s_%d_%d", "MCM", 0, k);
      hit_data* b = hit_add(m, nullptr, k, 0, kRowY + kRowH * k, kBarX, kRowH, name, k, 0);
      if (b) b->column = 0, b->row = k;
    }
    hit_link_make(m);
    m->active = 1;
  }
  for (mes_log_copy& c : mes_log.copy) {
    act_mes_init(&c.rec, 1);
    mes_win_set_a();
    // Mode 0 keeps mes_step from reflowing a copy, which it does only in mode 1.
    c.rec.text_mode = 0;
    c.rec.text_x = 120, c.rec.text_y = 16;
    c.used = 0, c.index = -1;
  }
  mes_cur = game;
  // Opens on the newest texts: with 20 texts and six rows, first is 14 and the rows show 14 to 19.
  mes_log.first = mes_log_count > kMesLogRows ? mes_log_count - kMesLogRows : 0;
  mes_log_draw();
}

void mes_log_draw() {
  if (!mes_log.open) return;
  act_mes* game = mes_game;
  int32_t pri = window_pri();
  quad(mes_log.dim, 0, 0, 1280, 720, pri - 1, 0, 0, 0, 128);
  if (mes_log.track) {
    spr_tex_set(mes_log.track, mes_log.bar, kBarX, 0, 0, 0, kBarW, 720, pri + 1);
    mes_log.track->visible = 1;
  }
  for (int32_t k = 0; k < kMesLogRows; ++k)
    mes_log.shown[k] = mes_log.first + k < mes_log_count ? mes_log.first + k : -1;
  int32_t h = 0, y = 0;
  mes_log_thumb(mes_log_count, mes_log.first, &h, &y);
  mes_log.thumb_h = h, mes_log.thumb_y = y;
  // The lower part takes the odd pixel: a height of 33 splits into 16 and 17. The parts are cut
  // from opposite ends of the texture, so the thumb can change height and keep both ends.
  int32_t top = h / 2, bottom = h - h / 2;
  if (mes_log.thumb_top) {
    spr_tex_set(mes_log.thumb_top, mes_log.bar, kBarX, kTrackY + y, 32, 0, kBarW, top, pri + 1);
    mes_log.thumb_top->visible = 1;
  }
  if (mes_log.thumb_bottom) {
    spr_tex_set(mes_log.thumb_bottom, mes_log.bar, kBarX, kTrackY + y + top, 32, 720 - bottom, kBarW, bottom,
                pri + 1);
    mes_log.thumb_bottom->visible = 1;
  }
  // Clears and hides all copies and releases those whose text has left the view. This comes before
  // the rows are filled, so that new texts find free copies.
  for (mes_log_copy& c : mes_log.copy) {
    mes_cur = &c.rec;
    mes_page_clear();
    for (sprite_rec* s : {c.rec.win_spr, c.rec.mes_spr, c.rec.icon_spr})
      if (s) s->visible = 0;
    bool keep = false;
    for (int32_t idx : mes_log.shown) keep = keep || (c.used && idx >= 0 && idx == c.index);
    if (!keep) c.used = 0, c.index = -1;
  }
  for (int32_t row = 0; row < kMesLogRows; ++row) {
    int32_t idx = mes_log.shown[row];
    if (idx < 0) continue;
    mes_log_copy* c = mes_log_find(idx);
    for (mes_log_copy& f : mes_log.copy)
      if (!c && !f.used) c = &f;
    if (!c) continue;
    c->used = 1, c->index = idx;
    copy_show(c, row);
  }
  mes_cur = game;
}

void mes_log_ctrl() {
  if (!mes_log.open) return;
  if (input_trg & INPUT_CANCEL) {
    mes_log_close();
    return;
  }
  if (!mes_log.dragging) {
    int32_t first = mes_log.first;
    if (input_trg & INPUT_WHEEL_UP) first = clamp_first(first - 1);
    if (input_trg & INPUT_WHEEL_DOWN) first = clamp_first(first + 1);
    if (input_rep & INPUT_DECIDE) {
      if (inside(kUpY, kArrowH)) first = clamp_first(first - 1);
      if (inside(kDownY, kArrowH)) first = clamp_first(first + 1);
    }
    if (input_trg & INPUT_DECIDE) {
      // The thumb is tested before the track that contains it; otherwise grabbing it would also
      // jump the list. The drag itself starts on the next call.
      if (inside(kTrackY + mes_log.thumb_y, mes_log.thumb_h)) {
        mes_log.dragging = 1;
        mes_log.drag_mouse_y = mouse_y, mes_log.drag_thumb_y = mes_log.thumb_y;
        return;
      }
      if (inside(kTrackY, kTrackH)) first = clamp_first(first_at(mouse_y - kTrackY));
    }
    first_set(first);
  }
  hit_mas* m = mes_log.menu;
  int32_t sel = m && m->selected >= 0 ? m->buttons[m->selected].row : -1;
  // A row without a text lights nothing.
  if (sel >= 0 && sel < kMesLogRows && mes_log.shown[sel] < 0) sel = -1;
  // Sound and highlight change only when another row is selected, not on each call spent on the
  // same one.
  if (sel >= 0 && sel != mes_log.row) {
    mes_log.row = sel;
    sys_se_play(1);
    const hit_data& b = m->buttons[m->selected];
    quad(mes_log.highlight, b.x, b.y, b.width, b.height, window_pri(), 255, 0, 0, 128);
  } else if (sel < 0) {
    mes_log.row = -1;
    if (mes_log.highlight) mes_log.highlight->visible = 0;
  }
  if ((input_trg & INPUT_DECIDE) && mes_log.row >= 0) {
    mes_log_copy* c = mes_log_find(mes_log.shown[mes_log.row]);
    if (c && c->rec.voice[0]) c->rec.voice_handle = voice_play(c->rec.voice);
  }
  if (mes_log.dragging) {
    // Keeps the grabbed point under the mouse: a thumb at 100 grabbed at mouse 150 stands at 130
    // when the mouse is at 180.
    int32_t y = mes_log.drag_thumb_y - mes_log.drag_mouse_y + mouse_y;
    y = y < 0 ? 0 : (y > kTrackH ? kTrackH : y);
    first_set(first_at(y));
    // Tested after the move, so the position at release still counts.
    if (!(input_on & INPUT_LBUTTON)) mes_log.dragging = 0;
  }
}

void mes_log_close() {
  if (!mes_log.open) return;
  for (mes_log_copy& c : mes_log.copy) {
    // act_mes_clear takes no record, so each copy is made current before the call.
    mes_cur = &c.rec;
    act_mes_clear();
    c.used = 0, c.index = -1;
  }
  tex_free(mes_log.bar);
  for (sprite_rec* s : {mes_log.dim, mes_log.track, mes_log.thumb_top, mes_log.thumb_bottom, mes_log.highlight})
    spr_free(s);
  hit_free(mes_log.menu);
  // Also resets open and drops the pointers freed above, so a second close returns at once.
  std::memset(&mes_log, 0, sizeof mes_log);
  act_mes* m = mes_cur = mes_game;
  if (!m) return;
  m->suspended = 0;
  if (m->text_mode == 0) {
    // The layout position is carried across the window setup, so that further text goes on where
    // the page stopped.
    int32_t col = m->lay_col, line = m->lay_line;
    mes_win_set_a();
    m->win_tex = mes_win_tex;
    m->lay_col = col, m->lay_line = line;
    m->text_mode = 0;
  } else if (m->layout_c) {
    mes_win_set_c();
  } else {
    int32_t col = m->lay_col, line = m->lay_line;
    mes_win_set_d();
    m->lay_col = col, m->lay_line = line;
  }
}
