// The select mode between matches: one frame that owns the shared pictures,
// the main menu strip and the sub-screen switch, and runs one sub-screen at
// a time (versus, hero and partner lists, status, difficulty and the rest).
#pragma once
#include <cstdint>

#include "base/hit.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "techniques/chr_rec.h"

struct layer_rec;

inline constexpr int kChrselMenuMax = 16;
inline constexpr int kChrselFaces = 128;

struct chrsel_work {
  sprite_rec* sel_spr;
  tex_rec* sel_tex;
  sprite_rec* bg_spr;
  tex_rec* bg_tex;
  sprite_rec* win_spr;
  tex_rec* win_tex;
  sprite_rec* menu_spr[kChrselMenuMax];
  tex_rec* menu_tex;
  sprite_rec* face_spr[kChrselFaces];   // shared face pools of the lists
  sprite_rec* frame_spr[kChrselFaces];
  sprite_rec* mark_spr[kChrselFaces];
  // Stand pictures of the sub-screens: main 0, its shadow 1, main 2, its shadow 3.
  sprite_rec* stand_spr[4];
  tex_rec* stand_tex[2];
  sprite_rec* pp_digit_spr[8];  // the party panel's points
  tex_rec* pp_kaz_tex;
  sprite_rec* pp_name_spr;
  tex_rec* pp_name_tex;
  sprite_rec* party_spr[4];
  tex_rec* party_tex[4];
  tex_rec* face_tex[21];  // by character 1..20
  tex_rec* face_bg_tex;
  sprite_rec* info_bg_spr;  // the lists' info strip and its title
  tex_rec* info_bg_tex;
  sprite_rec* info_name_spr;
  tex_rec* info_name_tex;
  tex_rec* mark_tex;
  tex_rec* stat_kaz_tex;
  tex_rec* sp_icon_tex;
  tex_rec* waza_name_tex;
  tex_rec* waza_type_tex;
  // The party parameter panel: five rows (members, then the total).
  sprite_rec* para_val_spr[5][40];
  sprite_rec* para_badge_spr[5][16];
  sprite_rec* para_icon_spr[5];
  tex_rec* para_icon_tex[5];
  sprite_rec* para_bg_spr;
  tex_rec* para_bg_tex;
  int32_t menu_count;
  int32_t menu_item[kChrselMenuMax];
  int32_t menu_lit;
  int32_t menu_hover;
  hit_mas* menu;
  // The info text window.
  sprite_rec* iw_pic_spr;
  sprite_rec* iw_text_spr;
  tex_rec* iw_tex;
  layer_rec* iw_layer;
};

extern chrsel_work chrsel_ctx;
extern chrsel_work* chrsel_ptr;  // null while the select mode is not set up
extern int32_t chrsel_first, chrsel_back;
// The progress stage the difficulty screen offers, stored when it opens.
extern int32_t rank_stage;

void chrsel_enter();
void chrsel_init();
void chrsel_free();
void chrsel_change(int32_t n);
void chrsel_menu_set();
void chrsel_menu_lit(int32_t n);
void chrsel_face_set(sprite_rec* s, int32_t c, int32_t x, int32_t y);
void chrsel_party_set();
void chrsel_party_hide();
void chrsel_para_set();
void chrsel_para_hide();
// The active party set of the current game, set up for the hero when new.
party_set* chrsel_party();
// The stand picture of character c on the shared stand sprites (main 0 or 1).
void chrsel_stand(int32_t k, const char* label, int32_t priority);
void chrsel_unstand();
void info_win_open(int32_t n);
void info_win_draw(layer_rec* l);
void info_win_close();

inline constexpr int kWazaCells = 24;

// Sub-screens: set-up, release (harmless when not set up) and frame.
// The face list screen's work record; null while it is not set up.
struct vssel_rec {
  int32_t count;
  int32_t list[128];
  int32_t hovered;
  hit_mas* grid;
  sprite_rec* cursor;
  sprite_rec* rank_name;
  sprite_rec* rank_plate;
  sprite_rec* hero_mark;
  sprite_rec* pato_mark;
  tex_rec* rank_name_tex;
  tex_rec* rank_bg_tex;
  tex_rec* stat_com_tex;
  tex_rec* stat_kaz_tex;
  tex_rec* item_name_tex;
  tex_rec* view_info_bg_tex;
  sprite_rec* cell_spr[kWazaCells][4];  // background, name, description, spare
  tex_rec* cell_tex;
  layer_rec* cell_layer[kWazaCells];
  tex_rec* para_bg_tex;
  tex_rec* para_name_tex;
  tex_rec* para_ten_tex;
  tex_rec* para_tuyosa_tex;
  // The match values: background, name plate, points digits and unit, 20
  // strength marks, second-value digits, four labels, the first-win label.
  sprite_rec* panel_bg;
  sprite_rec* panel_name;
  sprite_rec* point_spr[10];
  sprite_rec* strength_spr[20];
  sprite_rec* second_spr[10];
  sprite_rec* label_spr[4];
  sprite_rec* first_win;
  sprite_rec* item_spr[3];
  sprite_rec* para_label[11];
  sprite_rec* para_digit[11][7];
};

