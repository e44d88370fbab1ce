// Bitmap-font text as textured quads in 3D space, placed and turned by a
// style: glyph sheets with one 3D sprite batch per sheet.
#pragma once
#include <cstdint>

#include "framework/CBaseFontSheet.h"

class CSprite3D;
class CStyle;

class CFontSprite3D : public CBaseFontSheet {
 public:
  explicit CFontSprite3D(CBaseMgr* manager);
  ~CFontSprite3D() override;

  // The longest line in bytes, a tab counting 4; lines end at LF.
  virtual int32_t MaxLineLength(const char* text);
  // The sheet's own loaders stay callable beside the ones that also make the sprites.
  using CBaseFontSheet::CreateFromFile;
  using CBaseFontSheet::Rebuild;
  virtual bool Create(const char* text, uint32_t capacity, CFont* font, bool grey);
  virtual bool CreateFromFile(const char* file_name, const char* source, uint32_t capacity, uint32_t parameter);
  virtual bool Rebuild(const char* text, uint32_t capacity);
  virtual void Begin();
  virtual void End();
  virtual void Render();
  // Glyphs `height` world units high, the longest line centred on the
  // style's position.
  virtual void DrawText(const char* text, const CStyle* style, float height, uint32_t colour);
  virtual void DrawTextProp(const char* text, const CStyle* style, float height, uint32_t colour);

  CSprite3D* SheetSprite(int i) const { return i >= 0 && i < kFontSheets ? sprites_[i] : nullptr; }

 private:
  bool finish(bool loaded, uint32_t capacity);
  bool make_sprites(uint32_t capacity);
  void release_sprites();
  void draw(const char* text, const CStyle* style, float height, uint32_t colour, bool proportional);

  CSprite3D* sprites_[kFontSheets] = {};
};

class CFontSprite3DMgr : public CBaseMgr {
 public:
  using CBaseMgr::CBaseMgr;
  virtual CFontSprite3D* Create(const char* text, uint32_t capacity, CFont* font, bool grey);
  virtual CFontSprite3D* CreateFromFile(const char* file_name, const char* source, uint32_t capacity,
                                        uint32_t parameter);
};
