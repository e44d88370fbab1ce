// The win result window: the winner's yaku one by one with their values,
// the value line (fu and han or the limit class, and the points) and the
// point panel of the after-match award.
#pragma once
#include <cstdint>

struct tex_rec;
struct sprite_rec;
struct mjbtlteam;

inline constexpr int AGARI_YAKU_LINES = 32;
inline constexpr int AGARI_TEN_DIGITS = 10;

struct agari_win_rec {
  tex_rec* win;     // CID_MA_YAKU_WIN
  tex_rec* name;    // CID_MA_YAKU_NAME
  tex_rec* ten;     // CID_MA_YAKU_TEN
  tex_rec* pt_bg;   // CID_MA_YAKU_PT_BG
  tex_rec* pt_kaz;  // CID_MA_YAKU_PT_KAZ
  sprite_rec* pt[4];      // panel, first label, second label
  sprite_rec* pt_num[8];  // award digits, then knockout bonus digits
  sprite_rec* bg;
  sprite_rec* yaku[AGARI_YAKU_LINES];
  sprite_rec* yaku_num[AGARI_YAKU_LINES][3];
  sprite_rec* han[4];  // label, digits; or the limit class name
  sprite_rec* fu[4];   // label, digits
  sprite_rec* ten_label;
  sprite_rec* ten_num[AGARI_TEN_DIGITS];
  int32_t lines;      // yaku shown
  int32_t line_flag;  // the value line is shown
  int32_t own_tobi;   // the own seat is out of points
  int32_t aite_tobi;  // the second seat is out of points
  int32_t own_lose;   // the winner is not the own seat
  int32_t award_mode; // 0 none, 1 award, 2 award and knockout bonus
  int32_t award;
  int32_t tobi_bonus;
  int32_t ten_man;    // points in tens of thousands
  int32_t voice;
};

// The window while it exists, else null.
extern agari_win_rec* agari_win;

// System voice line of each yaku_id and of each limit class (-1 none).
extern const int16_t yaku_voice_tbl[55];
extern const int16_t rank_voice_tbl[21];

void agari_d_init();
void agari_yaku_disp();
void agari_pt_disp();
// The award of a win: points / 1000 plus the yaku, times 2, 3 or 4 at
// difficulty 1, 2 or 3.
int32_t agari_award(int32_t points, int yaku_num, int difficulty);
// The centre picture cell of a two-seat win for the loser's statuses; -1 none.
int agari_center_cell(const mjbtlteam* loser, int rank);
