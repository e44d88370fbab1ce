// Each seat's character pictures and the seat sprites beside the board and
// the panel: stand pictures, the auto-discard switch, the action marker and
// the seat's round frame; the background sprites and the centre picture.
#pragma once
#include <cstdint>

#include "presentation/ma_board.h"

struct seat_pic {
  tex_rec* v4_face;       // the four-seat portrait of member 0
  tex_rec* stand[2];      // stand pictures of members 0 and 1
  tex_rec* btl_face[TEAM_MEMBER_MAX];
  tex_rec* s_face[TEAM_MEMBER_MAX];
  tex_rec* sd[TEAM_MEMBER_MAX][2];  // the two-seat own seat only
  sprite_rec* stand_spr[2];
  sprite_rec* auto_spr;
  sprite_rec* push_spr;
  sprite_rec* rwaku_spr[2];  // the seat's round frame and name
};
extern seat_pic seat_pics[CHR_MAX];
seat_pic* seat_pic_of(const mjgamechr* chr);

void seat_pic_load(mjgamechr* chr);
void seat_pic_free(mjgamechr* chr);
// The stand pictures as the table layout places them.
void stand_disp();

// The background sprites of picture slots 0-3.
void ma_bg_make();
void ma_bg_free();
extern sprite_rec* ma_bg_spr[4];

// The centre picture: round frame and round-name cell n.
void rwaku_disp(int n);
void rwaku_seat_disp(mjgamechr* chr, int n);
void rwaku_seat_off(mjgamechr* chr);
struct ma_rwaku_rec {
  tex_rec* waku;
  tex_rec* name;
  sprite_rec* spr[2];
};
extern ma_rwaku_rec ma_rwaku;
