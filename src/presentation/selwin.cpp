// The selection window: record, layouts, rows, hover and explanation.
#include "presentation/selwin.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/mem.h"
#include "base/mes_dat.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "base/text_layout/text_layout.h"
#include "base/vg_font.h"
#include "presentation/ma_board.h"
#include "rules/rk3_sys.h"

// Builds and runs the panel of rows through which the player answers. selwin_make allocates the
// window, selwin_menu_make gives it a button menu, selwin_add places rows with their buttons, and
// selwin_menu_start links the buttons and makes them live, in that order. In a frame selwin_hover
// first turns the menu's selection into a row number, which selwin_decided then reports. Text goes
// through layers: a redraw flag is set, and selwin_row_draw or selwin_draw fills the layer from
// its owner pointer. selwin_make does not set selwin_cur; the opener does, and selwin_close frees
// the window and clears it.
selwin* selwin_cur = nullptr;

const char* const selwin_cmd_label[SW_CMD_NUM] = {
    "", "配牌する", "やめる", "リーチ", "ツモ", "チー", "ポン", "カン", "ロン", "チャンカン", "おまかせ", "技一覧",
};
const char* const selwin_cmd_setu[SW_CMD_NUM] = {
    "",
    "配牌を開始します",
    "対戦をやめて、キャラクター選択画面にもどります",
    "リーチします",
    "ツモします",
    "チーします",
    "ポンします",
    "カンします",
    "ロンします",
    "チャンカンします",
    "ＣＰＵにまかせます",
    "技を一覧から選んで使います",
};
// Indexed by selwin_state, so the order must follow that enum. The glyphs are drawn white and the
// label sprite is tinted with these values.
const uint8_t selwin_state_color[6][3] = {
    {128, 128, 128}, {0, 0, 0}, {16, 16, 224}, {0, 160, 255}, {255, 160, 32}, {255, 0, 255},
};
const uint8_t selwin_bar_color[2][3] = {{64, 128, 64}, {64, 255, 64}};

