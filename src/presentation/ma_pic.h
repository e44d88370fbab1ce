// The match screen's picture table, the table information and the dora.
#pragma once
#include <cstdint>

#include "presentation/ma_board.h"

extern const char* const ma_img_label[2][MA_IMG_NUM];
extern const int32_t ba_layout[2][LAYOUT_ENTRIES][LY_FIELDS];

// Screen switches: the screen is built, the dealing scene has shown the
// dora and the tiles left.
extern int32_t ma_scr_ready;
extern int32_t dora_disp_sw;
extern int32_t nokori_disp_sw;

struct ma_fixed_spr {
  sprite_rec* dora[5][4];
  sprite_rec* ba[15];
};
extern ma_fixed_spr ma_fixed;

void ma_img_load();
void ma_img_free();
void dora_disp_one(int n);
void dora_hide();
