// Selection windows: the panel at the centre of the table through which the
// human answers every decision but the hand-tile pick. A window holds rows
// (commands, techniques or tiles) in a grid, a cursor bar over the row under
// the pointer or the key cursor, an explanation panel for that row and a
// hit menu that moves the selection. One window exists at a time.
#pragma once
#include <cstdint>

#include "base/layer.h"
#include "match/ma_present.h"

struct sprite_rec;
struct tex_rec;
struct layer_rec;
struct hit_mas;
struct waza_rec;
struct btl_member;

enum selwin_row_type : int32_t { SW_ROW_BLANK = 0, SW_ROW_CMD = 1, SW_ROW_WAZA = 2, SW_ROW_PAI = 3 };

// Command rows.
enum selwin_cmd : int32_t {
  SW_CMD_NONE = 0,
  SW_CMD_HAIPAI = 1,   // start the deal
  SW_CMD_YAMERU = 2,   // give up the match
  SW_CMD_RITI = 3,
  SW_CMD_TUMO = 4,
  SW_CMD_CHI = 5,
  SW_CMD_PON = 6,
  SW_CMD_KAN = 7,
  SW_CMD_RON = 8,
  SW_CMD_CHANKAN = 9,
  SW_CMD_OMAKASE = 10, // leave the seat to the computer
  SW_CMD_WAZA_LIST = 11, // open the technique list
  SW_CMD_NUM = 12,
};
extern const char* const selwin_cmd_label[SW_CMD_NUM];
extern const char* const selwin_cmd_setu[SW_CMD_NUM];

// Row states and the colour of each state's label.
enum selwin_state : int32_t {
  SW_ST_OFF = 0,      // not offered now
  SW_ST_OK = 1,       // usable
  SW_ST_NG = 2,       // offered, conditions not met now
  SW_ST_WAIT = 3,     // effect counter running
  SW_ST_FULL = 4,     // effect counter at 1000 or more
  SW_ST_BAN = 5,      // barred
};
extern const uint8_t selwin_state_color[6][3];
// Technique rows of a member whose first or second bar counter runs,
// whatever their state.
extern const uint8_t selwin_bar_color[2][3];

inline constexpr int SELWIN_ROWS = 64;
inline constexpr int SELWIN_BUTTONS = 40;
inline constexpr int MENTU_SEL_MAX = 8;

struct selwin_row {
  int32_t used;
  int32_t type;      // selwin_row_type
  int32_t raw_type;  // as passed
  int32_t code;      // selwin_cmd, or the tile byte
  int32_t state;
  int32_t selectable;
  uint8_t hai;       // tile shown
  uint8_t hai_real;  // tile behind it (0: the shown one)
  int32_t x, y;
  sprite_rec* label;
  sprite_rec* icon;
  sprite_rec* face;
  sprite_rec* pai_face;
  sprite_rec* pai_edge;
  layer_rec* layer;
  sprite_rec* extra[10];
  sprite_rec* pick_mark;
  waza_rec* waza;
  btl_member* member;
  mjbtlteam* team;
};

struct selwin {
  uint8_t* result;
  int32_t picks_need;
  int32_t picks;
  tex_rec* bg_tex;
  tex_rec* bar_tex;
  sprite_rec* setu_bg;
  sprite_rec* setu_text;
  sprite_rec* bg;
  sprite_rec* spare;
  sprite_rec* bar;
  mjgamechr* chr;
  mjbtlteam* team;
  int32_t kind;
  int32_t phase;
  int32_t code;  // the guard windows' answer
  int32_t rows;
  int32_t hover;
  int32_t x, y, mx, my, w, h, cw, ch, px, py, cols, lines;
  hit_mas* menu;
  selwin_row row[SELWIN_ROWS];
  // The meld choice (kind 5).
  hit_mas* mentu_menu;
  int32_t mentu_hover;
  sprite_rec* mentu_cursor;
  sprite_rec* mentu_pai[MENTU_SEL_MAX][8];
  mjgamechr* mentu_chr;
  layer_rec* setu;  // "r_setu"
};

// The current window, null when none is open.
extern selwin* selwin_cur;

// Window panel and positions.
inline constexpr int SELWIN_X = 456, SELWIN_Y = 184, SELWIN_W = 368, SELWIN_H = 352;

bool selwin_grid_kind(int kind);
selwin* selwin_make(mjgamechr* chr, int kind);
void selwin_free(selwin* w);
// Raw type t, code c, state s (negative: from the selectable flag e), flag f
// (riichi possible), technique, member, team, seat record; false when the
// window is full.
bool selwin_add(selwin* w, int t, int c, int s, int e, int f, waza_rec* waza, btl_member* m, mjbtlteam* team,
                seki_rec* h);
void selwin_waza_add(selwin* w, mjbtlteam* team, int f, seki_rec* h);
// The state a technique row is offered in (f: riichi possible).
int selwin_waza_state(const selwin* w, waza_rec* rec, int f);
// A technique row's pictures: the face of the member whose technique it
// is, beside the label, and the riichi mark of a riichi technique.
void selwin_waza_pics(const selwin* w, selwin_row& r);
// A technique row's explanation panel, in its parts: the name, squeezed
// to `name_limit` pixels at (0, 2); the seal of a technique whose use is
// pending ("" when none) at (280, 2); the technique's text at (0, 26); the
// level and SP cost line at (0, 166).
struct selwin_waza_setu {
  char name[80];
  int32_t name_limit;
  char seal[16];
  char desc[kLayerTextMax];  // laid out for the panel's lines
  char tail[64];
};
void selwin_waza_setu_get(selwin_waza_setu* out, const waza_rec* rec);
// A technique chosen in the discard's commands window: stores it in use for
// the team and gives the window's answer, 0 when it is not taken there.
int selwin_sute_waza(const waza_rec* rec, mjbtlteam* team);
// A technique chosen in the technique list: stores it in use for the team
// (aimed at the own team for the families that act on it) and gives the
// list's answer.
int selwin_list_waza(const waza_rec* rec, mjbtlteam* team);
// A technique chosen in the deal-time window; false when not taken there.
bool selwin_haipai_waza(const waza_rec* rec, mjbtlteam* team);
hit_mas* selwin_menu_make(selwin* w);
// Links the grid, hides the button sprites and makes the menu live.
void selwin_menu_start(selwin* w);
void selwin_setu(selwin* w, int row);
void selwin_draw(layer_rec* l);
void selwin_row_draw(layer_rec* l);
// The hovered row follows the menu's selection; the row or -1.
int selwin_hover(selwin* w);
// The row of the decided input, -1 when none.
int selwin_decided(selwin* w);

// Text squeezing: the horizontal scale (percent) that fits k full-width
// characters of 20 pixels into limit pixels, 100 when they fit.
int32_t selwin_fit_scale(int32_t chars, int32_t limit);
// The explanation text of a command row into out: the explanation and,
// when the command is banned, the ban count.
void selwin_cmd_setu_text(char* out, int size, int cmd, const seki_rec* h);
// The ban count of a command for the seat record (0: not banned).
int selwin_cmd_ban(int cmd, const seki_rec* h);