namespace {

constexpr int kGlyph = 20;        // a full-width character's advance
// Eight full-width characters fit unsqueezed. A technique label starts 16 pixels in, so its text
// ends by 176, inside the 180-pixel cell.
constexpr int kRowTextLimit = 160;
constexpr int kSetuW = 400, kSetuH = 200;
// The panel shows its picture whole (the prompt's frame, 4 pixels wider
// than the text), so that the frame is not cut on the right.
constexpr int kSetuFrameW = 404;

// A missing system record counts as the two-seat layout.
bool four_seats() { return rk3() && rk3()->mode == 2; }

void hide(sprite_rec* s) {
  if (s) s->visible = 0;
}

sprite_rec* take() {
  sprite_rec* s = spr_entry();
  if (s) s->visible = 0;
  return s;
}

// Takes the geometry from w->kind, so the kind must be set first. selwin_add reads the cell size,
// pitch and column count from here to place rows.
void layout_set(selwin* w) {
  w->x = SELWIN_X, w->y = SELWIN_Y, w->w = SELWIN_W, w->h = SELWIN_H;
  if (selwin_grid_kind(w->kind)) {
    // Ten columns fill the panel exactly: 8 + 10 * 36 = 368, which is SELWIN_W.
    w->mx = 8, w->my = 16, w->cw = 36, w->ch = 64, w->px = 36, w->py = 64;
    w->cols = w->kind == 10 || w->kind == 11 ? 9 : 10;
    w->lines = 4;
  } else if (w->kind == 20) {
    // Two columns of 180 pixels: cells as wide as 240 would run off the panel.
    w->mx = 4, w->my = 4, w->cw = 180, w->ch = 20, w->px = 180, w->py = 20, w->cols = 2, w->lines = 14;
  } else {
    w->mx = 4, w->my = 4, w->cw = 180, w->ch = 20, w->px = 180, w->py = 22, w->cols = 2, w->lines = 20;
  }
}

void row_free(selwin_row& r) {
  for (sprite_rec* s : {r.label, r.icon, r.face, r.pai_face, r.pai_edge, r.pick_mark}) spr_free(s);
  for (sprite_rec* s : r.extra) spr_free(s);
  layer_free(r.layer);
  // Clearing the row also resets used, so selwin_free will not release it a second time.
  std::memset(&r, 0, sizeof r);
}

// Characters of a Shift-JIS text counted as full-width cells.
int32_t cells(const char* s) {
  int32_t n = 0;
  // A byte of 0x80 or above takes the next byte with it, unless the text ends there. Such a pair
  // and a lone byte both count as one cell, matching the stepping in text_fit.
  for (size_t i = 0; s[i]; ++n) i += (uint8_t(s[i]) >= 0x80 && s[i + 1]) ? 2 : 1;
  return n;
}

// Draws text at (x, y) of the layer's target in the font, squeezed to
// limit pixels.
void text_fit(layer_rec* l, const vg_font* font, const char* text, int32_t x, int32_t y, int32_t limit) {
  if (!font || !text || !*text) return;
  // Ten characters under a limit of 160 give a scale of 80, so they stand 16 pixels apart instead
  // of 20.
  const int32_t scale = selwin_fit_scale(cells(text), limit);
  layer_text t{};
  t.set = 1;
  t.font = font;
  t.columns = 1;
  t.step = kGlyph;
  t.pitch = kGlyph;
  t.scale_x = scale, t.scale_y = 100;
  std::memset(t.color, 255, sizeof t.color);
  int32_t i = 0;
  for (size_t p = 0; text[p]; ++i) {
    const size_t n = (uint8_t(text[p]) >= 0x80 && text[p + 1]) ? 2 : 1;
    std::memcpy(t.text, text + p, n);
    t.text[n] = '\0';
    // A single-byte character is padded with a space, so that it takes up a full cell like the
    // others.
    if (n == 1) t.text[1] = ' ', t.text[2] = '\0';
    // Computed from the index rather than summed, so rounding does not build up: at scale 88 the
    // characters stand at 0, 17, 35 and 52.
    t.x = x + i * kGlyph * scale / 100;
    t.y = y;
    layer_text_draw(l, &t, 0);
    p += n;
  }
}

void target_clear(layer_rec* l) {
  layer_text t{};
  layer_text_draw(l, &t, 1);
}

// The picture set the window's tile rows are drawn from.
constexpr int kGridSet = PSET_A;

void pai_sprites(sprite_rec* face, sprite_rec* edge, uint8_t hai, int32_t x, int32_t y, int pri_face, int pri_edge) {
  pai_img_init();
  // Tile 0 is a tile shown from the back and takes edge picture 36; the other tiles take 35. The
  // face is placed below the edge, lower by the edge's height.
  const int16_t* e = pai_img_set[kGridSet][hai ? 35 : 36];
  const int16_t* f = pai_img_set[kGridSet][pai_img_idx[hai]];
  if (edge) {
    spr_tex_set(edge, ma_img[4], x, y, e[0], e[1], e[2], e[3], pri_edge);
    edge->visible = ma_img[4] ? 1 : 0;
  }
  if (face) {
    spr_tex_set(face, ma_img[4], x, y + e[3], f[0], f[1], f[2], f[3], pri_face);
    face->visible = ma_img[4] ? 1 : 0;
  }
}

}  // namespace

bool selwin_grid_kind(int kind) {
  return kind == 6 || kind == 7 || kind == 8 || kind == 9 || kind == 10 || kind == 11 || kind == 21 || kind == 25 ||
         kind == 26;
}

int32_t selwin_fit_scale(int32_t chars, int32_t limit) {
  // Nine characters are 180 pixels wide; for a limit of 160 the result is 16000 / 180 = 88,
  // rounded down so that the text stays within the limit. An empty text gives 100, which also
  // keeps the division away from zero.
  const int32_t width = chars * kGlyph;
  if (width <= limit || width <= 0) return 100;
  return limit * 100 / width;
}

