// The status screen of the select mode: a tab strip on the left, the
// character information panel on the right, one help line, and the tabs
// that spend points on levels, put items on and show the records.
#pragma once
#include <cstdint>
#include <string>

#include "base/hit.h"
#include "base/sprite.h"
#include "base/tex.h"

struct layer_rec;

inline constexpr int kStatTabs = 11;
inline constexpr int kStatEntries = 48;
inline constexpr int kStatRows = 10;

struct stat_work {
  int32_t tab_count;
  int32_t tab[kStatTabs];
  int32_t chr_count;
  int32_t chr[257];
  // Entries of the current tab: id, row position, technique, level, pending, cap.
  int32_t ent_count;
  int32_t ent_id[kStatEntries];
  int32_t ent_x[kStatEntries];
  int32_t ent_y[kStatEntries];
  int32_t ent_waza[kStatEntries];
  int32_t ent_lv[kStatEntries];
  int32_t ent_add[kStatEntries];
  int32_t ent_max[kStatEntries];
  int32_t tab_now;
  int32_t chr_now;
  int32_t party_sel;
  int32_t party_chr;
  int32_t jin_num;
  int32_t jin_now;
  int32_t hov_tab, hov_chr, hov_pato, hov_ent, hov_num, hov_jin;
  hit_mas* tab_menu;
  hit_mas* list_menu;
  hit_mas* ent_menu;
  sprite_rec* tab_hl;
  sprite_rec* list_cur;
  sprite_rec* ent_cur;
  sprite_rec* spare_cur;
  sprite_rec* panel;
  sprite_rec* row_pip[kStatRows][10];
  sprite_rec* row_bar[kStatRows][2];
  sprite_rec* row_fig[kStatRows][14];
  sprite_rec* row_lbl[kStatRows][4];
  sprite_rec* total_fig[3][11];
  sprite_rec* tab_btn[kStatTabs];
  sprite_rec* cell[kStatEntries * 2];
  sprite_rec* icon[kStatEntries];
  // The information panel.
  sprite_rec* name_plate;
  sprite_rec* stand;
  sprite_rec* info_bg;  // the backing of the character information over the stand picture
  sprite_rec* item_name[6];
  sprite_rec* label[11];
  sprite_rec* label_fig[11][8];
  sprite_rec* waza_name[32];
  sprite_rec* pt_fig[9];
  sprite_rec* mark[3];  // the shown character, the hero, a spare
  sprite_rec* pato_mark[3];
  sprite_rec* button[2];
  tex_rec* ita_tex;
  tex_rec* com_tex;
  tex_rec* sel_tex;
  tex_rec* para_tex;
  tex_rec* waku_tex;
  tex_rec* waza_name_tex;
  tex_rec* kaz_tex;
  tex_rec* item_name_tex;
  tex_rec* item_bg_tex;
  tex_rec* waza_lv_tex;
  tex_rec* chr_name_tex;
  tex_rec* info_bg_tex;
  tex_rec* ok_tex;
  tex_rec* ex_tex;
  tex_rec* stand_tex;
  tex_rec* item_icon_tex[21];
  layer_rec* text_layer;
  sprite_rec* text_spr;
  // The confirm dialog.
  tex_rec* kai_tex;
  sprite_rec* kai_panel;
  sprite_rec* kai_btn;
  sprite_rec* kai_cur;
  sprite_rec* kai_fig[3][11];
  hit_mas* kai_menu;
  int32_t kai_before, kai_cost, kai_after;
  int32_t kai_hov;
  int32_t help_on;
};

// Affinity of a hero [hero] to a character [character] before matches add to it.
extern const int32_t aff_base_tbl[29][29];
// The affinity the panel shows for character c beside hero h (100 for the hero itself).
int32_t stat_affinity(int32_t h, int32_t c);

extern stat_work* stat_ptr;  // null while the status screen is not set up
extern int32_t stat_waza_seq, stat_para_seq;

void stat_tab_set(int32_t tab);
void stat_chr_info();
void stat_help_line(const char* text);
void stat_info_open();
void stat_info_close();

// Shared by the tabs.
void stat_face_list();
void stat_face_marks();
// Hover tracking of menu m with cursor s: the first user word of the selected
// button goes to hov (-1 none); true when it changed. sx, sy: source corner of
// the cursor; w, h the cursor size (0: the button's).
bool stat_track(hit_mas* m, sprite_rec* s, tex_rec* t, int32_t& hov, int32_t sx, int32_t sy, int32_t w, int32_t h,
                bool move_only = false);
// A figure right-aligned to `right` on sprites spr[0..n), white.
void stat_figure(sprite_rec* const* spr, int n, int32_t value, int32_t right, int32_t y, int32_t priority);
bool stat_cancel();
// A fresh menu of the screen: id = first user word, grid column 0, row = id.
hit_mas* stat_menu(int32_t n, const char* group, int32_t columns, int32_t rows, bool wrap_x, bool wrap_y);
void stat_hide_rows();

void stat_waza_init();
void stat_waza_main();
void stat_waza_chr(int32_t c);
void stat_waza_draw();
int32_t stat_waza_add(int32_t id, int32_t d);
void stat_waza_help(int32_t id);
int32_t stat_waza_chk();
void stat_waza_commit();
void stat_para_init();
void stat_para_main();
void stat_para_chr(int32_t c);
void stat_para_draw();
int32_t stat_para_add(int32_t id, int32_t d);
int32_t stat_para_chk();
void stat_para_commit();
int32_t stat_pm_hit();
void stat_kai_open();
void stat_kai_close();
int32_t stat_kai_main();

void stat_item_init();
void stat_item_main();
void stat_item_chr(int32_t c);
void stat_item_draw();
void stat_item_help(int32_t item);
int32_t stat_item_wear(int32_t item);

void stat_hero_init();
void stat_hero_main();
void stat_hero_show(int32_t c);
// The hero slot's label, and its frame and tag while it is selected.
void stat_hero_slot();
void stat_party_init();
void stat_party_main();
void stat_party_free();
// Puts c into the selected slot (the hero too), or takes it out when it
// stands there.
void stat_party_put(int32_t c);
void stat_party_draw();
int32_t stat_party_slot(int32_t entry);

extern const char* const jin_name_tbl[32];
extern const char* const jin_setu_tbl[32];
extern const int32_t jin_pos_tbl[32][4][3];
void stat_jin_init();
void stat_jin_main();
void stat_jin_free();
void stat_jin_size(int32_t s);
void stat_jin_draw();
int32_t stat_jin_set(int32_t f);
// The help line of formation f: name and description, the part past one
// line carried to a second line indented by four characters.
std::string stat_jin_text(int32_t f);
void stat_jin_help(int32_t f);

void stat_his_init();
void stat_his_main();
void stat_his_free();
void stat_his_show(int32_t c);
void stat_his_rows();
// Opponents beaten at difficulty d by the character the records show; the
// count of those it can face goes to *faceable.
int32_t stat_his_count(int32_t d, int32_t* faceable);
