// Glyph rasterising into locked pixels: placement, clipping, the pixel
// writers per format and the text walks.
#include "framework/CFont.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "framework/CTexture.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"

namespace {

// The Shift-JIS full-width space. The text walks move the pen for it and rasterise nothing.
constexpr UINT kFullWidthBlank = 0x8140;
// FIXED stores the fraction before the whole part, so {0, 1} is 1.0 and the outline is neither
// scaled nor turned.
constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The gap from 0xA0 to 0xDF holds the half-width katakana, so 0xB1 is a character by itself and
// takes no second byte.
bool lead_byte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE); }

// Next character code of a Shift-JIS text; a lead byte at the very end
// counts as a one-byte code.
UINT next_code(const uint8_t*& s, bool* two_byte) {
  *two_byte = lead_byte(s[0]) && s[1];
  // Bytes 0x82 0xA0 give code 0x82A0 and move s by two. Since a zero second byte is never
  // consumed, the walk cannot step over the terminator.
  UINT code = *two_byte ? UINT(s[0]) << 8 | s[1] : s[0];
  s += *two_byte ? 2 : 1;
  return code;
}

uint32_t r_of(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t g_of(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t b_of(uint32_t c) { return c & 0xFF; }

bool mono_bit(const GlyphPlacement& p, int32_t x, int32_t y) {
  // The leftmost pixel is the highest bit: x = 10 reads byte 1 of the row and shifts by 5.
  return (p.src_bits[y * p.src_pitch + x / 8] >> (7 - x % 8)) & 1;
}

uint32_t grey_level(const GlyphPlacement& p, int32_t x, int32_t y) {
  // GGO_GRAY8_BITMAP stores one byte per pixel with levels 0 to 64; the clamp keeps a larger byte
  // from leaving that range.
  uint32_t v = p.src_bits[y * p.src_pitch + x];
  return v > 64 ? 64 : v;
}

// Calls put(destination row, column, source x, source y) for every pixel of the box.
template <class T, class F>
void each_pixel(const GlyphPlacement& p, F put) {
  // The loops run over the size of the source box only, so dst must have been clipped by the same
  // amounts, as ClipGlyph does. The row offset is in bytes, the left offset in pixels of T.
  for (int32_t r = 0; r < p.src.bottom - p.src.top; ++r) {
    T* row = reinterpret_cast<T*>(p.dst_bits + (p.dst.top + r) * p.dst_pitch) + p.dst.left;
    for (int32_t c = 0; c < p.src.right - p.src.left; ++c) put(row, c, p.src.left + c, p.src.top + r);
  }
}

template <class T>
void put_mono(const GlyphPlacement& p, T value) {
  each_pixel<T>(p, [&](T* row, int32_t c, int32_t sx, int32_t sy) {
    // Clear bits leave the target pixel alone, so mono text keeps the background between its
    // strokes.
    if (mono_bit(p, sx, sy)) row[c] = value;
  });
}

bool is_32bit(DWORD f) { return f == kFontA8R8G8B8 || f == kFontX8R8G8B8; }
bool is_4444(DWORD f) { return f == kFontA4R4G4B4 || f == kFontX4R4G4B4; }

}  // namespace

// Level 1 gives 3, 32 gives 127 and 64 gives 255. Zero needs its own case because 0 * 4 - 1 would
// wrap round in unsigned arithmetic.
uint32_t font_grey_alpha(uint32_t level) { return level == 0 ? 0 : (level > 64 ? 64 : level) * 4 - 1; }

// The locked target for one drawing call.
struct CFont::Pen {
  uint8_t* bits = nullptr;
  int32_t pitch = 0;
  DWORD format = 0;
  uint32_t width = 0, height = 0;
};

CFont::CFont(CBaseMgr* manager) : CDeviceObject(manager) {}

CFont::~CFont() {
  GameLog::Print("CFont Destruct");
  GameLog::NewLine();
  // Create makes the GDI font only once the buffer exists, so a font without a buffer does not
  // occur and one test covers both.
  if (glyph_buffer_) {
    if (font_) DeleteObject(font_);
    MemFree(glyph_buffer_);
  }
  if (target_) target_->Release();
}

bool CFont::Create(const char* face, uint32_t size, bool italic, bool bold) {
  // Create may be called again on the same object. Both old resources go first and their pointers
  // are cleared, so a failure below leaves neither behind.
  MemFree(glyph_buffer_);
  glyph_buffer_ = nullptr;
  if (font_) DeleteObject(font_);
  font_ = nullptr;
  // Size 4096 is the largest usual size to pass, as 4096 x 4096 x 4 is exactly the 64 MiB limit.
  // Size 0 gives 0 bytes and is refused.
  uint64_t bytes = uint64_t(size) * size * 4;
  glyph_buffer_ = bytes && bytes <= (64u << 20) ? static_cast<uint8_t*>(MemAllocZero(size_t(bytes))) : nullptr;
  if (!glyph_buffer_) {
    GameLog::PrintRed("フォントバッファ用メモリの確保に失敗");
    return false;
  }
  size_ = size;
  // A positive height asks GDI for a cell of that height, internal leading included, rather than
  // for a character height.
  font_ = CreateFontA(int(size), 0, 0, 0, bold ? 1000 : 0, italic, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0,
                      PROOF_QUALITY, FIXED_PITCH | FF_MODERN, face);
  GameLog::Print("FONT FACE [ %s ] : FONT SIZE [ %u ] : ", face, size);
  return true;
}

DWORD CFont::GetGlyphBitmap(HDC dc, UINT code, GLYPHMETRICS* gm, uint8_t* buffer, bool grey) {
  UINT format = grey ? GGO_GRAY8_BITMAP : GGO_BITMAP;
  // Called without a buffer, GDI fills gm and returns only the byte count, which is checked before
  // the second call writes anything.
  DWORD need = GetGlyphOutlineA(dc, code, format, gm, 0, nullptr, &kIdentity);
  // The buffer holds size x size x 4 bytes; a larger bitmap is not drawn.
  if (need == GDI_ERROR || need == 0 || !buffer || uint64_t(need) > uint64_t(size_) * size_ * 4) return 0;
  DWORD got = GetGlyphOutlineA(dc, code, format, gm, need, buffer, &kIdentity);
  return got == GDI_ERROR ? 0 : got;
}

CTexture* CFont::SetTarget(CTexture* target) {
  // The new target gains its reference before the old one loses its own, so setting the same
  // texture again cannot destroy it in between.
  if (target) target->AddRef();
  if (target_) target_->Release();
  target_ = target;
  return target_;
}

// Takes the window's DC and selects the font into it; glyph lookup, measuring and line height all
// depend on this, so drawing belongs between Begin and End.
void CFont::Begin(bool update_after_unlock) {
  began_ = true;
  update_after_unlock_ = update_after_unlock;
  dc_ = GetDC(GetWindow());
  previous_ = SelectObject(dc_, font_);
  GetTextMetricsA(dc_, &metrics_);
  DWORD f = target_ ? TargetFormat() : 0;
  // Decided once here from the current target, so a target set later does not change it until the
  // next Begin. Without a target the format is 0 and grey is off.
  grey_allowed_ = is_32bit(f) || is_4444(f);
}

void CFont::End() {
  if (!began_) return;
  began_ = false;
  // GDI wants the earlier object selected back before the DC is released. The began_ test above
  // makes a second End do nothing.
  SelectObject(dc_, previous_);
  ReleaseDC(GetWindow(), dc_);
  dc_ = nullptr;
}

bool CFont::ClipGlyph(GlyphPlacement* p, uint32_t width, uint32_t height) {
  // A low edge at -3 becomes 0 and the source edge moves from 0 to 3, which skips the three hidden
  // columns. Both rectangles shrink equally, as each_pixel needs.
  auto clip_low = [](int32_t& d, int32_t& s, int32_t edge) {
    if (d < edge) s += edge - d, d = edge;
  };
  auto clip_high = [](int32_t& d, int32_t& s, int32_t edge) {
    if (d > edge) s -= d - edge, d = edge;
  };
  clip_low(p->dst.left, p->src.left, 0);
  clip_low(p->dst.top, p->src.top, 0);
  clip_high(p->dst.right, p->src.right, int32_t(width));
  clip_high(p->dst.bottom, p->src.bottom, int32_t(height));
  // A glyph wholly outside ends with crossed edges and is refused. Edges that just meet still
  // pass, and each_pixel then makes no iterations.
  return p->dst.right >= p->dst.left && p->dst.bottom >= p->dst.top;
}

void CFont::PutMono8888(const GlyphPlacement& p, uint32_t colour) { put_mono<uint32_t>(p, colour | 0xFF000000u); }

void CFont::PutMono565(const GlyphPlacement& p, uint32_t c) {
  // Colour 0xFF8040 becomes 0xF800 + 0x0400 + 0x0008 = 0xFC08.
  put_mono<uint16_t>(p, uint16_t(((r_of(c) & 0xF8) << 8) + ((g_of(c) >> 2) << 5) + (b_of(c) >> 3)));
}

void CFont::PutMono1555(const GlyphPlacement& p, uint32_t c) {
  // The top bit is set for every inked pixel, which makes it opaque where the format has alpha:
  // 0xFF8040 becomes 0xFE08.
  put_mono<uint16_t>(p, uint16_t(0x8000 + ((r_of(c) >> 3) << 10) + ((g_of(c) >> 3) << 5) + (b_of(c) >> 3)));
}

void CFont::PutMono4444(const GlyphPlacement& p, uint32_t c) {
  // Keeps the high four bits of each channel under full alpha: 0xFF8040 becomes 0xFF84.
  put_mono<uint16_t>(p, uint16_t(0xF000 + ((r_of(c) >> 4) << 8) + ((g_of(c) >> 4) << 4) + (b_of(c) >> 4)));
}

void CFont::PutGray8888(const GlyphPlacement& p, uint32_t c) {
  each_pixel<uint32_t>(p, [&](uint32_t* row, int32_t x, int32_t sx, int32_t sy) {
    // Unlike the mono writers this replaces every pixel of the box: level 0 stores the text colour
    // with zero alpha over what was there. The alpha byte of c is dropped.
    row[x] = (font_grey_alpha(grey_level(p, sx, sy)) << 24) + (c & 0xFFFFFF);
  });
}

void CFont::PutGray4444(const GlyphPlacement& p, uint32_t c) {
  uint32_t rgb = ((r_of(c) >> 4) << 8) + ((g_of(c) >> 4) << 4) + (b_of(c) >> 4);
  each_pixel<uint16_t>(p, [&](uint16_t* row, int32_t x, int32_t sx, int32_t sy) {
    // Only the top four bits of the alpha survive: level 32 gives 127 and so 7, while levels 1 to
    // 4 give at most 15 and so 0.
    row[x] = uint16_t(((font_grey_alpha(grey_level(p, sx, sy)) >> 4) << 12) + rgb);
  });
}

void CFont::draw_glyph(const Pen& pen, int x, int y, uint32_t colour, UINT code, bool grey) {
  GLYPHMETRICS gm{};
  DWORD s = GetGlyphBitmap(dc_, code, &gm, glyph_buffer_, grey);
  // A glyph without ink (size 0) has nothing to draw.
  if (s == 0 || gm.gmBlackBoxY == 0) return;
  GlyphPlacement p{};
  p.src = {0, 0, int32_t(gm.gmBlackBoxX), int32_t(gm.gmBlackBoxY)};
  // GDI pads each bitmap row to four bytes, so a row 10 pixels wide takes 4 bytes in mono and 12
  // in grey.
  p.src_pitch = int32_t(s / gm.gmBlackBoxY) & ~3;
  p.src_bits = glyph_buffer_;
  // x is the left edge of the ink itself; a side bearing must be added by the caller, as draw_text
  // does for fixed-pitch text.
  p.dst.left = x;
  // y is the top of the text line. The baseline lies tmAscent below it and the glyph's box starts
  // origin.y above the baseline: y = 10, ascent 14 and origin 12 put the top at 12.
  p.dst.top = y + metrics_.tmAscent - gm.gmptGlyphOrigin.y;
  p.dst.right = p.dst.left + int32_t(gm.gmBlackBoxX);
  p.dst.bottom = p.dst.top + int32_t(gm.gmBlackBoxY);
  p.dst_pitch = pen.pitch;
  p.dst_bits = pen.bits;
  if (!ClipGlyph(&p, pen.width, pen.height)) return;
  // Grey on a format without usable alpha draws nothing; the public grey calls avoid that by
  // falling back to mono through grey_allowed_.
  if (grey && is_32bit(pen.format)) PutGray8888(p, colour);
  else if (grey && is_4444(pen.format)) PutGray4444(p, colour);
  else if (grey) return;
  else if (is_32bit(pen.format)) PutMono8888(p, colour);
  else if (pen.format == kFontR5G6B5) PutMono565(p, colour);
  else if (pen.format == kFontX1R5G5B5 || pen.format == kFontA1R5G5B5) PutMono1555(p, colour);
  else if (is_4444(pen.format)) PutMono4444(p, colour);
}

bool CFont::DrawChar(int x, int y, uint32_t colour, UINT code) {
  Pen pen;
  if (!LockTarget(&pen.bits, &pen.pitch, &pen.format, &pen.width, &pen.height)) return false;
  draw_glyph(pen, x, y, colour, code, false);
  // The result reflects locking and unlocking only. A glyph without ink, or one clipped away,
  // still counts as drawn.
  return UnlockTarget();
}

bool CFont::DrawCharGray(int x, int y, uint32_t colour, UINT code) {
  if (!grey_allowed_) return DrawChar(x, y, colour, code);
  Pen pen;
  if (!LockTarget(&pen.bits, &pen.pitch, &pen.format, &pen.width, &pen.height)) return false;
  draw_glyph(pen, x, y, colour, code, true);
  return UnlockTarget();
}

UINT CFont::GetGlyphMetrics(UINT code, ABC* abc) {
  *abc = ABC{};
  GetCharABCWidthsA(dc_, code, code, abc);
  GLYPHMETRICS gm{};
  // If the outline query fails, the box counts as zero wide and B keeps its ABC width.
  if (GetGlyphOutlineA(dc_, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity) == GDI_ERROR) gm = GLYPHMETRICS{};
  if (abc->abcB < gm.gmBlackBoxX) abc->abcB = gm.gmBlackBoxX;
  return gm.gmBlackBoxX;
}

// Locks the target once for the whole string and leaves clipping to draw_glyph, so the pen may run
// outside the target. Null text is treated as empty.
int CFont::draw_text(int x, int y, uint32_t colour, const char* text, bool prop, bool grey) {
  Pen pen;
  if (!LockTarget(&pen.bits, &pen.pitch, &pen.format, &pen.width, &pen.height)) return 0;
  const int h = metrics_.tmHeight;
  int px = x, py = y;
  for (const uint8_t* s = reinterpret_cast<const uint8_t*>(text ? text : ""); *s;) {
    bool two = false;
    UINT code = next_code(s, &two);
    ABC abc;
    UINT w = GetGlyphMetrics(code, &abc);
    int a = prop ? 0 : abc.abcA;
    // Either code breaks the line, so a "\r\n" pair moves down by two line heights.
    if (code == '\n' || code == '\r') py += h, px = x;
    else if (code == '\t') px += a + 4 * h;
    else if (code == 8 && prop) px -= h;
    else if (code == ' ') px += a + h / 2;
    else if (code == kFullWidthBlank) px += a + h;
    else {
      draw_glyph(pen, px + a, py, colour, code, grey);
      // Proportional text advances by the ink width alone. Fixed pitch uses the line height: with
      // h = 16 a two-byte code takes 16 and a one-byte code 8.
      px += prop ? int(abc.abcB > w ? abc.abcB : w) : (two ? h : h / 2);
    }
  }
  UnlockTarget();
  return px - x;
}

int CFont::DrawText(int x, int y, uint32_t colour, const char* text) {
  return draw_text(x, y, colour, text, false, false);
}
int CFont::DrawTextGray(int x, int y, uint32_t colour, const char* text) {
  return draw_text(x, y, colour, text, false, grey_allowed_);
}
int CFont::DrawTextProp(int x, int y, uint32_t colour, const char* text) {
  return draw_text(x, y, colour, text, true, false);
}
int CFont::DrawTextPropGray(int x, int y, uint32_t colour, const char* text) {
  return draw_text(x, y, colour, text, true, grey_allowed_);
}

int CFont::MeasureText(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  // Longer text is cut at 1,023 bytes. If that splits a two-byte character, next_code takes the
  // leftover lead byte as a one-byte code.
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  const int h = metrics_.tmHeight;
  int x = 0;
  for (const uint8_t* s = reinterpret_cast<const uint8_t*>(buf); *s;) {
    bool two = false;
    UINT code = next_code(s, &two);
    ABC abc;
    UINT w = GetGlyphMetrics(code, &abc);
    // Measures full A + B + C widths, which neither drawing mode uses for its advance. A line
    // break resets x, so the result belongs to the last line.
    int b = int(abc.abcB > w ? abc.abcB : w);
    if (code == '\n' || code == '\r') x = 0;
    else if (code == '\t') x += abc.abcA + 4 * h;
    else if (code == 8) x += abc.abcA - h;
    else if (code == ' ') x += abc.abcA + h / 2;
    else if (code == kFullWidthBlank) x += abc.abcA + h;
    else x += abc.abcA + b + abc.abcC;
  }
  return x;
}

// Ends any fonts still on the stack, which gives back their DCs and the references taken by Begin.
CFontMgr::~CFontMgr() {
  while (top_ >= 0) End();
}

CFont* CFontMgr::Create(const char* face, uint32_t size, bool italic, bool bold) {
  GameLog::PrintBlue("CFont::Create");
  GameLog::Print(" : ");
  auto* font = new (std::nothrow) CFont(this);
  if (font && font->Create(face, size, italic, bold)) {
    GameLog::PrintGreen("Success!");
    GameLog::NewLine();
    return font;
  }
  GameLog::PrintRed("Failed!");
  GameLog::NewLine();
  if (font) font->Release();
  return nullptr;
}

void CFontMgr::Begin(CFont* font, bool update_after_unlock) {
  // A null font or a full stack of 16 pushes nothing, and an End paired with such a call would pop
  // the font below it.
  if (!font || top_ + 1 >= capacity_) return;
  stack_[++top_] = font;
  // The stack owns a reference, so the font survives even if its creator releases it before End.
  font->AddRef();
  font->Begin(update_after_unlock);
}

void CFontMgr::End() {
  if (top_ < 0) return;
  CFont* font = stack_[top_];
  stack_[top_--] = nullptr;
  font->End();
  // Comes last because this may be the final reference, and End above still needs the object.
  font->Release();
}

// This and the calls below go to the top font only; with an empty stack they draw nothing and
// return false or 0.
bool CFontMgr::DrawChar(int x, int y, uint32_t c, UINT code) {
  return top_font() && top_font()->DrawChar(x, y, c, code);
}
bool CFontMgr::DrawCharGray(int x, int y, uint32_t c, UINT code) {
  return top_font() && top_font()->DrawCharGray(x, y, c, code);
}
int CFontMgr::DrawText(int x, int y, uint32_t c, const char* t) {
  return top_font() ? top_font()->DrawText(x, y, c, t) : 0;
}
int CFontMgr::DrawTextGray(int x, int y, uint32_t c, const char* t) {
  return top_font() ? top_font()->DrawTextGray(x, y, c, t) : 0;
}
int CFontMgr::DrawTextProp(int x, int y, uint32_t c, const char* t) {
  return top_font() ? top_font()->DrawTextProp(x, y, c, t) : 0;
}
int CFontMgr::DrawTextPropGray(int x, int y, uint32_t c, const char* t) {
  return top_font() ? top_font()->DrawTextPropGray(x, y, c, t) : 0;
}

int FontPrintf(int x, int y, uint32_t colour, const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return g_font_mgr ? g_font_mgr->DrawText(x, y, colour, buf) : 0;
}
