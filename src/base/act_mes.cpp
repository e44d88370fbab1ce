// The message window record: make and free, the layouts, laying cells out
// on the page and drawing the shown ones into the text layer.
#include <cstring>
#include <initializer_list>

#include "base/act_mes.h"
#include "base/layer.h"
#include "base/log.h"
#include "base/mem.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "framework/CTexture.h"

act_mes* mes_cur = nullptr;
act_mes* mes_game = nullptr;
tex_rec* mes_win_tex = nullptr;
tex_rec* mes_icon_tex = nullptr;

namespace {

constexpr uint16_t kCR = mes_code('C', 'R'), kCL = mes_code('C', 'L');
constexpr uint16_t kSI = mes_code('S', 'I'), kWA = mes_code('W', 'A');

struct layout_row {
  int32_t x, y, w, h, text_x, text_y, icon_x, icon_y, font, cell_w, pitch, columns, lines, icon_sw;
};
// The text area has to fit the window: here 32 columns of 26 take 832 from x 248, ending at 1080
// of 1280, and 4 lines of 26 from y 48 end at 152 of 158.
constexpr layout_row kLayoutA{0, 562, 1280, 158, 248, 48, 0, 0, 26, 26, 26, 32, 4, 0};
constexpr layout_row kLayoutB{330, 592, 620, 120, 8, 8, 300, 86, 20, 20, 26, 30, 3, 1};
constexpr layout_row kLayoutC{384, 390, 512, 80, 8, 8, 244, 68, 20, 20, 20, 25, 3, 0};

// Sets the geometry of the current record and rewinds its laying and showing positions. Cells and
// line map stay as they are; mes_page_clear empties those.
void layout_apply(const layout_row& r, tex_rec* picture) {
  act_mes* m = mes_cur;
  if (!m) return;
  m->win_x = r.x, m->win_y = r.y, m->win_w = r.w, m->win_h = r.h;
  m->text_x = r.text_x, m->text_y = r.text_y, m->icon_x = r.icon_x, m->icon_y = r.icon_y;
  m->font_size = r.font, m->cell_w = r.cell_w, m->line_pitch = r.pitch;
  m->columns = r.columns, m->lines_shown = r.lines;
  m->text_mode = 1;
  m->icon_sw = r.icon_sw;
  m->win_tex = picture;
  m->priority = 31;
  m->play_mode = m->second_mode = -1;
  m->lay_col = m->lay_line = m->show_col = m->show_line = 0;
  m->glyph_timer = m->page_timer = 0;
  m->icon_shown = 0;
  m->layout_c = 0;
}

// Four digits after a code, or -1 when the cells hold none.
int32_t digits4(const uint16_t* c) {
  // Each cell holds two digits, so "0123" arrives as "01" and "23" and gives 1, then 1 * 100 + 23
  // = 123. A zero cell fails the digit test at once, so nothing after the end of the text is read.
  int32_t v = 0;
  for (int i = 0; i < 2; ++i) {
    uint8_t a = uint8_t(c[i] & 0xff), b = uint8_t(c[i] >> 8);
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    v = v * 100 + (a - '0') * 10 + (b - '0');
  }
  return v;
}

void next_line() {
  act_mes* m = mes_cur;
  m->lay_col = 0;
  if (m->lay_line < kMesLines - 1) ++m->lay_line;
  if (m->text_mode == 1 && m->lay_line >= 2 && m->name_indent) m->lay_col = 1;
}

// Without an override, size 20 of layouts B and C picks the 20 font and size 26 of layout A the 24
// one.
const vg_font* font_of(const act_mes* m) {
  if (m->font) return m->font;
  return m->font_size < 21 ? vg_font20w : vg_font24;
}

}  // namespace

void act_mes_make() {
  if (mes_game) return;
  auto* m = static_cast<act_mes*>(mem_alloc(sizeof(act_mes), "act_mes"));
  if (!m) return;
  mes_game = m;
  act_mes_init(m, 0);
  mes_icon_tex = tex_load("CID_MES_ICON");
  mes_win_tex = tex_load("CID_MES_WIN");
  // act_mes_init ran before the pictures were loaded, so the window picture it copied has to be
  // set again.
  m->win_tex = mes_win_tex;
  spr_tex_bind(m->icon_spr, mes_icon_tex);
}

