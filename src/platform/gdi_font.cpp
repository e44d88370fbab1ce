/*
 * Answers GDI font calls with FreeType glyphs. CreateFontA turns a face name into a family, the
 * family into a file through fontconfig, and the file into a sized face; SelectObject puts that
 * font into a context, from which the metric and glyph calls read it. Widths and bitmaps both go
 * through render, which returns the face's single glyph slot, so a result must be used before the
 * next render on that font. The FreeType library is started by the first CreateFontA and shared by
 * the fonts after it.
 */
#include "platform/gdi_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"

// A font, the one kind of object handled here. It owns its face, which DeleteObject gives back.
struct HGDIOBJ__ {
  FT_Face face = nullptr;
  std::string file;
  int height = 0;
  int ascent = 0;
  bool bold = false;
  bool italic = false;
  bool fixed = false;
};

// Borrows the font: releasing the context does not free it, and a font must be selected out before
// it is deleted.
struct HDC__ {
  HGDIOBJ font = nullptr;
};

namespace {

FT_Library g_ft = nullptr;

// The Windows faces the program names, and the faces that stand in for them.
struct FaceAlias {
  const char* windows;  // UTF-8
  const char* family;
};
constexpr FaceAlias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
};

// Compares the name after conversion to UTF-8, and the match must be exact. Other names go to
// fontconfig as they are; a null name becomes an empty one.
std::string family_for(const char* face_cp932) {
  std::string utf8 = cp932_to_utf8(face_cp932 ? face_cp932 : "");
  for (const FaceAlias& a : kAliases)
    if (utf8 == a.windows) return a.family;
  return utf8;
}

// The file fontconfig picks for the family, preferring Japanese faces.
std::string find_face_file(const std::string& family) {
  // Evaluated once, so a failed start is remembered and later lookups return an empty name too.
  static const bool started = FcInit() && std::atexit(FcFini) == 0;  // the configuration lives until exit
  if (!started) return {};
  FcPattern* pat = FcPatternCreate();
  // Without a family the pattern holds just the language, and fontconfig chooses by that.
  if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // Both substitutions must be done before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string file;
  FcChar8* path = nullptr;
  // path points into match, so it is copied before match is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return file;
}

// The faces the program was drawn for have a cell as high as their em, so
// the em is the requested height and the baseline splits it as the face's
// Windows ascent and descent do.
void set_cell_height(HGDIOBJ f, int height) {
  FT_Face face = f->face;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double asc = os2 ? os2->usWinAscent : face->ascender;
  // usWinDescent counts downwards as a positive number while FreeType's descender is negative,
  // hence the sign change.
  double desc = os2 ? os2->usWinDescent : -face->descender;
  // Avoids a division by zero for a face without usable metrics: the whole cell then lies above
  // the baseline.
  if (asc + desc <= 0) asc = face->units_per_EM, desc = 0;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(height));
  f->height = height;
  // For height 16 with ascent 880 and descent 120 this is 14.08, so 14 rows above the baseline and
  // 2 below.
  f->ascent = int(std::lround(height * asc / (asc + desc)));
}

// A code page 932 character code to a Unicode code point (0 when unmapped).
uint32_t code_to_unicode(UINT code) {
  std::string sj;
  // A double-byte code is split with its lead byte first: 0x82A0 becomes 82 A0, in UTF-8 E3 81 82,
  // and is put together again below as U+3042.
  if (code > 0xFF) sj += char(code >> 8);
  sj += char(code & 0xFF);
  std::string u = cp932_to_utf8(sj);
  const auto* p = reinterpret_cast<const unsigned char*>(u.data());
  if (u.empty()) return 0;
  if (p[0] < 0x80) return p[0];
  if ((p[0] & 0xE0) == 0xC0 && u.size() >= 2) return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
  if ((p[0] & 0xF0) == 0xE0 && u.size() >= 3) return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
  return 0;
}

// Loads and renders one glyph of the selected font; null on failure.
FT_GlyphSlot render(HDC dc, UINT code, bool mono) {
  if (!dc || !dc->font || !dc->font->face) return nullptr;
  HGDIOBJ f = dc->font;
  // A character the face lacks gives index 0, the missing-glyph shape, so it is drawn and not
  // reported as a failure.
  FT_UInt index = FT_Get_Char_Index(f->face, code_to_unicode(code));
  // The load target picks the hinting and has to agree with the render mode used below.
  FT_Int32 flags = FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(f->face, index, flags)) return nullptr;
  FT_GlyphSlot g = f->face->glyph;
  // Bold and italic are made from the outline, so both steps must come before it is rendered to a
  // bitmap.
  if (f->bold) FT_GlyphSlot_Embolden(g);
  if (f->italic) FT_GlyphSlot_Oblique(g);
  if (FT_Render_Glyph(g, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL)) return nullptr;
  return g;
}

