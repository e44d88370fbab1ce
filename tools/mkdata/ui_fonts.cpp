/*
 * Picks the characters of the bitmap fonts, lays them out on pages and draws the pages.
 * font_glyph_set gathers the codes, font_page_lists cuts them into one Shift-JIS list per page,
 * and draw_font_page renders a picture from such a list, so a glyph's cell follows from its place
 * in the list. Codes travel as 16-bit values with the first Shift-JIS byte in the low half, which
 * is why plain numeric order is not Shift-JIS order.
 */
#include <cairo.h>
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "common/tsv.h"
#include "mkdata/pictures.h"
#include "mkdata/ui_data.h"

namespace qmtool {

namespace {

constexpr uint16_t kFullSpace = 0x4081;  // "　", first byte low

// Row and cell count from 1 to 94, and two rows share a lead byte: odd rows take the lower trail
// bytes, even rows start at 0x9F. Row 16, cell 1 gives lead 0x88 and trail 0x9F, stored as 0x9F88.
uint16_t sjis_of(int row, int cell) {
  int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
  // Trail byte 0x7F is not used in Shift-JIS, so cell 63 gives 0x7E and cell 64 jumps to 0x80.
  int trail = row % 2 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
  return uint16_t(lead | trail << 8);
}

std::string cp932_to_utf8(const std::string& sjis) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == iconv_t(-1)) return {};
  // Three bytes of room for each input byte cover the worst case, a one-byte half-width kana that
  // becomes three bytes of UTF-8.
  std::string out(sjis.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(sjis.data());
  char* o = out.data();
  size_t in_left = sjis.size(), out_left = out.size();
  size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  // An empty result means failure; font_glyph_set uses this to leave out codes that stand for no
  // character.
  if (r == size_t(-1)) return {};
  out.resize(out.size() - out_left);
  return out;
}

std::string code_bytes(uint16_t code) { return std::string{char(code & 0xFF), char(code >> 8)}; }

// The two-byte characters of one text file of the data sources.
void collect_text(const std::filesystem::path& path, std::set<uint16_t>& out) {
  std::ifstream in(path, std::ios::binary);
  std::string err, sjis;
  for (std::string line; std::getline(in, line);) {
    if (!to_cp932(line, sjis, err)) continue;  // the data's own builders report it
    for (size_t i = 0; i + 1 < sjis.size(); ++i) {
      auto b = uint8_t(sjis[i]);
      if (b < 0x80) continue;
      if (b >= 0x81 && b <= 0x9F) out.insert(uint16_t(b | uint8_t(sjis[i + 1]) << 8));
      else if (b >= 0xE0 && b <= 0xFC) out.insert(uint16_t(b | uint8_t(sjis[i + 1]) << 8));
      // Stepping over the trail byte keeps it from being taken for a lead byte of the next pair.
      if (b < 0xA1 || b > 0xDF) ++i;  // half-width kana are one byte
    }
  }
}

// Shift-JIS order: lead byte first.
bool sjis_less(uint16_t a, uint16_t b) { return uint16_t(a << 8 | a >> 8) < uint16_t(b << 8 | b >> 8); }

}  // namespace

// Pages fill in the order given here. A page holds columns times max_lines cells, one of them the
// space: the size 24 font has the least room, 2 * (40 * 48 - 1) = 3838 codes besides the space.
const std::vector<FontDef>& font_defs() {
  static const std::vector<FontDef> defs = {
      {20, 21, 22, 48, 46, false, {{"CID_FONT20W_A_DAT", "DID_FONT20W_A_TXT"}, {"CID_FONT20W_B_DAT", "DID_FONT20W_B_TXT"}}},
      {14, 16, 16, 64, 64, false, {{"CID_FONT14_DAT", "DID_FONT14_TXT"}}},
      {24, 25, 25, 40, 48, false, {{"CID_FONT24A_DAT", "DID_FONT24A_TXT"}, {"CID_FONT24B_DAT", "DID_FONT24B_TXT"}}},
      {20, 21, 22, 48, 46, true, {{"CID_FONT20K_A_DAT", "DID_FONT20K_A_TXT"}, {"CID_FONT20K_B_DAT", "DID_FONT20K_B_TXT"}}},
  };
  return defs;
}