extern vssel_rec* vssel_work;
// Hover over a face grid: the selected button's character (its first user
// word), -1 with none; a new one moves the cursor there with system sound 1.
int32_t face_grid_hover(const hit_mas* grid, sprite_rec* cursor, int32_t hovered);
extern int32_t vssel_step;
// The conversation script before hero against opponent (0 none).
int32_t vssel_talk_key(int32_t hero, int32_t teki);
void vssel_view();
void vssel_waza_row(int32_t i, int32_t x, int32_t y, int32_t id);
void vssel_para();
// Puts one technique's panel on the four sprites and layer of a cell:
// background, name from the name sheet, description in the 14-dot font;
// marks the technique as seen.
void waza_cell_set(sprite_rec* const spr[4], layer_rec* l, tex_rec* bg, tex_rec* names, int32_t x, int32_t y,
                   int32_t id);
// The description of technique id for the current mode word.
const char* waza_desc(int32_t id);
void vssel_init(int32_t kind);
void vssel_free();
void vssel_main();
void stat_init();
void stat_free();
void stat_main();
// The difficulty select: the opponents its rows show (placeholder 63 for an
// opponent not met yet at stage 1), and its state for tests.
int32_t rank_chr_list(int32_t* out);
void rank_rows();
void rank_faces();
int32_t rank_hovered();
int32_t rank_rows_count();
void rank_init();
void rank_free();
void rank_main();
// The four-player select's work record; null while it is not set up.
struct p4sel_rec {
  int32_t count;
  int32_t list[128];
  int32_t hovered;
  hit_mas* grid;
  sprite_rec* cursor;
  sprite_rec* slot_spr[4][5];  // per slot: face, background, frame, name, entry label
  tex_rec* bg_tex[4];
  tex_rec* face_tex[4];
  tex_rec* name_tex;
  tex_rec* frame_tex;
  tex_rec* entry_tex;
  int32_t pick_count;
  int32_t picks[4];
};
extern p4sel_rec* p4sel_work;
// 1 when character c may not join the picks (already picked, or another
// form of a picked character).
int32_t p4_picked(int32_t c);
void p4sel_refresh();
void p4sel_view();
void p4sel_init();
void p4sel_free();
void p4sel_main();
// The explanation screen.
extern int32_t setu_step;
void setu_page_set(int32_t subject);
void setu_waza_init();
void setu_waza_main();
void setu_waza_text(int32_t t);
void setu_waza_free();
void setu_staff_open();
void setu_staff_close();
void setu_mes_draw(layer_rec* l);
int32_t setu_subject_count();
int32_t setu_subject(int32_t i);
int32_t setu_page_entry();  // the help page's message entry, -1 when none shows
void setu_init();
void setu_free();
void setu_main();
void newchr_init();
void newchr_free();
void newchr_main();
void newchr_view();
void newchr_hide();
void newchr_waza_set(int32_t i, int32_t x, int32_t y, int32_t t);
int32_t newchr_hovered();
extern int32_t newchr_step;
void info_init();
void info_free();
void info_main();
int32_t info_chk();
void info_msg_set(const char* text);
void info_msg_set2(const char* a, const char* b);
void info_msg_off();
extern int32_t info_step;
void event_main();
void event_end();
extern int32_t event_step;  // the story event's step, 0 when nothing plays
void ending_free();
// Releases the select mode's background and lower-window pictures, and
// hides their sprites when asked.
void chrsel_backdrop_release(bool hide_too);
// The select mode enters again: the lit sub-screen released, item 10 lit,
// the slot saved, the entering step next.
void chrsel_reenter();
// After the staff roll: music and voice stopped and the select mode
// entered again; with the staff-roll flag set, the game save's `byte`
// takes `value`, the flag is cleared, the select mode is released and the
// slot saved.
void ending_leave(int32_t byte, uint8_t value);
void evt_stop();
// The four-player results.
extern int32_t keka_step;
void keka_seat_set(int32_t entry);
int32_t keka_shown();                // entries shown so far, -1 when not set up
int32_t keka_entry_seat(int32_t e);  // the seat of entry e in place order, -1 past the filled ones
void keka_init();
void keka_free();
void keka_main();
