// Bitmap-font text as 2D textured quads: glyph sheets with one 2D sprite
// batch per sheet, and the drawing and measuring of Shift-JIS strings.
#pragma once
#include <cstdint>

#include "framework/CBaseFontSheet.h"

class CSprite2D;
struct POINT;

class CFontSprite2D : public CBaseFontSheet {
 public:
  explicit CFontSprite2D(CBaseMgr* manager);
  ~CFontSprite2D() override;

  // The sheet's own loaders stay callable beside the ones that also make the sprites.
  using CBaseFontSheet::CreateFromFile;
  using CBaseFontSheet::Rebuild;
  virtual bool Create(const char* text, uint32_t capacity, CFont* font, bool sort, bool grey);
  virtual bool CreateFromFile(const char* file_name, const char* source, uint32_t capacity, bool sort,
                              uint32_t parameter);
  virtual void SetFullAdvance();
  virtual void Resize(uint32_t capacity);
  virtual bool Rebuild(const char* text, uint32_t capacity);
  virtual void Begin(int32_t spacing);
  virtual void End();
  virtual void Render();
  virtual void DrawText(const char* text, int32_t x, int32_t y, float depth, uint32_t colour);
  virtual void DrawTextProp(const char* text, int32_t x, int32_t y, float depth, uint32_t colour);
  virtual void DrawChar(const char* text, const float dest[4], float depth, uint32_t colour);
  virtual void DrawCharEx(const char* text, const float dest[4], float depth, uint32_t colour, int32_t angle);
  virtual void DrawCharEx2(const char* text, const float dest[4], float depth, uint32_t colour, int32_t ax,
                           int32_t ay, int32_t az);
  virtual void MeasureText(POINT* out, const char* text, int32_t x, int32_t y);
  virtual void MeasureTextProp(POINT* out, const char* text, int32_t x, int32_t y);

  CSprite2D* SheetSprite(int i) const { return i >= 0 && i < kFontSheets ? sprites_[i] : nullptr; }

 private:
  // The sheets' sprites once the sheets are loaded.
  bool finish(bool loaded, uint32_t capacity, bool sort);
  bool make_sprites(uint32_t capacity);
  void release_sprites();
  // The sheet sprite of a glyph and its source rectangle; null for none.
  CSprite2D* source(const GlyphRecord& g, float src[4]) const;
  void walk(const char* text, int32_t x, int32_t y, float depth, uint32_t colour, bool proportional, bool draw,
            POINT* out);

  uint8_t sort_ = 0;
  uint8_t half_advance_ = 1;
  int32_t spacing_ = 0;
  CSprite2D* sprites_[kFontSheets] = {};
};

class CFontSprite2DMgr : public CBaseMgr {
 public:
  using CBaseMgr::CBaseMgr;
  virtual CFontSprite2D* Create(const char* text, uint32_t capacity, CFont* font, bool sort, bool grey);
  virtual CFontSprite2D* CreateFromFile(const char* file_name, const char* source, uint32_t capacity, bool sort,
                                        uint32_t parameter);
};
