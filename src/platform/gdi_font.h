// Glyph outlines in the shape of the GDI calls the framework's fonts make:
// a font made by CreateFontA, selected into a device context, its text
// metrics, ABC widths and glyph bitmaps (1-bit, or 65 grey levels) with
// GDI's row alignment. Faces are found through fontconfig and drawn with
// FreeType; character codes are code page 932 (lead byte high).
#pragma once
#include <cstdint>

#include "platform/win32_types.h"
#include "platform/window.h"

struct HWND__;
using HGDIOBJ = struct HGDIOBJ__*;
using HFONT = HGDIOBJ;
using HDC = struct HDC__*;

inline constexpr UINT GGO_METRICS = 0;
inline constexpr UINT GGO_BITMAP = 1;
inline constexpr UINT GGO_GRAY8_BITMAP = 6;
inline constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;
inline constexpr int FW_BOLD = 700;
inline constexpr DWORD SHIFTJIS_CHARSET = 128;
inline constexpr DWORD OUT_TT_PRECIS = 4;
inline constexpr DWORD PROOF_QUALITY = 2;
inline constexpr DWORD FIXED_PITCH = 1;
inline constexpr DWORD FF_MODERN = 48;

struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;  // left of the box from the pen, top above the baseline
  int16_t gmCellIncX;
  int16_t gmCellIncY;
};

struct FIXED {
  uint16_t fract;
  int16_t value;
};
struct MAT2 {
  FIXED eM11, eM12, eM21, eM22;
};

struct ABC {
  int abcA;
  UINT abcB;
  int abcC;
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// The face name is code page 932. Null when no face can be loaded.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, const char* face);
BOOL DeleteObject(HGDIOBJ object);
// A drawing context for the window; it draws nothing itself, it carries
// the selected font.
HDC GetDC(HWND__* window);
int ReleaseDC(HWND__* window, HDC dc);
// Returns the object selected before (null at first).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out);
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* out);
// With no buffer (or size 0) returns the bytes the bitmap needs; else fills
// it. Rows are padded to 4 bytes; 1-bit rows hold the most significant bit
// first, grey rows one level 0..64 per byte. A glyph without ink reports a
// 1x1 box and size 0. GDI_ERROR for a bad context or a buffer too small.
DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD buffer_size, void* buffer,
                       const MAT2* matrix);

// The file of the face a font was made from (empty for a null font).
const char* gdi_font_file(HFONT font);
