// The pictures and texts the game's menus and windows read: the bitmap-font
// pages (a picture of glyphs in a grid and the Shift-JIS list of its
// characters in grid order) and the framed windows' frame, cursor, bar and
// mark pictures, all in their own archive.
#pragma once
#include <string>
#include <vector>

#include "base/data_set.h"
#include "mkdata/texfile_write.h"

namespace qmtool {

inline constexpr const char* kUiArchive = kArchiveUi;

struct FontPageDef {
  std::string pic_label, list_label;
};
struct FontDef {
  int em;               // pixel size the glyphs are drawn at
  int cell_w, cell_h;   // the grid pitch the game reads the page with
  int columns, max_lines;
  bool edged;           // dark outline around the white glyphs
  std::vector<FontPageDef> pages;
};
const std::vector<FontDef>& font_defs();

// Every two-byte code the fonts hold, in Shift-JIS order: the non-kanji
// rows, the NEC row 13 and the first kanji level, then every other two-byte
// character the texts under data_dir use. The full-width space comes first,
// so it is the character each page's unused first cell stands for.
std::vector<uint16_t> font_glyph_set(const std::string& data_dir);

// Lays the codes out on the font's pages: each page's glyph list (lines of
// `columns` characters joined by CR LF, beginning with the full-width
// space) and its codes by cell. False when the pages cannot hold them all.
bool font_page_lists(const FontDef& font, const std::vector<uint16_t>& codes, std::vector<std::string>& lists,
                     std::string& err);
bool draw_font_page(const FontDef& font, const std::string& list, Image& out, std::string& err);

// Writes QM_UI.DAT and names it in the boot list.
bool build_ui_data(const std::string& data_dir, const std::string& game_dir, std::string& err);

}  // namespace qmtool