// Returns null when the memory is not granted. A sprite, picture or layer that could not be had is
// tolerated, which is why later code tests each pointer before use.
selwin* selwin_make(mjgamechr* chr, int kind) {
  auto* w = static_cast<selwin*>(mem_alloc(sizeof(selwin), "selwin"));
  if (!w) return nullptr;
  // Zeroing leaves the rows unused and the menus null, so selwin_free can run on a window that is
  // only partly built.
  std::memset(w, 0, sizeof *w);
  w->kind = kind;
  w->chr = chr;
  w->team = chr ? chr->team : nullptr;
  // Row 0 is a real row, so "nothing hovered" has to be -1; otherwise the first hover on row 0
  // would not count as a change.
  w->hover = -1;
  w->mentu_hover = -1;
  w->bg_tex = tex_load("CID_MA_SELWIN_BG");
  w->bar_tex = tex_load("CID_MA_SELWIN_BAR");
  w->setu = layer_entry(512, 512, "r_setu");
  if (w->setu) {
    // The layer keeps a bare pointer to the window, so it must be freed no later than the window's
    // memory.
    w->setu->draw = selwin_draw;
    w->setu->owner = w;
    w->setu->owner_words[0] = 0;
  }
  w->setu_bg = take(), w->setu_text = take(), w->bg = take(), w->spare = take(), w->bar = take();
  layout_set(w);
  if (w->bg) {
    spr_tex_set(w->bg, w->bg_tex, SELWIN_X, SELWIN_Y, 0, 0, SELWIN_W, SELWIN_H, 94);
    w->bg->visible = w->bg_tex ? 1 : 0;
  }
  if (w->bar) {
    const bool grid = selwin_grid_kind(kind);
    spr_tex_set(w->bar, w->bar_tex, w->x, w->y, grid ? 336 : 0, 0, grid ? 36 : w->cw, grid ? 54 : w->ch, 95);
    w->bar->visible = 0;
  }
  return w;
}

// Leaves selwin_cur alone: use selwin_close for the current window, and this for one that was not
// yet published.
void selwin_free(selwin* w) {
  if (!w) return;
  tex_free(w->bg_tex);
  tex_free(w->bar_tex);
  for (sprite_rec* s : {w->setu_bg, w->setu_text, w->bg, w->spare, w->bar, w->mentu_cursor}) spr_free(s);
  layer_free(w->setu);
  hit_free(w->menu);
  for (selwin_row& r : w->row)
    if (r.used) row_free(r);
  hit_free(w->mentu_menu);
  for (auto& m : w->mentu_pai)
    for (sprite_rec* s : m) spr_free(s);
  mem_free(w);
}

void selwin_close() {
  if (!selwin_cur) return;
  selwin_free(selwin_cur);
  selwin_cur = nullptr;
}

namespace {

// Whether the seat record's bans forbid a command in a window of this kind.
bool cmd_banned(int cmd, const seki_rec* h, int kind) {
  // Gives yes or no for the row's colour and also weighs waza_stop, which selwin_cmd_ban leaves
  // out. A command can therefore show as barred without a ban count in its explanation.
  const uint8_t* b = h->bans;
  const bool naki = b[BAN_NAKI] != 0, stop = h->waza_stop != 0;
  switch (cmd) {
    case SW_CMD_RITI: return b[BAN_RITI];
    case SW_CMD_TUMO: return b[BAN_TUMO] || b[BAN_AGARI];
    case SW_CMD_CHI: return b[BAN_CHI] || naki || stop;
    case SW_CMD_PON: return b[BAN_PON] || naki || stop;
    // BAN_MINKAN and waza_stop count only in a window of kind 3; in other kinds a kan is barred by
    // BAN_ANKAN or BAN_NAKI alone.
    case SW_CMD_KAN: return b[BAN_ANKAN] || naki || (kind == 3 && (b[BAN_MINKAN] || stop));
    case SW_CMD_RON: return b[BAN_RON] || b[BAN_AGARI] || stop;
    case SW_CMD_CHANKAN: return b[BAN_CHI] || naki;
    default: return false;
  }
}

int larger(int a, int b) { return a > b ? a : b; }

}  // namespace

