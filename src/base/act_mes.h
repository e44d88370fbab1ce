// The message window: story text parsed into two-byte cells, laid out on a
// grid of lines and columns and revealed cell by cell into a render layer;
// the backlog of shown texts and its view; the system-message queue.
#pragma once
#include <cstddef>
#include <cstdint>

struct sprite_rec;
struct layer_rec;
struct tex_rec;
struct vg_font;

inline constexpr int kMesCells = 512;      // glyph cells of a page (ring)
inline constexpr int kMesParseMax = 511;   // cells of one parsed text
inline constexpr int kMesLines = 64;       // line map
inline constexpr int kMesColumns = 512;
inline constexpr int kMesLabelMax = 255;   // voice label and tags
inline constexpr int kMesNameMax = 255;    // speaker name buffer size - 1
inline constexpr int kMesLogMax = 1008;
inline constexpr int kMesLogText = 1024;   // 1,023 bytes and a zero
inline constexpr int kMesLogRows = 6;
inline constexpr int kMesInstantSteps = 512;

// Two bytes, the first being the low byte: "CR" is 'C' | 'R' << 8.
constexpr uint16_t mes_code(char a, char b) { return uint16_t(uint8_t(a) | uint8_t(b) << 8); }

struct mes_cell {
  uint16_t code;
  uint16_t x, y;     // in the text layer
  uint16_t se;       // system sound effect, 0 none
  uint32_t wait;     // units
  uint8_t present;   // 0 free, 1 laid out, 2 laid out again by a scroll
  uint8_t shown;
  uint8_t drawn;
};

struct act_mes {
  sprite_rec* win_spr;
  sprite_rec* mes_spr;
  sprite_rec* icon_spr;
  const vg_font* font;  // override; null picks by font size
  layer_rec* layer;
  int32_t icon_sw, icon_shown;
  int32_t text_mode;
  int32_t layout_c;
  int32_t play_mode, second_mode;
  mes_cell cell[kMesCells];
  int32_t next_cell;
  int16_t line_map[kMesLines][kMesColumns];  // cell index, -1 none
  int32_t win_w, win_h, win_x, win_y;
  int32_t text_x, text_y;
  int32_t icon_x, icon_y;
  int32_t font_size, cell_w, line_pitch;
  int32_t priority;
  int32_t columns;
  int32_t lines_shown;
  int32_t lay_col, lay_line;
  int32_t show_col, show_line;
  int32_t name_indent;
  char voice[kMesLabelMax + 1];
  tex_rec* win_tex;  // the layout's window picture, or null
  int32_t wait;
  int32_t page_done;  // page-complete count, 0..20
  int32_t glyph_timer, page_timer, auto_time;
  int32_t scroll;     // 0 normal, 1 laying out again, 2 showing again
  int32_t layer_clear;
  int32_t voice_handle;
  int32_t suspended, active;
  int32_t copy;
};
static_assert(sizeof(mes_cell) == 16);

extern act_mes* mes_cur;   // the current record
extern act_mes* mes_game;  // the game's own window
extern tex_rec* mes_win_tex;
extern tex_rec* mes_icon_tex;

// Window and layout.
void act_mes_make();
void act_mes_init(act_mes* m, int32_t copy);
void act_mes_clear();
void act_mes_free();
void mes_win_set_a();
void mes_win_set_b();
void mes_win_set_c();
void mes_win_set_d();
// Parses `text` into at most 511 cells and a zero cell; voice gets the last
// "V" tag (kMesLabelMax + 1 bytes), name the speaker (kMesNameMax + 1 bytes).
// Returns the number of cells.
int32_t mes_parse(const char* text, uint16_t* cells, char* voice, char* name, int32_t mode, int32_t columns);
void mes_layout(const uint16_t* cells);
void mes_set(const char* text);
void mes_page_clear();
void mes_cr();
void mes_win_on();
void mes_win_off();
void mes_icon_on();
void mes_text_draw(layer_rec* l);

// Reveal.
void mes_ctrl();
int32_t mes_step();
void mes_reflow();
int32_t mes_end_chk();
int32_t mes_voice_chk();
int32_t mes_voice_play();

// Backlog and its view.
extern char mes_log_tbl[kMesLogMax][kMesLogText];
extern int32_t mes_log_count;
struct mes_log_copy {
  int32_t used;
  int32_t index;
  int32_t mark;
  act_mes rec;
};
struct mes_log_view {
  int32_t open;
  mes_log_copy copy[kMesLogRows];
  int32_t first;
  int32_t shown[kMesLogRows];
  int32_t thumb_h, thumb_y;
  tex_rec* bar;
  sprite_rec* dim;
  sprite_rec* track;
  sprite_rec* thumb_top;
  sprite_rec* thumb_bottom;
  sprite_rec* highlight;
  struct hit_mas* menu;
  int32_t row;
  int32_t dragging, drag_mouse_y, drag_thumb_y;
};
extern mes_log_view mes_log;
void mes_log_add(const char* text);
void mes_log_open();
void mes_log_close();
void mes_log_ctrl();
void mes_log_draw();
mes_log_copy* mes_log_find(int32_t index);
// The thumb of the scroll bar for a backlog of `count` texts, first shown
// `first`: height and y within the 600-unit track.
void mes_log_thumb(int32_t count, int32_t first, int32_t* height, int32_t* y);

// System-message queue, shown through the window in layout C.
inline constexpr int kSysMesLines = 256;
inline constexpr int kSysMesLineSize = 320;
extern char sys_mes_line[kSysMesLines][kSysMesLineSize];
extern int32_t sys_mes_count, sys_mes_shown, sys_mes_showing, sys_mes_page;
extern int32_t sys_mes_lines, sys_mes_lines_default;
void sys_mes_init();
void sys_mes_clear();
void sys_mes_page_clear();
void sys_mes_reset();
void sys_mes_add(const char* text);
void sys_mes_start();
void sys_mes_icon_off();
void sys_mes_close();
int32_t sys_mes_end_chk();
