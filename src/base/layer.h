// Render layers: off-screen pictures that a screen draws once (through its
// own callback or one bitmap-font text item) and shows many frames through
// an ordinary sprite bound to the layer's render target. Only layers marked
// for redraw are drawn again. In direct drawing the layers are not drawn
// into their targets but straight onto the screen where a sprite shows them.
#pragma once
#include <cstddef>
#include <cstdint>

struct tex_rec;
struct sprite_rec;
struct vg_font;
struct layer_rec;

inline constexpr int kLayers = 95;  // ids 1..95; record 0 is never handed out
inline constexpr int kLayerTextMax = 512;
inline constexpr int kLayerOwnerWords = 15;
inline constexpr int kLayerExtraTex = 8;

using layer_draw_fn = void (*)(layer_rec*);

// Text in two-byte cells; the cell "CR" ends a line.
struct layer_text {
  int32_t set;
  int32_t x, y;     // the first glyph of the first line
  int32_t columns;  // characters per line at most
  int32_t step;     // advance per cell
  int32_t pitch;    // advance per line
  int32_t scale_x, scale_y;  // percent
  char text[kLayerTextMax];
  const vg_font* font;
  uint8_t color[4];  // red, green, blue, alpha
};

struct layer_rec {
  uint8_t used;
  uint8_t redraw;  // draw again in the next frame
  int32_t id;
  tex_rec* target;
  layer_draw_fn draw;
  void* owner;
  int32_t owner_words[kLayerOwnerWords];
  tex_rec* extra[kLayerExtraTex];  // released with the layer
  layer_text item;
  sprite_rec* showing;  // direct drawing only: the sprite that shows the layer
};
static_assert(offsetof(layer_rec, id) == 4);

extern layer_rec layer_tbl[kLayers + 1];
// While above 0 every used layer is drawn each frame.
extern int32_t layer_redraw_all;
// The run function's two direct-drawing switches: the display switch (after a
// window/full-screen change, until the next scene) and drawing mode 2.
extern uint8_t disp_switch;
extern uint8_t direct_draw_mode2;
inline bool direct_draw_on() { return disp_switch || direct_draw_mode2; }

// Clears every record (at start).
void layer_init();
layer_rec* layer_entry(int32_t width, int32_t height, const char* name);
void layer_free(layer_rec* l);
void layer_text_set(layer_rec* l, const vg_font* font, int32_t x, int32_t y, int32_t step, int32_t pitch,
                    int32_t columns, const char* text);
// Draws the text item into the current target (mode 1 clears the layer's
// target first); the number of lines drawn.
int32_t layer_text_draw(layer_rec* l, const layer_text* item, int32_t mode);
void layer_render_all();
void layer_direct_draw(tex_rec* target, sprite_rec* s);

// The cell walk of layer_text_draw: calls cell(ctx, x, y, code) for every
// cell that is not a line end; the number of lines.
using layer_cell_fn = void (*)(void* ctx, int32_t x, int32_t y, uint16_t code);
int32_t layer_text_walk(const layer_text* item, layer_cell_fn cell, void* ctx);