// Where two bans cover a command, the larger count is given, since the command stays barred until
// both are gone: 3 on BAN_TUMO and 5 on BAN_AGARI give 5.
int selwin_cmd_ban(int cmd, const seki_rec* h) {
  if (!h) return 0;
  const uint8_t* b = h->bans;
  switch (cmd) {
    case SW_CMD_RITI: return b[BAN_RITI];
    case SW_CMD_TUMO: return larger(b[BAN_TUMO], b[BAN_AGARI]);
    case SW_CMD_CHI: return larger(b[BAN_CHI], b[BAN_NAKI]);
    case SW_CMD_PON: return larger(b[BAN_PON], b[BAN_NAKI]);
    case SW_CMD_KAN: return larger(b[BAN_ANKAN], b[BAN_NAKI]);
    case SW_CMD_RON: return larger(b[BAN_RON], b[BAN_AGARI]);
    default: return 0;
  }
}

void selwin_cmd_setu_text(char* out, int size, int cmd, const seki_rec* h) {
  if (size <= 0) return;
  std::snprintf(out, size_t(size), "%s", cmd >= 0 && cmd < SW_CMD_NUM ? selwin_cmd_setu[cmd] : "");
  const int ban = selwin_cmd_ban(cmd, h);
  if (!ban) return;
  char tail[64] = "CR封印";
  // Values from 200 up are shown as a ban for one round; smaller ones are written as a number.
  if (ban >= 200)
    std::strcat(tail, "１局");
  else
    zen_num_cat(tail, ban, 2);
  // snprintf has ended the text inside the buffer, so used is below size and the subtraction
  // cannot wrap. A tail that does not fit is cut.
  const size_t used = std::strlen(out);
  std::snprintf(out + used, size_t(size) - used, "%s", tail);
}

bool selwin_add(selwin* w, int t, int c, int s, int e, int f, waza_rec* waza, btl_member* m, mjbtlteam* team,
                seki_rec* h) {
  if (!w || w->rows >= SELWIN_ROWS) return false;
  // The row menu takes no more buttons than it holds; such rows are refused.
  if (w->menu && w->menu->count >= w->menu->capacity) return false;
  const int n = w->rows;
  selwin_row& r = w->row[n];
  std::memset(&r, 0, sizeof r);
  r.used = 1;
  r.raw_type = t;
  // Raw types 5 to 20 become blank rows that still take a cell; raw_type keeps the value passed.
  r.type = t >= 5 && t <= 20 ? SW_ROW_BLANK : t;
  r.code = c;
  r.selectable = e;
  r.waza = waza, r.member = m, r.team = team;
  const int col = n % w->cols, line = n / w->cols;
  r.x = col * w->px + w->x + w->mx;
  r.y = line * w->py + w->y + w->my;
  r.label = take(), r.icon = take(), r.face = take(), r.pai_face = take(), r.pai_edge = take();
  for (sprite_rec*& x : r.extra) x = take();
  if (r.type != SW_ROW_PAI) {
    r.layer = layer_entry(w->cw, w->ch + 1, "com_ss");
    // The layer holds the row's address. This works because the rows lie inside the window and do
    // not move while it lives.
    if (r.layer) r.layer->draw = selwin_row_draw, r.layer->owner = &r, r.layer->redraw = 1;
  }
  // A state passed by the caller wins over the selectable flag, but technique rows, barred
  // commands and tile rows replace it further down.
  if (s >= 0)
    r.state = s;
  else if (e == 0)
    r.state = SW_ST_OFF;
  else if (e == 1)
    r.state = SW_ST_OK;
  else if (e < 0)
    r.state = r.type == SW_ROW_WAZA ? SW_ST_OK : SW_ST_OFF;
  if (r.type == SW_ROW_WAZA) {
    r.state = selwin_waza_state(w, waza, f);
    selwin_waza_pics(w, r);
  }
  if (r.type == SW_ROW_CMD && h) {
    if (cmd_banned(c, h, w->kind)) r.state = SW_ST_BAN;
    // Comes after the ban check, so a nullified team sees these two as not offered even when they
    // are also barred.
    if ((c == SW_CMD_TUMO || c == SW_CMD_RON) && w->team && w->team->waza.nullified) r.state = SW_ST_OFF;
  }
  if (r.type == SW_ROW_PAI) {
    r.hai = uint8_t(c);
    // For tiles the state records the pick: SW_ST_OFF is unpicked, SW_ST_OK picked. Whether a tile
    // may be picked is held in selectable, and those that may not are darkened.
    r.state = SW_ST_OFF;
    pai_sprites(r.pai_face, r.pai_edge, r.hai, r.x, r.y, 98, 97);
    if (!e) {
      for (sprite_rec* p : {r.pai_face, r.pai_edge})
        if (p) p->color[0] = p->color[1] = p->color[2] = 64;
    }
  }
  if (w->menu) {
    char name[kHitNameMax];
    std::snprintf(name, sizeof name, "%s_%d_%d", w->menu->group, col, line);
    // The button is as high as the row pitch, not the cell, so rows 22 pixels apart with 20-pixel
    // cells leave no dead gap. It carries the row number that selwin_hover reads back as user1.
    if (hit_data* b = hit_add(w->menu, nullptr, n, r.x, r.y, w->cw, w->py, name, n, 0)) {
      b->column = col, b->row = line;
      ++w->menu->grid_count;
    }
  }
  if (r.label && r.layer) {
    spr_tex_set(r.label, r.layer->target, r.x + (r.type == SW_ROW_WAZA ? 16 : 0), r.y, 0, 0, w->cw, w->ch + 1, 96);
    const uint8_t* col3 = selwin_state_color[r.state >= 0 && r.state <= 5 ? r.state : 0];
    // A member under a bar shows it on every row of its techniques, the
    // first bar over the second.
    if (r.type == SW_ROW_WAZA && r.member) {
      if (r.member->bar[0])
        col3 = selwin_bar_color[0];
      else if (r.member->bar[1])
        col3 = selwin_bar_color[1];
    }
    r.label->color[0] = col3[0], r.label->color[1] = col3[1], r.label->color[2] = col3[2];
    r.label->visible = r.layer->target ? 1 : 0;
  }
  ++w->rows;
  return true;
}

