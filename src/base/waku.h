// Framed windows: ready-made menu windows of pooled sprites in group 0 (a
// frame cut from the four quarters of a 512 x 512 picture, a cursor that
// follows the selected button, arrows, marks, background and extra
// pictures, a text sprite) over a hit menu laid out as a grid.
#pragma once
#include <cstdint>

struct sprite_rec;
struct tex_rec;
struct hit_mas;
struct hit_data;
struct layer_rec;

inline constexpr int kWakuWindows = 64;
inline constexpr int kWakuMore = 128;     // further sprites an owner may attach
inline constexpr int kWakuMoreTex = 32;   // further textures
inline constexpr int kWakuTitleMax = 64;  // bytes of one caption line
inline constexpr int kWakuMesMax = 1024;  // bytes of the text buffer
inline constexpr int32_t kWakuCursorLeft = 48;  // the cursor starts this far left of the window

struct waku_mark {
  int32_t on;
  int32_t x, y;          // relative to the window
  int32_t abs_x, abs_y;
  sprite_rec* sprite;
};

struct waku_win {
  int32_t used, shown;
  int32_t x, y, width, height;
  int32_t set_width, set_height;  // 0: computed
  int32_t frame_on;
  sprite_rec* frame[4];  // top-left, top-right, bottom-left, bottom-right
  sprite_rec* cursor;
  int32_t cursor_ofs_x, cursor_ofs_y;
  int32_t cursor_w, cursor_h;
  int32_t cursor_size_mode;  // 0 none, 2, 3, 4, 10
  int32_t cursor_mode_w, cursor_mode_h;
  int32_t bar_mode;          // 0, 1, 2
  int32_t cell_step_x, cell_step_y, cell_origin_x, cell_origin_y;
  int32_t keep_visible;
  sprite_rec* arrow;  // one record for both arrows
  int32_t arrow_on[2];
  int32_t bg_mode;
  sprite_rec* bg;
  tex_rec* bg_tex;
  int32_t extra_mode;
  sprite_rec* extra;
  tex_rec* extra_tex;
  int32_t marks_on;
  sprite_rec* mark[2];
  waku_mark mark_rec[3];
  int32_t list_on;
  int32_t cell_size;
  int32_t margin_x, margin_y;
  int32_t grid_columns, grid_rows;
  int32_t list_columns, list_rows;
  int32_t space_x, space_y;
  int32_t item_chars;
  int32_t extra_w, extra_h;
  int32_t grid_value;
  sprite_rec* text;
  tex_rec* text_tex;
  int32_t text_layer_on;
  // Captions: two lines, aligned by title_align (0 centred, 1 left at the
  // margin, 2 right-aligned); title_mode 2 writes full-width characters in
  // their half-width forms when the framework font draws them (no layer).
  // Empty lines are not drawn; the buffer's lines are separated by '\n'.
  char title[2][kWakuTitleMax];
  int32_t title_align;
  int32_t title_mode;
  // The text buffer "waku_mes_buf" and the layer "waku_mes" that shows it
  // with the captions (waku_mes_set makes both); null when not used.
  char* mes_buf;
  layer_rec* mes_layer;
  hit_mas* menu;
  sprite_rec* more[kWakuMore];
  tex_rec* more_tex[kWakuMoreTex];
};

extern waku_win waku_tbl[kWakuWindows];
extern int32_t waku_max;
// The shared pictures waku_init loads.
extern tex_rec *waku_ita_tex, *waku_bar_tex, *waku_yazi24_tex, *waku_yazi20_tex, *waku_yazi16_tex[3];
extern tex_rec *waku_sel_bar_tex, *waku_ok_bar_tex, *waku_mark_ok_tex, *waku_mark_sel_tex;
// The title menu's cursor picture (the front end loads it) and the event
// player's choice window, which waku_off hides.
extern tex_rec* title_sel_tex;
extern waku_win* evt_sel_win;

void waku_init();
waku_win* waku_entry();
void waku_list_set(waku_win* w);
void waku_frame_set(waku_win* w);
void waku_pri_set(waku_win* w);
void waku_cursor_set(waku_win* w);
void waku_hit_set(waku_win* w);
// Draws the captions: through the text layer when the window has one (it is
// marked for redraw), else into the text texture with the framework font.
void waku_title_draw(waku_win* w);
// Keeps the text (null keeps the buffer as it is) and makes the layer
// "waku_mes" anew at the window's size; the text sprite shows it.
void waku_mes_set(waku_win* w, const char* text);
// The layer's callback: the captions and the text buffer, line by line.
void waku_draw(layer_rec* l);
void waku_on(waku_win* w);
void waku_off();
void waku_bar_set(hit_data* b, int32_t entered);
void waku_free(waku_win* w);
// The grid name the next waku_hit_set gives, "WAK_%04d"; for tests.
extern int32_t waku_grid_no;

// One full-width character (two bytes) as its half-width form: a
// character and a space, or two characters for voiced kana, written to
// out[0..1]; 0 when the character has no half-width form.
int32_t zen_conv(const char* zen, char* out);
