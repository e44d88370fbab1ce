// Reveal of the laid-out page: one cell after another at the player's
// message speed, waits and sound effects on cells, scrolling a full page.
#include <cstring>

#include "base/act_mes.h"
#include "base/frame_step.h"
#include "base/layer.h"
#include "base/log.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/sys_save.h"

namespace {

constexpr uint16_t kCR = mes_code('C', 'R'), kCL = mes_code('C', 'L');

// page_done is 0 while the page is still being revealed; mes_step sets it to 1, and mes_ctrl then
// counts it on up to 20 as the delay mes_end_chk waits for.
bool page_complete(const act_mes* m) { return m->page_done > 0; }

void show_advance(act_mes* m) {
  if (++m->show_col >= m->columns) {
    m->show_col = 0;
    ++m->show_line;
  }
}

// The codes of one line in column order up to its first empty place.
int32_t line_codes(const act_mes* m, int32_t line, uint16_t* out) {
  int32_t n = 0;
  // Stopping at kMesParseMax leaves room for the closing zero, so out needs kMesParseMax + 1
  // places.
  for (int32_t col = 0; col < kMesColumns && n < kMesParseMax; ++col) {
    int16_t k = m->line_map[line][col];
    if (k < 0) break;
    out[n++] = m->cell[k].code;
  }
  out[n] = 0;
  return n;
}

void trace_line(const char* fmt, int32_t line, const uint16_t* codes) {
  char text[2 * kMesParseMax + 1];
  int32_t n = 0;
  for (; codes[n]; ++n) text[2 * n] = char(codes[n] & 0xff), text[2 * n + 1] = char(codes[n] >> 8);
  text[2 * n] = 0;
  dbg_print(fmt, line, text);
}

void layout_line(const uint16_t* codes) {
  act_mes* m = mes_cur;
  int32_t line = m->lay_line;
  mes_layout(codes);
  // A line that has already moved lay_line on gets no second break, which would leave an empty
  // line.
  if (m->lay_line == line) mes_cr();
}

}  // namespace

// Handles the place at the show cursor and returns 0. A result of 1 means that the cursor cannot
// go on now: the page is complete, a wait is running, or a scrolling page has reached a cell whose
// present is not 2.
int32_t mes_step() {
  act_mes* m = mes_cur;
  if (!m) return 0;
  if (page_complete(m) || m->wait > 0) return 1;
  if (m->lay_line <= m->show_line && m->lay_col <= m->show_col) {
    m->page_done = 1;
    return 1;
  }
  // The reflow has to come before the lookup below, since it lays the page out anew.
  if (m->text_mode == 1 && m->show_line >= m->lines_shown) mes_reflow();
  int16_t k = (m->show_line < kMesLines && m->show_col < kMesColumns) ? m->line_map[m->show_line][m->show_col] : -1;
  if (k < 0 || !m->cell[k].present) {
    show_advance(m);
    return 0;
  }
  mes_cell& g = m->cell[k];
  if (m->scroll && g.present != 2) return 1;
  g.shown = 1;
  if (m->layer) m->layer->redraw = 1;
  m->wait = int32_t(g.wait);
  if (g.se) sys_se_play(g.se);
  // Cleared once used, so the same cell cannot start its sound or wait twice.
  g.se = 0, g.wait = 0;
  if (g.code == kCR) {
    m->show_col = 0;
    ++m->show_line;
  } else if (g.code == kCL) {
    m->show_col = m->show_line = 0;
  } else {
    show_advance(m);
  }
  return 0;
}

void mes_reflow() {
  act_mes* m = mes_cur;
  if (!m) return;
  m->icon_shown = 0;
  if (m->icon_spr) m->icon_spr->visible = 0;
  static uint16_t saved[kMesLines][kMesParseMax + 1];
  int32_t lines = 0;
  for (int32_t line = 0; line < kMesLines; ++line) {
    if (!line_codes(m, line, saved[lines])) continue;
    trace_line("n0 %d <%s>\n", line, saved[lines]);
    ++lines;
  }
  mes_page_clear();
  m->scroll = 1;
  int32_t i = 1;
  for (; i < lines && i < m->lines_shown; ++i) {
    trace_line("n1 %d <%s>\n", i, saved[i]);
    layout_line(saved[i]);
  }
  m->scroll = 2;
  for (; i < lines; ++i) {
    trace_line("n2 %d <%s>\n", i, saved[i]);
    layout_line(saved[i]);
  }
}

void mes_ctrl() {
  act_mes* m = mes_cur;
  if (!m || !m->active || m->suspended) return;
  int32_t step = frame_step();
  if (m->wait > 0) {
    m->wait = m->wait > step ? m->wait - step : 0;
    return;
  }
  m->page_timer += step;
  m->glyph_timer += step;
  if (page_complete(m)) {
    if (m->icon_sw) mes_icon_on();
    if (m->page_done < 20) ++m->page_done;
  }
  int32_t speed = sys_save_i32(SYS_SAVE_MES_SPEED);
  // Speed 5 needs 80 on the timer; speed 10 needs 0, so a step is due on every call.
  if (m->glyph_timer >= (10 - speed) * 16) {
    mes_step();
    m->glyph_timer = 0;
  }
  // The step above may have reflowed the page and left scroll at 2; the cursor then runs on within
  // this call until mes_step returns 1.
  if (m->scroll == 2) {
    for (int32_t i = 0; i < kMesCells * 2 && !mes_step(); ++i) {
    }
    m->scroll = 0;
  }
  if (sys_save_u8(SYS_SAVE_INSTANT_TEXT)) {
    mes_step();
    for (int32_t i = 1; i < kMesInstantSteps && m->wait <= 0 && !page_complete(m); ++i) mes_step();
  }
}

int32_t mes_end_chk() {
  act_mes* m = mes_cur;
  if (!m) return 1;
  if (sys_save_u8(SYS_SAVE_INSTANT_TEXT)) return page_complete(m) ? 1 : 0;
  // At speed 5 this needs page_done 6, five counts after the page was completed.
  return m->page_done >= sys_save_i32(SYS_SAVE_MES_SPEED) + 1 ? 1 : 0;
}

int32_t mes_voice_chk() { return 0; }

int32_t mes_voice_play() {
  act_mes* m = mes_cur;
  if (!m) return -1;
  if (m->voice[0]) m->voice_handle = voice_play(m->voice);
  return m->voice_handle;
}
