// Shift-JIS text drawn with a glyph-outline font straight into the pixels of
// a locked texture (or of the locked back buffer), and the manager whose
// stack of fonts receives the drawing calls.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"
#include "platform/gdi_font.h"

// Pixel formats a font writes (Direct3D's numbers).
enum FontFormat : DWORD {
  kFontA8R8G8B8 = 21,
  kFontX8R8G8B8 = 22,
  kFontR5G6B5 = 23,
  kFontX1R5G5B5 = 24,
  kFontA1R5G5B5 = 25,
  kFontA4R4G4B4 = 26,
  kFontX4R4G4B4 = 30,
};

// Where one glyph goes: half-open rectangles {left, top, right, bottom}.
struct GlyphRect {
  int32_t left, top, right, bottom;
};
struct GlyphPlacement {
  GlyphRect dst;
  int32_t dst_pitch;  // bytes
  uint8_t* dst_bits;
  GlyphRect src;
  int32_t src_pitch;  // bytes of one bitmap row
  const uint8_t* src_bits;
};

// The 65 grey levels of a glyph as alpha: L(0) = 0, L(v) = 4v - 1.
uint32_t font_grey_alpha(uint32_t level);

class CFont : public CDeviceObject {
 public:
  explicit CFont(CBaseMgr* manager);
  ~CFont() override;
  void OnLostDevice() override {}
  void OnResetDevice() override {}

  virtual bool Create(const char* face, uint32_t size, bool italic, bool bold);
  // Bitmap size in bytes, 0 when the glyph has no ink or does not fit the buffer.
  virtual DWORD GetGlyphBitmap(HDC dc, UINT code, GLYPHMETRICS* gm, uint8_t* buffer, bool grey);
  virtual bool LockTarget(uint8_t** bits, int32_t* pitch, DWORD* format, uint32_t* width, uint32_t* height);
  virtual bool UnlockTarget();
  virtual void PutMono1555(const GlyphPlacement& p, uint32_t colour);
  virtual void PutMono565(const GlyphPlacement& p, uint32_t colour);
  virtual void PutMono4444(const GlyphPlacement& p, uint32_t colour);
  virtual void PutMono8888(const GlyphPlacement& p, uint32_t colour);
  virtual void PutGray4444(const GlyphPlacement& p, uint32_t colour);
  virtual void PutGray8888(const GlyphPlacement& p, uint32_t colour);
  // Clips the destination to the target, moving the source alike; false
  // when nothing is left.
  virtual bool ClipGlyph(GlyphPlacement* p, uint32_t width, uint32_t height);
  virtual CTexture* SetTarget(CTexture* target);
  virtual bool DrawChar(int x, int y, uint32_t colour, UINT code);
  virtual bool DrawCharGray(int x, int y, uint32_t colour, UINT code);
  // Each returns the pen's advance on the last line.
  virtual int DrawText(int x, int y, uint32_t colour, const char* text);
  virtual int DrawTextGray(int x, int y, uint32_t colour, const char* text);
  virtual int DrawTextProp(int x, int y, uint32_t colour, const char* text);
  virtual int DrawTextPropGray(int x, int y, uint32_t colour, const char* text);
  // ABC widths of the code; returns the black-box width (the B is raised to it).
  virtual UINT GetGlyphMetrics(UINT code, ABC* abc);
  virtual void Begin(bool update_after_unlock);
  virtual void End();
  virtual int MeasureText(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  virtual uint32_t GetSize() { return size_; }

  bool Began() const { return began_; }
  bool GreyAllowed() const { return grey_allowed_; }
  const TEXTMETRICA& Metrics() const { return metrics_; }
  CTexture* Target() const { return target_; }

 protected:
  // The format of the target texture; 0 for none.
  virtual DWORD TargetFormat();

 private:
  struct Pen;
  int draw_text(int x, int y, uint32_t colour, const char* text, bool proportional, bool grey);
  void draw_glyph(const Pen& pen, int x, int y, uint32_t colour, UINT code, bool grey);

  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  TEXTMETRICA metrics_{};
  uint32_t size_ = 0;
  CTexture* target_ = nullptr;
  uint8_t* glyph_buffer_ = nullptr;
  bool began_ = false;
  bool grey_allowed_ = false;
  bool update_after_unlock_ = false;
};

class CFontMgr : public CBaseMgr {
 public:
  static constexpr int kStackSize = 16;
  using CBaseMgr::CBaseMgr;
  ~CFontMgr() override;

  virtual CFont* Create(const char* face, uint32_t size, bool italic, bool bold);
  virtual void Begin(CFont* font, bool update_after_unlock);
  virtual void End();
  virtual bool DrawChar(int x, int y, uint32_t colour, UINT code);
  virtual bool DrawCharGray(int x, int y, uint32_t colour, UINT code);
  virtual int DrawText(int x, int y, uint32_t colour, const char* text);
  virtual int DrawTextGray(int x, int y, uint32_t colour, const char* text);
  virtual int DrawTextProp(int x, int y, uint32_t colour, const char* text);
  virtual int DrawTextPropGray(int x, int y, uint32_t colour, const char* text);

  int Top() const { return top_; }
  CFont* At(int i) const { return stack_[i]; }

 private:
  CFont* top_font() const { return top_ >= 0 ? stack_[top_] : nullptr; }
  int32_t capacity_ = kStackSize;
  int32_t top_ = -1;
  CFont* stack_[kStackSize] = {};
};

// Formats (at most 1,023 characters) and draws with the font on top of the
// manager's stack.
int FontPrintf(int x, int y, uint32_t colour, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