// Replaces the former menu. Rows added earlier have no button in the new one, so call it before
// selwin_add.
hit_mas* selwin_menu_make(selwin* w) {
  if (!w) return nullptr;
  hit_free(w->menu);
  w->menu = hit_entry(SELWIN_BUTTONS, nullptr);
  if (w->menu) {
    // The keys walk the rows as they are laid out.
    const bool list20 = w->kind == 20;
    hit_grid_set(w->menu, 0, 2, list20 ? 14 : 20, 0, 1, "MJS");
  }
  return w->menu;
}

// Call after the last row is added, since the links are made from the buttons present at that
// moment.
void selwin_menu_start(selwin* w) {
  if (!w || !w->menu) return;
  hit_link_make(w->menu);
  hit_spr_off(w->menu);
  w->menu->active = 1;
}

// A row of -1, as selwin_hover passes when nothing is selected, hides the panel.
void selwin_setu(selwin* w, int row) {
  if (!w) return;
  // Tile rows have no explanation: an empty panel would only lie under the
  // prompt that names the pick.
  const bool show = row >= 0 && row < w->rows && w->row[row].type != SW_ROW_BLANK && w->row[row].type != SW_ROW_PAI;
  if (!show) {
    hide(w->setu_bg), hide(w->setu_text);
    return;
  }
  const int x = four_seats() ? 482 : 860, y = four_seats() ? 304 : 184;
  if (w->setu_bg) {
    spr_tex_set(w->setu_bg, ma_img[28], x, y, 0, 0, kSetuFrameW, kSetuH, 96);
    w->setu_bg->visible = ma_img[28] ? 1 : 0;
  }
  if (w->setu_text && w->setu) {
    spr_tex_set(w->setu_text, w->setu->target, x + 6, y + 6, 0, 0, kSetuW, kSetuH, 97);
    w->setu_text->visible = w->setu->target ? 1 : 0;
  }
  // selwin_draw learns the row from owner_words, so the number must be stored together with the
  // redraw request.
  if (w->setu) w->setu->owner_words[0] = row, w->setu->redraw = 1;
}

