// Speech balloons and cut-ins: six speech slots, each a balloon beside its
// seat with a face and the line's text (and its voice), many lines with a
// cut-in picture that moves onto the screen. The requesting scene calls
// serifu_ctrl once a frame until it reports the line done.
#pragma once
#include <cstdint>

struct mjgamechr;
struct sprite_rec;
struct tex_rec;
struct layer_rec;

inline constexpr int SERIFU_SLOTS = 6;
inline constexpr int SERIFU_LINES = 40;
inline constexpr int SERIFU_TEXT = 1024;
inline constexpr int SERIFU_WAZA_NAME = 256;
inline constexpr int WAZA_CUTIN_NUM = 286;

// Fixed lines of the callers.
enum serifu_line_no : int {
  SERIFU_RITI = 0, SERIFU_TUMO = 1, SERIFU_RON = 2, SERIFU_CHI = 3, SERIFU_PON = 4, SERIFU_KAN = 5,
  SERIFU_TUMO2 = 6, SERIFU_RON2 = 7, SERIFU_IDLE = 28, SERIFU_WAZA_DAM = 29, SERIFU_WAZA = 33,
};

struct serifu_cutin_rec {
  int32_t in_use;
  int32_t step;
  int32_t motion;    // 0 shown at once, 1-5 moves in
  int32_t progress;
  int32_t scale;     // percent
  int32_t alpha;
  int32_t waza_id;
  sprite_rec* spr;
  tex_rec* tex;
  int32_t line;
  int32_t chr_id;
  int32_t x, y;
  mjgamechr* seat;
  int32_t form_done;  // the form change at its end was made
};

struct serifu_rec {
  mjgamechr* seat;
  int32_t line;
  int32_t chr_id;  // -1: chosen among the seat's members
  int32_t voice;   // 1 when the line's voice was started
  int32_t step;    // 0 start, 1 showing, 10 ending
  int32_t time;    // 1/960 s left
  int32_t built;
  char text[SERIFU_TEXT];
  char waza_name[SERIFU_WAZA_NAME];
  sprite_rec* bg[2];
  sprite_rec* face_spr;
  sprite_rec* text_spr;
  tex_rec* bg_tex;
  tex_rec* face_tex;
  layer_rec* layer;
  int32_t shown;
  int32_t no;
  int32_t in_use;
  int32_t waza_id;
  int32_t waza_se;
  serifu_cutin_rec* cutin;
};

extern serifu_rec serifu_slot[SERIFU_SLOTS];
extern serifu_rec* serifu_cur;
extern serifu_cutin_rec serifu_cutin_tbl[SERIFU_SLOTS];
extern serifu_cutin_rec* serifu_cutin_cur;
extern int32_t serifu_keep;

// Display-time class (1 calls, 0 talk, 2 none), face variant (0-3 = A-D)
// and cut-in kind (null none) of each line.
extern const int8_t serifu_line_class[SERIFU_LINES];
extern const int8_t serifu_line_face[SERIFU_LINES];
extern const char* const serifu_line_cutin[SERIFU_LINES];
// Motion type of each technique's cut-in.
extern const int8_t waza_cutin_motion[WAZA_CUTIN_NUM];

serifu_rec* serifu_slot_get();
void serifu_set_waza_dam(int seat);
void serifu_draw_on(mjgamechr* seat, int line);
serifu_cutin_rec* serifu_cutin(serifu_rec* slot);
int serifu_cutin_ctrl(serifu_cutin_rec* c);
// The cut-in picture name of a technique id ("WAZA_..."), or null.
const char* waza_pic_name(int waza_id);
