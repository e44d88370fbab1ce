// The prompt window: one framed box with a short text (at most one).
#pragma once
#include <cstdint>

#include "match/ma_present.h"

struct sprite_rec;
struct tex_rec;
struct layer_rec;

inline constexpr int MA_INFO_TEXT_MAX = 256;

struct ma_info_rec {
  sprite_rec* frame;
  sprite_rec* text_spr;
  tex_rec* frame_tex;  // empty: the frame comes from the match picture table
  int32_t mode;        // 0 centre, 1 and 2 right of the table
  layer_rec* layer;
  char text[MA_INFO_TEXT_MAX];
};
extern ma_info_rec* ma_info_cur;

void ma_info_pos();
void ma_info_draw(layer_rec* l);
// The wrappers' text for a count, as they pass it to ma_info_open.
void ma_info_format(char* out, int size, const char* format, int count);