// Wipes the record without releasing what it held, so a record in use must go through
// act_mes_clear first. It becomes the current one before the layout and page calls, which work on
// mes_cur.
void act_mes_init(act_mes* m, int32_t copy) {
  if (!m) return;
  mes_cur = m;
  std::memset(m, 0, sizeof *m);
  m->copy = copy;
  m->layer = layer_entry(2048, 256, "r_cgmes");
  if (m->layer) {
    m->layer->draw = mes_text_draw;
    // mes_text_draw finds its record through the owner, not through mes_cur, so several records
    // can each draw their own layer.
    m->layer->owner = m;
  }
  m->win_spr = spr_entry();
  m->mes_spr = spr_entry();
  m->icon_spr = spr_entry();
  spr_name_set(m->win_spr, "mes_win");
  spr_name_set(m->mes_spr, "mes_mes");
  m->voice_handle = -1;
  mes_win_set_a();
  m->win_tex = mes_win_tex;
  mes_page_clear();
}

// Releases what act_mes_init took, but not the memory of the record, which belongs to whoever
// allocated it.
void act_mes_clear() {
  act_mes* m = mes_cur;
  if (!m) return;
  layer_free(m->layer);
  spr_free(m->win_spr);
  spr_free(m->mes_spr);
  spr_free(m->icon_spr);
  std::memset(m, 0, sizeof *m);
}

void act_mes_free() {
  mes_log_close();
  if (!mes_game) return;
  // act_mes_clear works on the current record, which may be another one at this point. The
  // textures are freed last, after the sprites that show them.
  mes_cur = mes_game;
  act_mes_clear();
  mem_free(mes_game);
  mes_game = mes_cur = nullptr;
  tex_free(mes_win_tex);
  tex_free(mes_icon_tex);
  mes_win_tex = mes_icon_tex = nullptr;
}

void mes_win_set_a() { layout_apply(kLayoutA, mes_win_tex); }
void mes_win_set_b() { layout_apply(kLayoutB, mes_win_tex); }
void mes_win_set_d() { layout_apply(kLayoutB, nullptr); }
void mes_win_set_c() {
  layout_apply(kLayoutC, nullptr);
  // Set after layout_apply, which resets it to 0.
  if (mes_cur) mes_cur->layout_c = 1;
}

void mes_page_clear() {
  act_mes* m = mes_cur;
  if (!m) return;
  // Only a request: the pixels are wiped by the next mes_text_draw.
  m->layer_clear = 1;
  if (m->layer) m->layer->redraw = 1;
  m->icon_shown = 0;
  if (m->icon_spr) m->icon_spr->visible = 0;
  std::memset(m->cell, 0, sizeof m->cell);
  // Bytes of 0xff make each 16-bit entry -1, meaning no cell; zero would point at cell 0.
  std::memset(m->line_map, 0xff, sizeof m->line_map);
  m->lay_col = m->lay_line = m->show_col = m->show_line = 0;
  m->next_cell = 0;
  m->page_done = 0;
  m->name_indent = 0;
  m->glyph_timer = m->page_timer = 0;
}

void mes_cr() {
  if (mes_cur) next_line();
}

// Continues from the current laying position, so successive texts share a page until it is
// cleared. SI and WA take no place on the grid; they attach to the last cell laid out in this
// call, and are dropped when there is none.
void mes_layout(const uint16_t* cells) {
  act_mes* m = mes_cur;
  if (!m || !cells) return;
  mes_cell* last = nullptr;
  for (const uint16_t* c = cells; *c; ++c) {
    if (*c == kSI || *c == kWA) {
      int32_t d = digits4(c + 1);
      if (d < 0) continue;  // a code without its digits takes nothing
      if (last && *c == kSI) last->se = uint16_t(d);
      // "WA0030" gives 30 * 16 = 480, or no wait at all when the skip setting is on.
      if (last && *c == kWA) last->wait = sys_save_u8(SYS_SAVE_SKIP_WAITS) ? 0 : uint32_t(d) * 16;
      // Skips the two digit cells; the loop itself steps over the code.
      c += 2;
      continue;
    }
    int32_t col = m->lay_col < kMesColumns ? m->lay_col : kMesColumns - 1;
    mes_cell& g = m->cell[m->next_cell];
    g = mes_cell{*c, uint16_t(col * m->cell_w), uint16_t(m->lay_line * m->line_pitch), 0, 0,
                 uint8_t(m->scroll == 1 ? 2 : 1), 0, 0};
    m->line_map[m->lay_line][col] = int16_t(m->next_cell);
    last = &g;
    // The cells form a ring: after index 511 comes 0.
    m->next_cell = (m->next_cell + 1) % kMesCells;
    if (m->lay_col < kMesColumns) ++m->lay_col;
    // CL returns to the top left, while CR or a full row moves down one line. Both codes keep a
    // cell of their own, which the drawing passes over.
    if (*c == kCL) {
      m->lay_line = m->lay_col = 0;
    } else if (*c == kCR || m->lay_col >= m->columns) {
      next_line();
    }
  }
}

