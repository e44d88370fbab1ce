// The match board: every seat's hand, melds and river as tile sprites,
// placed again from the round state on each refresh.
#pragma once
#include <cstdint>

#include "match/cpu.h"
#include "match/ma_present.h"

struct sprite_rec;
struct tex_rec;

// The six ways a seat is seen: table layout by screen position.
enum seat_view_no : int {
  SV_VS_OWN = 0,  // two seats, bottom
  SV_VS_TOI = 1,  // two seats, top
  SV_OWN = 2,     // four seats, bottom
  SV_RIGHT = 3,
  SV_TOI = 4,     // four seats, top
  SV_LEFT = 5,
  SV_NUM = 6,
};

// Fields of a placement entry.
enum { LY_X, LY_Y, LY_SX, LY_SY, LY_W, LY_H, LY_DX, LY_DY, LY_PRI, LY_FIELDS };
inline constexpr int LAYOUT_ENTRIES = 15;
extern const int32_t seat_layout[SV_NUM][LAYOUT_ENTRIES][LY_FIELDS];

// Tile picture sets A..M: 48 rectangles {x, y, w, h} into the tile sheet.
enum { PSET_A, PSET_B, PSET_C, PSET_D, PSET_E, PSET_F, PSET_G, PSET_H, PSET_I, PSET_J, PSET_K, PSET_L, PSET_M, PSET_NUM };
inline constexpr int PAI_IMG_NUM = 48;
extern int16_t pai_img_set[PSET_NUM][PAI_IMG_NUM][4];
extern uint8_t pai_img_idx[256];
// Fills both tables (once).
void pai_img_init();
// The sets a view uses: hand, melds, river, riichi tile, laid-down hand.
enum { VSET_TEHAI, VSET_NAKI, VSET_KAWA, VSET_RITI, VSET_TAOSU, VSET_NUM };
extern const uint8_t seat_view_sets[SV_NUM][VSET_NUM];

// The match screen's picture table.
inline constexpr int MA_IMG_NUM = 54;
extern tex_rec* ma_img[MA_IMG_NUM];

int seat_view(const mjgamechr* chr);

// The board sprites of one seat object (by seat index).
struct board_spr {
  sprite_rec* hand[14][2];
  sprite_rec* mark[14];
  sprite_rec* naki[4][7];
  sprite_rec* kawa[40][3];
  uint8_t danger_on;           // danger display switch
  uint8_t danger[4][64];       // display danger layers by kind
};
extern board_spr board_sprs[CHR_MAX];

void board_spr_make(mjgamechr* chr);
void board_spr_free(mjgamechr* chr);

void tehai_put(mjgamechr* chr, int slot, int mode, int see);
void tehai_disp_taosu(mjgamechr* chr, int with_drawn);
void tehai_disp_back(mjgamechr* chr);
void naki_disp(mjgamechr* chr);
void sutehai_disp(mjgamechr* chr);
int tehai_mark_chk(const mjgamechr* chr, uint8_t hai);