// The advance is in 1/64 pixel; adding 32 rounds to the nearest: 650 gives 10, 672 gives 11.
int advance_of(FT_GlyphSlot g) { return int((g->advance.x + 32) >> 6); }

}  // namespace

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD pitch_and_family, const char* face) {
  if (!g_ft && FT_Init_FreeType(&g_ft)) return nullptr;
  std::string file = find_face_file(family_for(face));
  if (file.empty()) return nullptr;
  auto* f = new HGDIOBJ__;
  if (FT_New_Face(g_ft, file.c_str(), 0, &f->face)) {
    delete f;
    return nullptr;
  }
  f->file = file;
  f->bold = weight >= FW_BOLD;
  f->italic = italic != 0;
  f->fixed = (pitch_and_family & 3) == FIXED_PITCH;
  // -24 and 24 give the same font, since the cell is as high as the em here; 0 falls back to 16.
  set_cell_height(f, height < 0 ? -height : (height ? height : 16));
  return f;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  if (object->face) FT_Done_Face(object->face);
  delete object;
  return TRUE;
}

HDC GetDC(HWND__*) { return new HDC__; }

int ReleaseDC(HWND__*, HDC dc) {
  delete dc;
  return dc ? 1 : 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc) return nullptr;
  HGDIOBJ old = dc->font;
  dc->font = object;
  return old;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out) {
  if (!dc || !dc->font || !out) return FALSE;
  HGDIOBJ f = dc->font;
  // Fields not set below, such as the overhang and external leading, are reported as 0.
  std::memset(out, 0, sizeof *out);
  out->tmHeight = f->height;
  out->tmAscent = f->ascent;
  out->tmDescent = f->height - f->ascent;
  out->tmInternalLeading = f->height - LONG(f->face->size->metrics.y_ppem);
  out->tmAveCharWidth = (f->height + 1) / 2;
  out->tmMaxCharWidth = LONG(f->face->size->metrics.max_advance >> 6);
  out->tmWeight = f->bold ? FW_BOLD : 400;
  out->tmDigitizedAspectX = out->tmDigitizedAspectY = 96;
  out->tmLastChar = 0xFF;
  out->tmDefaultChar = '?';
  out->tmBreakChar = ' ';
  out->tmItalic = f->italic;
  // The low pitch bit is inverted in GDI's metrics: set means variable pitch. A fixed font gives
  // 48, others 49.
  out->tmPitchAndFamily = BYTE(FF_MODERN | (f->fixed ? 0 : 1));
  out->tmCharSet = BYTE(SHIFTJIS_CHARSET);
  return TRUE;
}

// out needs last - first + 1 entries. A failure part way leaves the earlier ones filled.
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* out) {
  if (!out || last < first) return FALSE;
  for (UINT c = first; c <= last; ++c) {
    FT_GlyphSlot g = render(dc, c, false);
    if (!g) return FALSE;
    ABC& abc = out[c - first];
    abc.abcA = g->bitmap.width ? g->bitmap_left : 0;
    abc.abcB = g->bitmap.width ? g->bitmap.width : UINT(advance_of(g));
    // Makes A + B + C equal the advance: left 1, width 12 and advance 16 give C = 3. It goes
    // negative when the ink passes the advance. An inkless glyph has its whole advance in B.
    abc.abcC = advance_of(g) - abc.abcA - int(abc.abcB);
  }
  return TRUE;
}

DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* gm, DWORD buffer_size, void* buffer,
                       const MAT2*) {
  if (format != GGO_METRICS && format != GGO_BITMAP && format != GGO_GRAY8_BITMAP) return GDI_ERROR;
  // A metrics query is rendered as 1-bit, so its box is that of GGO_BITMAP; grey rendering may
  // give another.
  bool mono = format != GGO_GRAY8_BITMAP;
  FT_GlyphSlot g = render(dc, code, mono);
  if (!g || !gm) return GDI_ERROR;
  const FT_Bitmap& bm = g->bitmap;
  bool empty = bm.width == 0 || bm.rows == 0;
  gm->gmBlackBoxX = empty ? 1 : bm.width;
  gm->gmBlackBoxY = empty ? 1 : bm.rows;
  gm->gmptGlyphOrigin = {empty ? 0 : g->bitmap_left, empty ? 0 : g->bitmap_top};
  gm->gmCellIncX = int16_t(advance_of(g));
  gm->gmCellIncY = 0;
  if (empty || format == GGO_METRICS) return 0;
  // 1-bit rows round up to 32 pixels, grey rows to 4: width 33 takes 8 bytes, grey width 13 takes
  // 16.
  uint32_t pitch = mono ? (bm.width + 31) / 32 * 4 : (bm.width + 3) & ~3u;
  DWORD size = pitch * bm.rows;
  // The metrics are already filled in here, so a size query returns them as well.
  if (!buffer || buffer_size == 0) return size;
  if (buffer_size < size) return GDI_ERROR;
  auto* out = static_cast<uint8_t*>(buffer);
  std::memset(out, 0, size);
  for (uint32_t y = 0; y < bm.rows; ++y) {
    const uint8_t* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
    uint8_t* dst = out + size_t(y) * pitch;
    // Rows are copied singly because FreeType's pitch can differ from GDI's. Grey levels are
    // scaled from 0..255 to 0..64: 255 becomes 64, 128 becomes 32.
    if (mono) std::memcpy(dst, src, (bm.width + 7) / 8);
    else
      for (uint32_t x = 0; x < bm.width; ++x) dst[x] = uint8_t((src[x] * 64 + 127) / 255);
  }
  return size;
}

// The pointer belongs to the font and ends with DeleteObject.
const char* gdi_font_file(HFONT font) { return font ? font->file.c_str() : ""; }
