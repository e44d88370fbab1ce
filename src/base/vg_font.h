// Bitmap fonts: pages of glyphs in a grid, each with a glyph map from a
// character code (its two bytes, first byte low) to its grid cell. This is
// the lookup the render layers' text needs; building the maps and loading
// the page pictures belong to the font loader.
#pragma once
#include <cstdint>

struct tex_rec;

inline constexpr int kVgFonts = 8;
inline constexpr int kVgPages = 8;
inline constexpr int kVgMapCells = 65536;

struct vg_font_page {
  tex_rec* tex;   // null when not loaded
  uint16_t* map;  // kVgMapCells cells: 0 absent, else (line << 8) + column
  char pic_label[64];
  char list_label[64];
  int32_t defined;
};

struct vg_font {
  int32_t used;
  int32_t size;
  int32_t glyph_w, glyph_h;
  int32_t cell_w, cell_h;
  int32_t layout[2];
  vg_font_page page[kVgPages];
};

struct vg_glyph {
  tex_rec* tex;
  int32_t x, y;  // the glyph's cell on the page picture
  int32_t w, h;
  uint16_t code;
  uint16_t found;
};

extern vg_font vg_font_tbl[kVgFonts];

// 1 with the glyph of the first defined page that holds the code; 0 with
// the output cleared when no page does.
int32_t vg_font_get(const vg_font* font, vg_glyph* out, uint16_t code);

// The four fonts the game draws with (records 0-3) and the handle that
// names no font.
extern vg_font* vg_font20w;
extern vg_font* vg_font14;
extern vg_font* vg_font24;
extern vg_font* vg_font20k;
extern vg_font* vg_font_ex;

class CFont;
// The framework fonts of the framed windows; sys_font_cur is the one in use.
extern CFont* sys_font13;
extern CFont* sys_font20;
extern CFont* sys_font24;
extern CFont* sys_font_cur;

// Defines records 0-3 and their pages (nothing loaded yet).
void vg_font_set();
// Builds the glyph maps of the font's pages and loads the page pictures
// that are not loaded; null or unused fonts: nothing.
void vg_font_load(vg_font* font);
void vg_font_map_load(vg_font_page* page);
// Releases the page pictures; the glyph maps stay for the next load.
void vg_font_tex_free(vg_font* font);
void vg_font_tex_free_all();
// Releases maps and pictures and leaves every record unused.
void vg_font_free_all();
void sys_font_make();
void sys_font_free();
