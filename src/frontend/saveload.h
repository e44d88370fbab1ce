// The save and load screen: the four save slots as a two-by-two grid of
// panels. In load mode an empty, damaged or unreadable slot is refused; in
// save mode a used slot, sound or not, is taken only after the overwrite
// question. The panel of a damaged slot, or of one that cannot be read,
// says so and shows none of its values. The title opens it, calls
// saveload_main each frame until saveload_result is set and reads the
// chosen slot.
#pragma once
#include <cstdint>

#include "base/file_io.h"

struct sprite_rec;
struct tex_rec;
struct hit_mas;
struct layer_rec;

inline constexpr int32_t kSaveSlots = 4;
inline constexpr uint32_t kSavePreviewSize = 1988996 + 16384;

struct saveload_rec {
  sprite_rec* spare;
  sprite_rec* bg;
  sprite_rec* panel[kSaveSlots];
  tex_rec* bg_tex;
  tex_rec* ita_tex;
  tex_rec* kaz_tex;
  tex_rec* pp_name_tex;
  tex_rec* pp_kaz_tex;
  int32_t slot_count;
  int32_t slots[kSaveSlots];
  int32_t lit;       // the tinted slot, -1 none
  int32_t selected;  // the slot under the cursor, -1 none
  int32_t mode;      // 0 load, 1 save
  hit_mas* menu;
  layer_rec* layer[kSaveSlots];
  uint8_t* preview[kSaveSlots];  // the whole slot file of a used slot
  uint8_t damaged[kSaveSlots];   // a used slot that is not a sound save
  uint8_t unreadable[kSaveSlots];  // a used slot whose file cannot be read
  char unreadable_note[kSaveSlots][160];  // its file's name and the reason
  file_date date[kSaveSlots];
  tex_rec* over_tex;
  sprite_rec* over_win;
  sprite_rec* over_btn;
  sprite_rec* over_bar;
  hit_mas* over_menu;
  int32_t over_sel;
  tex_rec* info_tex;
  sprite_rec* info;
  tex_rec* face_tex[kSaveSlots][4];  // party portraits, kept while the screen is open
};

extern saveload_rec* saveload_work;  // null while the screen is closed
extern int32_t saveload_result;      // 0 running, 1 a slot was chosen, 2 cancelled
extern int32_t saveload_slot;        // the chosen slot
extern int32_t saveload_state;       // 0 choosing, 1 open the question, 10 question, 100 notice

void saveload_init(int32_t mode);
void saveload_main();
void saveload_free();
void saveload_menu_make();
void saveload_tint(int32_t slot);
void saveload_slot_paint(layer_rec* l);
void saveload_confirm_open();
int32_t saveload_confirm_main();  // 1 yes, -1 no, 0 running
void saveload_confirm_close();
