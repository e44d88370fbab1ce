// Hit-button menus: lists of rectangular buttons of which at most one is
// selected. hit_ctrl moves the selection once a frame: in mouse mode to the
// shown button under the cursor, in key mode along the buttons' named
// neighbour links, also from one menu into another. Choosing is left to the
// screens, which read the selection together with the decided input.
#pragma once
#include <cstdint>

struct sprite_rec;
struct waku_win;
struct hit_data;

inline constexpr int kHitMenus = 32;
inline constexpr int kHitNameMax = 32;
inline constexpr int kHitGroupMax = 14;

// Called with (button, 0) when the selection leaves it, (button, 1) when it enters.
using hit_callback = void (*)(hit_data*, int32_t);

struct hit_mas {
  hit_data* buttons;
  hit_callback callback;
  int32_t count;
  int32_t capacity;
  int32_t selected;  // -1 for none
  int32_t active;
  int32_t used;
  int32_t grid_first;
  int32_t grid_count;
  int32_t grid_value;
  int32_t columns, rows;
  uint8_t wrap_across;
  uint8_t wrap_down;
  char group[kHitGroupMax];
};

struct hit_data {
  int32_t x, y, width, height;  // inside: x <= px < x + width, y <= py < y + height
  sprite_rec* sprite;
  int32_t user1, user2;
  int32_t enabled;
  int32_t shown;
  int32_t id;
  int32_t state;
  int32_t index;
  char name[kHitNameMax];
  char up[kHitNameMax], down[kHitNameMax], left[kHitNameMax], right[kHitNameMax];
  const char* chosen;  // the neighbour name of the last key move
  int32_t column, row;
  int32_t hover_se;    // system sound effect on entering, -1 none
  waku_win* owner;
};

extern hit_mas* hit_pool;  // kHitMenus records, null before hit_init

void hit_init();
// A free menu with room for n buttons; null when all are used.
hit_mas* hit_entry(int32_t n, hit_callback callback);
hit_data* hit_add(hit_mas* m, sprite_rec* sprite, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                  const char* name, int32_t user1, int32_t user2);
void hit_grid_set(hit_mas* m, int32_t value, int32_t columns, int32_t rows, uint8_t wrap_across, uint8_t wrap_down,
                  const char* group);
void hit_link_make(hit_mas* m);
// One button of a list menu: named GROUP_0_ID, with the id as its value,
// at the grid's next place (row by row over its declared columns).
hit_data* hit_add_item(hit_mas* m, const char* group, int32_t id, int32_t x, int32_t y, int32_t width,
                       int32_t height);
// Links a built menu's buttons, hides their sprites and makes it the active
// menu; in key mode it takes the selection at its first button.
void hit_menu_done(hit_mas* m);
int32_t hit_mouse_chk(const hit_mas* m);
int32_t hit_key_move(hit_mas* m);
void hit_ctrl();
void hit_spr_off(hit_mas* m);
void hit_spr_show(hit_mas* m);
void hit_off_all();
hit_data* hit_grid_find(hit_mas* m, int32_t column, int32_t row);
void hit_free(hit_mas* m);
