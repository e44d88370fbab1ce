// The seat status panel: background, dealer mark, seat wind, riichi stick,
// points; at four seats the portrait, its frame and the name plate; at two
// seats the status icons, the ban plates and one block per team member.
#pragma once

#include "presentation/ma_board.h"

inline constexpr int PANEL_TEN_CELLS = 8;
enum { PNL_BG, PNL_FACE, PNL_OVER, PNL_NAME, PNL_OYA, PNL_KAZE, PNL_RITI, PNL_TEN_UNIT, PNL_SPR };

// Sprites of a member block of the two-seat panel.
enum {
  MEM_FACE, MEM_NAME, MEM_SP_LABEL, MEM_SP0, MEM_SP3 = MEM_SP0 + 3, MEM_GAGE, MEM_GAGE_FILL, MEM_GAGE_OVER,
  MEM_CLV_LABEL, MEM_CLV, MEM_MAHI, MEM_MAHI_TENS, MEM_MAHI_UNITS, MEM_SPR
};
inline constexpr int PANEL_SUB_SPR = 64;  // status icons, ban plates and their digits

struct panel_spr {
  sprite_rec* spr[PNL_SPR];
  sprite_rec* ten[PANEL_TEN_CELLS];
  sprite_rec* sub[PANEL_SUB_SPR];
  sprite_rec* mem[TEAM_MEMBER_MAX][MEM_SPR];
};
extern panel_spr panel_sprs[CHR_MAX];

void panel_spr_make(mjgamechr* chr);
void panel_spr_free(mjgamechr* chr);
void panel_disp(mjgamechr* chr);
void panel_member_disp(mjgamechr* chr, int member);
// The ban plates a seat shows, in plate order: plate numbers and values.
int panel_ban_plates(const mjgamechr* chr, int plate[10], int value[10]);
