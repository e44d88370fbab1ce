#include "base/vg_font.h"

#include <cstring>

vg_font vg_font_tbl[kVgFonts];

int32_t vg_font_get(const vg_font* font, vg_glyph* out, uint16_t code) {
  std::memset(out, 0, sizeof *out);
  if (!font || !font->used) return 0;
  // The first lookup loads the pages; fonts outside the table are the
  // caller's own and already loaded.
  if (font >= vg_font_tbl && font < vg_font_tbl + kVgFonts) vg_font_load(vg_font_tbl + (font - vg_font_tbl));
  for (const vg_font_page& p : font->page) {
    if (!p.defined || !p.map || p.map[code] == 0) continue;
    uint16_t cell = p.map[code];
    out->tex = p.tex;
    out->x = (cell & 0xFF) * font->cell_w;
    out->y = (cell >> 8) * font->cell_h;
    out->w = font->glyph_w;
    out->h = font->glyph_h;
    out->code = code;
    out->found = 1;
    return 1;
  }
  return 0;
}
