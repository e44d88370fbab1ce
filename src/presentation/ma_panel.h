// The seat status panel: background, dealer mark, seat wind, riichi stick,
// points and, at four seats, the portrait frame and name plate.
#pragma once

#include "presentation/ma_board.h"

inline constexpr int PANEL_TEN_CELLS = 8;
enum { PNL_BG, PNL_FACE, PNL_OVER, PNL_NAME, PNL_OYA, PNL_KAZE, PNL_RITI, PNL_TEN_UNIT, PNL_SPR };

struct panel_spr {
  sprite_rec* spr[PNL_SPR];
  sprite_rec* ten[PANEL_TEN_CELLS];
};
extern panel_spr panel_sprs[CHR_MAX];

void panel_spr_make(mjgamechr* chr);
void panel_spr_free(mjgamechr* chr);
void panel_disp(mjgamechr* chr);
