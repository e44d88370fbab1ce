// The font loader: the four bitmap fonts' definitions, their glyph maps
// built from the pages' glyph lists, the page pictures, and the three
// framework fonts of the framed windows.
#include <cstdio>
#include <cstring>

#include "base/filectrl.h"
#include "base/mem.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "framework/CCriticalSection.h"
#include "framework/CFont.h"
#include "framework/Managers.h"

vg_font* vg_font20w;
vg_font* vg_font14;
vg_font* vg_font24;
vg_font* vg_font20k;
vg_font* vg_font_ex;

CFont* sys_font13;
CFont* sys_font20;
CFont* sys_font24;
CFont* sys_font_cur;

namespace {

struct vg_font_def {
  int32_t size, glyph_w, glyph_h, cell_w, cell_h, layout[2];
  const char* pages[2][2];  // picture label, glyph-list label
};

// FONT24 is the 26-dot face on a 25-pixel grid.
constexpr vg_font_def kVgFontDefs[4] = {
    {20, 21, 21, 21, 22, {48, 47}, {{"CID_FONT20W_A_DAT", "DID_FONT20W_A_TXT"}, {"CID_FONT20W_B_DAT", "DID_FONT20W_B_TXT"}}},
    {14, 14, 14, 16, 16, {48, 62}, {{"CID_FONT14_DAT", "DID_FONT14_TXT"}, {nullptr, nullptr}}},
    {26, 25, 25, 25, 25, {40, 40}, {{"CID_FONT24A_DAT", "DID_FONT24A_TXT"}, {"CID_FONT24B_DAT", "DID_FONT24B_TXT"}}},
    {20, 21, 21, 21, 22, {48, 47}, {{"CID_FONT20K_A_DAT", "DID_FONT20K_A_TXT"}, {"CID_FONT20K_B_DAT", "DID_FONT20K_B_TXT"}}},
};

// Labels longer than 63 characters are cut, since snprintf always leaves room for the closing
// zero.
void page_define(vg_font_page* p, const char* pic, const char* list) {
  std::snprintf(p->pic_label, sizeof p->pic_label, "%s", pic);
  std::snprintf(p->list_label, sizeof p->list_label, "%s", list);
  p->defined = 1;
}

void map_fill(uint16_t* map, const uint8_t* text, uint32_t size) {
  uint32_t line = 0, column = 0;
  for (uint32_t i = 0; i < size;) {
    uint8_t b = text[i];
    if (b >= 0x80) {
      // A lead byte at the very end pairs with nothing: the list ends there.
      if (i + 1 >= size) break;
      map[uint16_t(b + 256 * text[i + 1])] = uint16_t(((line & 0xFF) << 8) + (column & 0xFF));
      ++column;
      i += 2;
    } else if (b == '\r') {
      // Only a carriage return starts a new grid line; a line feed right after it is taken along,
      // and one on its own falls to the branch below.
      ++line;
      column = 0;
      i += (i + 1 < size && text[i + 1] == '\n') ? 2 : 1;
    } else {
      // Bytes below 0x80 take up no column, so they do not shift the cells after them.
      ++i;
    }
  }
}

// The null pointer is what makes the next vg_font_load fetch the picture again.
void page_tex_free(vg_font_page* p) {
  tex_free(p->tex);
  p->tex = nullptr;
}

void font_release(CFont*& f) {
  if (!f) return;
  ScopedLock lock(&FontLock);
  f->Release();
  f = nullptr;
}

}  // namespace

// Zeroing a record drops its map and picture pointers without releasing them, so loaded fonts must
// go through vg_font_free_all first.
void vg_font_set() {
  for (int i = 0; i < 4; ++i) {
    const vg_font_def& d = kVgFontDefs[i];
    vg_font& f = vg_font_tbl[i];
    std::memset(&f, 0, sizeof f);
    f.used = 1;
    f.size = d.size;
    f.glyph_w = d.glyph_w, f.glyph_h = d.glyph_h;
    f.cell_w = d.cell_w, f.cell_h = d.cell_h;
    f.layout[0] = d.layout[0], f.layout[1] = d.layout[1];
    for (int p = 0; p < 2; ++p)
      if (d.pages[p][0]) page_define(&f.page[p], d.pages[p][0], d.pages[p][1]);
  }
  vg_font20w = &vg_font_tbl[0];
  vg_font14 = &vg_font_tbl[1];
  vg_font24 = &vg_font_tbl[2];
  vg_font20k = &vg_font_tbl[3];
  vg_font_ex = nullptr;
}

void vg_font_map_load(vg_font_page* page) {
  if (!page || !page->defined || page->map) return;
  page->map = static_cast<uint16_t*>(mem_alloc(sizeof(uint16_t) * kVgMapCells, "vg_font"));
  if (!page->map) return;
  // Zero means absent to the lookup. When the list cannot be loaded the map stays all zero, and
  // being non-null it is not tried again until vg_font_free_all.
  std::memset(page->map, 0, sizeof(uint16_t) * kVgMapCells);
  uint32_t size = 0;
  auto* text = static_cast<uint8_t*>(cls_filectrl_load_label_size(page->list_label, &size));
  if (!text) return;
  map_fill(page->map, text, size);
  mem_free(text);
}

// Runs on every lookup in a table font, so pages that already have both map and picture cost only
// the checks.
void vg_font_load(vg_font* font) {
  if (!font || !font->used) return;
  for (vg_font_page& p : font->page) {
    if (!p.defined) continue;
    vg_font_map_load(&p);
    if (!p.tex) p.tex = tex_load(p.pic_label);
  }
}

void vg_font_tex_free(vg_font* font) {
  if (!font) return;
  for (vg_font_page& p : font->page)
    if (p.defined) page_tex_free(&p);
}

void vg_font_tex_free_all() {
  for (vg_font& f : vg_font_tbl)
    if (f.used) vg_font_tex_free(&f);
}

void vg_font_free_all() {
  for (vg_font& f : vg_font_tbl) {
    if (!f.used) continue;
    for (vg_font_page& p : f.page) {
      if (!p.defined) continue;
      mem_free(p.map);
      p.map = nullptr;
      page_tex_free(&p);
      p.defined = 0;
    }
  }
  // From here lookups return 0 until vg_font_set defines the records again.
  for (vg_font& f : vg_font_tbl) f.used = 0;
}

void sys_font_make() {
  CFont** fonts[3] = {&sys_font13, &sys_font20, &sys_font24};
  const uint32_t sizes[3] = {13, 20, 24};
  for (int i = 0; i < 3; ++i) {
    ScopedLock lock(&FontLock);
    *fonts[i] = g_font_mgr ? g_font_mgr->Create("ＭＳ ゴシック", sizes[i], false, false) : nullptr;
  }
  // A second pointer to the same font, not a reference of its own, so sys_font_free clears it
  // without a Release.
  sys_font_cur = sys_font20;
}

void sys_font_free() {
  font_release(sys_font20);
  font_release(sys_font24);
  font_release(sys_font13);
  sys_font_cur = nullptr;
}