// Draws an explanation text at (x, y) of the panel's layer, its lines cut
// at the panel's width.
void setu_text(layer_rec* l, const char* text, int32_t x, int32_t y) {
  if (!text || !*text) return;
  layer_text t{};
  t.set = 1;
  t.font = vg_font20k;
  t.x = x, t.y = y;
  t.step = kGlyph;
  // The four-seat screen sets the lines closer, 20 pixels instead of 24, and flattens the glyphs
  // to 79 percent to match.
  t.pitch = four_seats() ? 20 : 24;
  t.columns = kWazaPanel.columns;
  t.scale_x = 100, t.scale_y = four_seats() ? 79 : 100;
  std::memset(t.color, 255, sizeof t.color);
  std::snprintf(t.text, sizeof t.text, "%s", text);
  layer_text_draw(l, &t, 0);
}

void selwin_draw(layer_rec* l) {
  auto* w = static_cast<selwin*>(l->owner);
  // Cleared before the checks, so the former row's text goes away even when there is nothing new
  // to draw.
  target_clear(l);
  if (!w || !vg_font20k) return;
  const int n = l->owner_words[0];
  if (n < 0 || n >= w->rows) return;
  const selwin_row& r = w->row[n];
  if (r.type == SW_ROW_CMD) {
    char text[kLayerTextMax];
    selwin_cmd_setu_text(text, sizeof text, r.code, w->chr ? w->chr->hand : nullptr);
    setu_text(l, text, 0, 6);
  } else if (r.type == SW_ROW_WAZA) {
    selwin_waza_setu p;
    selwin_waza_setu_get(&p, r.waza);
    text_fit(l, vg_font20k, p.name, 0, 2, p.name_limit);
    setu_text(l, p.seal, 280, 2);
    setu_text(l, p.desc, 0, 26);
    setu_text(l, p.tail, 0, 166);
  }
}

// The labels are drawn without an edge, so that the state's colour shows whole.
void selwin_row_draw(layer_rec* l) {
  target_clear(l);
  const auto* r = static_cast<const selwin_row*>(l->owner);
  if (!r) return;
  if (r->type == SW_ROW_CMD && r->code >= 0 && r->code < SW_CMD_NUM)
    text_fit(l, vg_font20w, selwin_cmd_label[r->code], 0, 0, kRowTextLimit);
  else if (r->type == SW_ROW_WAZA && r->waza)
    text_fit(l, vg_font20w, r->waza->name, 0, 0, kRowTextLimit);
}

int selwin_hover(selwin* w) {
  if (!w || !w->menu) return -1;
  const int sel = w->menu->selected;
  // The selection is a button index; the row number comes from user1, and the two need not be
  // equal.
  const int row = sel >= 0 && sel < w->menu->count ? w->menu->buttons[sel].user1 : -1;
  if (row < 0 || row >= w->rows) {
    // Runs only when something is still showing, so an idle frame does not hide the panel again.
    if (w->hover >= 0 || (w->bar && w->bar->visible)) {
      hide(w->bar);
      selwin_setu(w, -1);
    }
    w->hover = -1;
    return -1;
  }
  // The sound and the panel redraw happen on a change of row, not in each frame the pointer rests
  // there.
  if (row != w->hover) {
    w->hover = row;
    const hit_data& b = w->menu->buttons[sel];
    const bool grid = selwin_grid_kind(w->kind);
    if (w->bar) {
      w->bar->x = b.x - (grid ? 6 : 0);
      w->bar->y = b.y - (grid ? 5 : 0);
      w->bar->visible = w->bar_tex ? 1 : 0;
    }
    sys_se_play(1);
    selwin_setu(w, row);
  }
  return row;
}

// Returns the row stored by selwin_hover, so that must run first in the frame; otherwise the
// answer is the row of an earlier frame.
int selwin_decided(selwin* w) {
  if (!w || !(input_trg & INPUT_DECIDE)) return -1;
  return w->hover;
}