std::vector<uint16_t> font_glyph_set(const std::string& data_dir) {
  std::set<uint16_t> codes;
  auto row = [&](int r) {
    for (int c = 1; c <= 94; ++c) {
      uint16_t code = sjis_of(r, c);
      if (!cp932_to_utf8(code_bytes(code)).empty()) codes.insert(code);
    }
  };
  for (int r = 1; r <= 8; ++r) row(r);
  row(13);
  for (int r = 16; r <= 47; ++r) row(r);
  std::error_code ec;
  for (auto& e : std::filesystem::recursive_directory_iterator(data_dir, ec)) {
    auto ext = e.path().extension();
    if (e.is_regular_file() && (ext == ".txt" || ext == ".tsv")) collect_text(e.path(), codes);
  }
  // Taken out and put back in front, so the space stands exactly once and at index 0, as
  // font_page_lists expects.
  codes.erase(kFullSpace);
  std::vector<uint16_t> out(codes.begin(), codes.end());
  std::sort(out.begin(), out.end(), sjis_less);
  out.insert(out.begin(), kFullSpace);
  return out;
}

bool font_page_lists(const FontDef& font, const std::vector<uint16_t>& codes, std::vector<std::string>& lists,
                     std::string& err) {
  lists.clear();
  size_t per_page = size_t(font.columns) * size_t(font.max_lines);
  size_t next = 1;  // codes[0] is the space every page starts with
  for (size_t p = 0; p < font.pages.size(); ++p) {
    std::string text = code_bytes(kFullSpace);
    size_t cells = 1;
    for (; next < codes.size() && cells < per_page; ++next, ++cells) {
      // The break goes before the first character of a new line, so with 48 columns it comes ahead
      // of cell 48 and never after a full last line.
      if (cells % size_t(font.columns) == 0) text += "\r\n";
      text += code_bytes(codes[next]);
    }
    // The closing CR LF makes the number of CRs equal the number of lines. A page with no codes
    // left still gets a list with its space.
    lists.push_back(text + "\r\n");
  }
  if (next < codes.size()) {
    err = font.pages[0].pic_label + ": " + std::to_string(codes.size() - next) + " characters do not fit the pages";
    return false;
  }
  return true;
}

bool draw_font_page(const FontDef& font, const std::string& list, Image& out, std::string& err) {
  // No trail byte can be 0x0D, so counting CRs is exact; a part-filled page gives a lower picture.
  int lines = int(std::count(list.begin(), list.end(), '\r'));
  std::string utf8 = cp932_to_utf8(list);
  if (utf8.empty()) {
    err = "a glyph list that code page 932 does not hold";
    return false;
  }
  out = cairo_picture(font.columns * font.cell_w, lines * font.cell_h, [&](cairo_t* cr) {
    cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.em);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // The baseline that centres the font's ascent and descent in the cell's height.
    double base = (font.cell_h - (fe.ascent + fe.descent)) / 2 + fe.ascent;
    std::istringstream in(utf8);
    int line = 0;
    for (std::string text; std::getline(in, text); ++line) {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      int column = 0;
      for (size_t i = 0; i < text.size(); ++column) {
        size_t n = 1;
        while (i + n < text.size() && (uint8_t(text[i + n]) & 0xC0) == 0x80) ++n;
        std::string ch = text.substr(i, n);
        i += n;
        cairo_text_extents_t te;
        cairo_text_extents(cr, ch.c_str(), &te);
        double x = column * font.cell_w + (font.cell_w - te.x_advance) / 2, y = line * font.cell_h + base;
        cairo_save(cr);
        // The clip keeps wide glyphs and outlines out of the neighbouring cells, and the save and
        // restore pair lifts it again for the next one.
        cairo_rectangle(cr, column * font.cell_w, line * font.cell_h, font.cell_w, font.cell_h);
        cairo_clip(cr);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, ch.c_str());
        // The outline is stroked first and its path kept; the white fill then covers the inner
        // half of the 3 pixel line, leaving about 1.5 pixels around the glyph.
        if (font.edged) {
          cairo_set_source_rgb(cr, 0.05, 0.05, 0.1);
          cairo_set_line_width(cr, 3);
          cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
          cairo_stroke_preserve(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_restore(cr);
      }
    }
  });
  return true;
}

}  // namespace qmtool
