// Glyph outlines: the face stand-in, GDI's bitmap layouts and metrics.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/gdi_font.h"

namespace {

// Keeps a font selected into a screen DC for the length of a test.
struct Font {
  // A positive height asks for the cell height, which is why tmHeight equals the size. The ANSI
  // call gets the face name as code page 932 bytes.
  explicit Font(int size, int weight = 0) {
    font = CreateFontA(size, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                       FIXED_PITCH | FF_MODERN, utf8_to_cp932("ＭＳ ゴシック").c_str());
    dc = GetDC(nullptr);
    SelectObject(dc, font);
  }
  // The DC goes first, because the font is still selected into it.
  ~Font() {
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
  }
  HFONT font;
  HDC dc;
};

// Packs a two-byte character with its lead byte high, so bytes 0x93 0x8C give 0x938C. The uint8_t
// casts stop bytes above 0x7F from being sign-extended.
UINT code_of(const char* utf8) {
  std::string s = utf8_to_cp932(utf8);
  return s.size() == 2 ? UINT(uint8_t(s[0])) << 8 | uint8_t(s[1]) : uint8_t(s[0]);
}

}  // namespace

TEST(GdiFont, TheGothicFaceMapsToIpaGothic) {
  Font f(24);
  ASSERT_NE(f.font, nullptr);
  // Links are resolved first, so the name tested is that of the real file.
  std::string file = std::filesystem::canonical(gdi_font_file(f.font)).string();
  EXPECT_NE(file.find("ipag"), std::string::npos) << file;
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(f.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 24);
  EXPECT_GT(tm.tmAscent, 12);
  EXPECT_LT(tm.tmAscent, 24);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 24);
}

TEST(GdiFont, BitmapsUseGdiRowsAndLevels) {
  Font f(24);
  // The identity matrix; each FIXED lists its fraction before its whole part.
  MAT2 m{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  for (UINT format : {GGO_BITMAP, GGO_GRAY8_BITMAP}) {
    GLYPHMETRICS gm{};
    UINT code = code_of("東");
    // A null buffer asks for the size needed.
    DWORD size = GetGlyphOutlineA(f.dc, code, format, &gm, 0, nullptr, &m);
    ASSERT_NE(size, GDI_ERROR);
    // Rows are padded to four bytes. A box 21 wide takes 4 bytes per row at one bit per pixel and
    // 24 at one byte.
    uint32_t pitch = format == GGO_BITMAP ? (gm.gmBlackBoxX + 31) / 32 * 4 : (gm.gmBlackBoxX + 3) & ~3u;
    EXPECT_EQ(size, pitch * gm.gmBlackBoxY) << format;
    EXPECT_GT(gm.gmBlackBoxX, 12u);
    EXPECT_EQ(gm.gmCellIncX, 24);  // a full-width character advances the height
    std::vector<uint8_t> buf(size);
    EXPECT_EQ(GetGlyphOutlineA(f.dc, code, format, &gm, size, buf.data(), &m), size);
    EXPECT_EQ(GetGlyphOutlineA(f.dc, code, format, &gm, size - 1, buf.data(), &m), GDI_ERROR);
    int max = 0, ink = 0;
    for (uint8_t b : buf) max = std::max<int>(max, b), ink += b != 0;
    EXPECT_GT(ink, 10);
    // This format has 65 levels, so full ink is 64 and not 255.
    if (format == GGO_GRAY8_BITMAP) { EXPECT_EQ(max, 64); }
  }
}

TEST(GdiFont, ABlankHasNoInkAndAOneByOneBox) {
  Font f(20);
  GLYPHMETRICS gm{};
  for (UINT code : {UINT(' '), code_of("　")}) {
    // A size of 0 is a valid answer, distinct from GDI_ERROR, and the metrics are still filled in.
    EXPECT_EQ(GetGlyphOutlineA(f.dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(gm.gmBlackBoxX, 1u);
    EXPECT_EQ(gm.gmBlackBoxY, 1u);
  }
  ABC abc[1];
  ASSERT_TRUE(GetCharABCWidthsA(f.dc, 'i', 'i', abc));
  // abcB is unsigned; without the cast the sum would be unsigned too, and a negative bearing would
  // be converted.
  EXPECT_EQ(abc[0].abcA + int(abc[0].abcB) + abc[0].abcC, 10);  // half-width advance
  EXPECT_EQ(GetGlyphOutlineA(nullptr, 'A', GGO_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
}
