// Event scripts: one entry of the message tables read line by line. A line
// is text (one page of the message window), "#END", or a command
// "#WORD:argument". evt_line parses one line into the player's state;
// the player (evt_open .. evt_page_wait) runs a script over the screen.
#pragma once
#include <cstdint>

struct sprite_rec;
struct tex_rec;

inline constexpr int kEvtLineMax = 1023;  // bytes after "#" of a command line
inline constexpr int kEvtChoiceMax = 8;
inline constexpr int kEvtChoiceText = 64;
inline constexpr int kEvtSoundLabel = 32;
inline constexpr int kEvtLayers = 4;

// Command ids; 0 ends the script, 1 is a text line.
enum EvtCmd : int32_t {
  EVT_END = 0,
  EVT_TEXT = 1,
  EVT_BG = 2,
  EVT_XCG = 3,
  EVT_CG0 = 4,
  EVT_CG3 = 7,
  EVT_CG0_OFF = 8,
  EVT_CG3_OFF = 11,
  EVT_FADESET = 12,
  EVT_FADEIN = 13,
  EVT_FADEOUT = 14,
  EVT_FADEOUT_BK = 15,
  EVT_FADEOUT_END = 16,
  EVT_FADE_CRS_ON = 18,
  EVT_FADE_CRS_ST = 19,
  EVT_BGM = 20,
  EVT_BGM_OFF = 21,
  EVT_BGM_FADE_OUT = 22,
  EVT_TYPE_I = 23,
  EVT_TYPE_N = 24,
  EVT_TYPE_R = 25,
  EVT_TYPE_C = 26,
  EVT_TYPE_H = 27,
  EVT_DRAW = 28,
  EVT_MES_OFF = 29,
  EVT_TITLE_GO = 30,
  EVT_SE = 31,
  EVT_SE_WAIT = 32,
  EVT_JISIN = 33,
  EVT_SEL = 34,
  EVT_EXT = 35,
  EVT_FLAG_ON = 36,
  EVT_FLAG_OFF = 37,
  EVT_M_ADD = 40,
  EVT_WORK_MES = 41,
  EVT_NEXT_MES = 42,
  EVT_WAIT = 43,
  EVT_CHK_END = 44,
  EVT_AUTOSTOP_OFF = 45,
  EVT_AUTOSTOP_ON = 46,
  EVT_WAZA = 47,
};

struct evt_cmd_row {
  const char* word;
  int32_t id;
};
// 58 keywords and an end row with id -1.
extern const evt_cmd_row evt_cmd[59];

struct evt_alias_row {
  const char* label;
  const char* alias;
};
// Picture aliases: rows 0..152 and an end row 153 with an empty label;
// null past the end.
const evt_alias_row* evt_cg_alias_row(int32_t i);
// Sound aliases "01".."51" (no 19): 50 rows and an end row.
extern const evt_alias_row evt_se_alias[51];
// Music names by music number.
extern const char* const evt_bgm_name[11];

// The player's state, in one record.
struct evt_rec {
  int32_t script;     // message number
  int32_t line;       // line index in its entry
  int32_t wait;       // 0 running, 1 counting, 2 sound wait, 3 cross-fade
  int32_t count;
  int32_t end_flag;   // ended through a choice
  int32_t sel_mode;
  int32_t fade_end;   // 0, 1, 2 or 10
  int32_t fade_set;
  int32_t hide;       // "TYPE_H"
  int32_t right;      // "TYPE_R"
  int32_t small;      // small-picture switch
  char se_label[kEvtSoundLabel];
  int32_t bgm;        // music number, -1 none
  int32_t layer;      // 0..3
  int32_t flag;       // event flag index, -1 none
  int32_t mes_key;    // key of "M_ADD", "WORK_MES", "NEXT_MES"
  int32_t wait_count; // "WAIT" argument
  char sel[kEvtChoiceMax][kEvtChoiceText];
  int32_t sel_count;
  sprite_rec* bg_spr;
  sprite_rec* layer_spr[kEvtLayers];
  tex_rec* bg_tex;
  tex_rec* layer_tex[kEvtLayers];
  int32_t page_hidden;  // page wait: window hidden (backlog or right click)
  int32_t over;         // the script reached its end ("#END", an unknown word, a damaged line)
  int32_t page_shown;   // a page of text is on the window
  int32_t bad_line;     // the last line reported as damaged, -1 none
  int32_t voice_tried;  // decide has started the page's voice
  int32_t sel_pick;     // the row last chosen in the choice window, -1 none
};
extern evt_rec evt;

// Parses `line` (the current line of the current script) into evt and
// returns its command id. A damaged line is reported once with the
// script's key and line and ends the script.
int32_t evt_line(const char* line);
// Reports a fault of the current line of the current script once, with
// its number, key and line.
void evt_report(const char* why, const char* text);

// The player.
void evt_open(int32_t n);
void evt_start(int32_t n);
int32_t evt_main();
int32_t evt_page_wait();
void evt_end();
void evt_stop();
void evt_sprite_make();
void evt_win_reset();
int32_t evt_next_chk();
int32_t evt_voice_chk();
// The choice window ("SEL"): opened from the choice list, 0 when it cannot
// be made (no choices, no free window); evt_sel_main runs choice mode for
// one frame and returns what evt_main returns.
struct evt_sel_row {
  int32_t script;  // negative ends the table
  struct entry_rec {
    int32_t next;  // 0 ends the script
    int32_t flag;  // event flag set when above 0
  } entry[kEvtChoiceMax];
};
void evt_sel_tbl_set(const evt_sel_row* rows);  // null: the empty table
int32_t evt_sel_open();
int32_t evt_sel_main();
void evt_sel_close();
// Row i's rectangle on the screen; zeros when no window is open.
void evt_sel_rect(int32_t i, int32_t* x, int32_t* y, int32_t* w, int32_t* h);

// Clears the message backlog (its texts and count).
void evt_log_clear();

// The staff roll.
void ending_init();
int32_t ending_main();
void ending_free();
// The roll's row and step.
void ending_state(int32_t* row, int32_t* step);
// The roll's clock: ticks of 1/60 s from milliseconds.
inline int32_t ending_ticks(int64_t ms) { return int32_t(ms * 60 / 1000); }
