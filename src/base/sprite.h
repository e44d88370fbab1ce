// The sprite pool and its draw order: screens take records, fill their
// fields and show them; once a frame every visible sprite is drawn in
// group order 0..7, then by priority 0..255, then in pool order, and in the
// stretched display modes the finished picture is spread over the display.
#pragma once
#include <cstddef>
#include <cstdint>

struct tex_rec;
struct sprite_rec;

inline constexpr int kSprites = 2048;
inline constexpr int kSprGroups = 8;
inline constexpr int kSprPriorities = 256;
inline constexpr int kSprNameMax = 7;

enum SprDrawKind : uint8_t { SPR_RECT = 0, SPR_FREE_QUAD = 1, SPR_EFFECT_QUAD = 4 };

using spr_draw_fn = void (*)(sprite_rec*);

struct sprite_rec {
  sprite_rec* prev;  // in the same draw bucket, written by spr_sort
  sprite_rec* next;
  uint8_t used;
  uint8_t filter;   // 0 point, 1 linear
  uint8_t visible;
  uint8_t flip;     // bit 1 left-right, bit 2 top-bottom
  int32_t index;
  int32_t x, y;
  int32_t priority;  // 0..255
  int32_t group;     // 0..7
  int32_t width, height;
  int32_t src_x, src_y, src_w, src_h;
  int32_t x_angle, y_angle;  // tilt, 16,384 per turn
  int32_t angle;             // rotation, 65,536 per turn
  int32_t scale_x, scale_y;  // percent, about the centre
  uint8_t color[4];          // red, green, blue, alpha
  uint8_t fog_color[4];
  uint8_t fog;
  uint8_t tex_ofs;   // add the texture record's offsets to x and y
  uint8_t kind;      // SprDrawKind; 2 and 3 draw nothing
  uint8_t no_scale;  // never scaled to the second drawing size
  int32_t blend;     // mode 0..8 of Game3D::SetBlendMode
  const int32_t* clip;  // left, top, right, bottom, or null
  tex_rec* tex;
  spr_draw_fn draw;   // drawn by the owner instead
  sprite_rec* attr;   // colour, fog, angles and flip taken from here
  int32_t corner[4][4];  // kind 1: x, y of each corner; the rest is the owner's
  char name[kSprNameMax + 1];
};
static_assert(offsetof(sprite_rec, index) == 2 * sizeof(void*) + 4);

extern sprite_rec spr_pool[kSprites];
extern int32_t spr_count;
// Frames for which spr_draw_all draws nothing (set around the full-screen switch).
extern int32_t spr_skip_draw;

// Clears the pool, its count and its search cursor (at start).
void spr_init();
sprite_rec* spr_entry();
void spr_reset(sprite_rec* s);
void spr_free(sprite_rec* s);
void spr_free_all();
void spr_name_set(sprite_rec* s, const char* name);
void spr_tex_bind(sprite_rec* s, tex_rec* t);
void spr_size_set(sprite_rec* s);
void spr_sort();
void spr_draw(sprite_rec* s);
void spr_draw_all();

// The draw buckets that spr_sort builds: the first sprite of (group,
// priority), and each group's lowest and highest priority in use.
sprite_rec* spr_bucket(int32_t group, int32_t priority);
void spr_group_range(int32_t group, int32_t* lowest, int32_t* highest);
// Where spr_draw puts a rectangle sprite: destination {x, y, w, h} and source
// {x, y, w, h}; false when a clip rectangle leaves nothing of it.
bool spr_place(const sprite_rec* s, float dst[4], float src[4]);
// True in the display modes whose sprites are scaled one by one.
bool spr_display_scaled();
// Prepares a record outside the pool: cleared, used and visible, blend mode
// 1, scale 100/100, white opaque.
void spr_local(sprite_rec* s);
// Sets the current drawing size and goes back to the back buffer, so the
// viewport covers that size.
void spr_draw_size_set(int32_t width, int32_t height);