void mes_set(const char* text) {
  act_mes* m = mes_cur;
  if (!m || !text) return;
  uint16_t cells[kMesParseMax + 1];
  char name[kMesNameMax + 1];
  int32_t n = mes_parse(text, cells, m->voice, name, m->text_mode, m->columns);
  if (name[0] && m->text_mode != 1) m->name_indent = 1;
  mes_layout(cells);
  if (!m->copy) mes_log_add(text);
  // The previous voice ends even if the new text has none.
  voice_stop();
  m->voice_handle = -1;
  if (!m->copy && m->voice[0] && m->play_mode != 0 && !sys_save_u8(SYS_SAVE_SKIP_WAITS)) {
    dbg_print("## <<< voice  %s \n", m->voice);
    m->voice_handle = voice_play(m->voice);
  }
  // Longer texts stay up longer: 20 cells at a saved speed of 5 give 20 * 10 * 16 = 3200.
  m->auto_time = n * (15 - sys_save_i32(SYS_SAVE_AUTO_SPEED)) * 16;
}

void mes_icon_on() {
  act_mes* m = mes_cur;
  if (!m) return;
  // Recorded before the early return, so that mes_win_on can bring the icon back when the window
  // is shown again.
  m->icon_shown = 1;
  if (!m->icon_sw || m->copy || !m->icon_spr) return;
  sprite_rec* s = m->icon_spr;
  spr_tex_set(s, mes_icon_tex, m->win_x + m->icon_x, m->win_y + m->icon_y, 0, 0, 32, 32, m->priority + 1);
  s->visible = 1;
}

void mes_win_on() {
  act_mes* m = mes_cur;
  if (!m) return;
  m->active = 1;
  if (m->win_spr) {
    spr_tex_set(m->win_spr, m->win_tex, m->win_x, m->win_y, 0, 0, m->win_w, m->win_h, m->priority);
    std::memset(m->win_spr->color, 255, 4);
    // A copy shows its text without the window picture behind it.
    m->win_spr->visible = m->copy ? 0 : 1;
  }
  if (m->mes_spr && m->layer) {
    spr_tex_set(m->mes_spr, m->layer->target, m->win_x + m->text_x, m->win_y + m->text_y, 0, 0, m->win_w, m->win_h,
                m->priority + 1);
    m->mes_spr->visible = 1;
  }
  if (m->icon_spr) m->icon_spr->visible = 0;
  if (m->icon_sw && m->icon_shown) mes_icon_on();
}

// Hides the sprites but keeps the cells and the layer, so mes_win_on can show the same page again.
void mes_win_off() {
  mes_log_close();
  act_mes* m = mes_cur;
  if (!m) return;
  m->active = 0;
  for (sprite_rec* s : {m->win_spr, m->mes_spr, m->icon_spr})
    if (s) s->visible = 0;
  m->play_mode = m->second_mode = -1;
}

// Draws incrementally: a shown cell is drawn once and then marked, since the layer keeps its
// pixels. With direct drawing on, the layer is not wiped and all shown cells are drawn again on
// each call.
void mes_text_draw(layer_rec* l) {
  auto* m = static_cast<act_mes*>(l->owner);
  if (!m) return;
  if (m->layer_clear) {
    if (!direct_draw_on() && l->target && l->target->texture) l->target->texture->Fill(0);
    m->layer_clear = 0;
  }
  bool every = direct_draw_on();
  int32_t last_line = m->lay_line < kMesLines ? m->lay_line : kMesLines - 1;
  int32_t cols = m->columns < kMesColumns ? m->columns : kMesColumns;
  for (int32_t line = 0; line <= last_line; ++line)
    for (int32_t col = 0; col < cols; ++col) {
      int16_t k = m->line_map[line][col];
      if (k < 0) continue;
      mes_cell& g = m->cell[k];
      if (!g.present || !g.shown || (g.drawn && !every)) continue;
      g.drawn = 1;
      if (g.code == kCR || g.code == kCL) continue;
      // The low byte is the first character, the order mes_code packs them in.
      char two[3] = {char(g.code & 0xff), char(g.code >> 8), 0};
      layer_text_set(l, font_of(m), g.x, g.y, 24, 24, 32, two);
      layer_text_draw(l, &l->item, 0);
    }
}
