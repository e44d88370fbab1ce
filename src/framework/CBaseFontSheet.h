// Glyph sheets of the text sprites: up to 32 textures holding every
// character of a text, the code-index table from a Shift-JIS code to a glyph
// number, and one 12-byte record per glyph. Sheets are drawn from a text
// with a CFont or read from an LFD font file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/CBaseObject.h"

class CFont;
class CTexture;

inline constexpr int kFontSheets = 32;
inline constexpr uint32_t kCodeIndexCount = 12844;
inline constexpr uint16_t kNoGlyph = 0xFFFF;
inline constexpr int kSheetRows = 1024;  // the row-fill array

#pragma pack(push, 1)
struct GlyphRecord {
  uint8_t sheet;  // 255 while unused
  uint8_t a;      // low byte of the ABC A width
  uint8_t width;  // B + 2: the cell's width
  uint8_t c;      // low byte of the ABC C width
  uint16_t left, top, right, bottom;  // the cell on its sheet, right and bottom excluded
};
#pragma pack(pop)
static_assert(sizeof(GlyphRecord) == 12);

// The LFD file: "LFD\0", size, sheet count, sheet width and height, glyph
// count, the code-index table, 32-byte sheet names, then the records.
inline constexpr size_t kLfdHeaderBytes = 12;
inline constexpr size_t kLfdTableBytes = kCodeIndexCount * 2;
inline constexpr size_t kLfdNameBytes = 32;

class CBaseFontSheet : public CDeviceObject {
 public:
  explicit CBaseFontSheet(CBaseMgr* manager);
  ~CBaseFontSheet() override;
  void OnLostDevice() override {}
  void OnResetDevice() override {}

  virtual uint16_t CodeToIndex(uint32_t code);
  virtual bool CreateFromText(const char* text, CFont* font, bool grey);
  virtual bool CreateFromFile(const char* file_name, const char* source, uint32_t parameter);
  // Every length of the data is checked against `size` before it is read;
  // a bad file is refused with a red log line and changes nothing.
  virtual bool CreateFromLFD(const uint8_t* data, size_t size, const char* source, uint32_t parameter);
  virtual bool Rebuild(const char* text);
  virtual bool GetGlyphInfo(const char* text, uint8_t* a, uint8_t* width, uint8_t* c);
  virtual int32_t* GetSize(int32_t* out);

  // The record of the first character of the text, or null.
  const GlyphRecord* Glyph(const char* text, int* bytes) const;
  int32_t SheetCount() const { return sheet_count_; }
  int32_t SheetWidth() const { return sheet_width_; }
  int32_t SheetHeight() const { return sheet_height_; }
  int32_t GlyphCount() const { return glyph_count_; }
  int32_t FontSize() const { return font_size_; }
  const uint16_t* IndexTable() const { return index_; }
  const GlyphRecord* Records() const { return glyphs_; }
  CTexture* Sheet(int i) const { return i >= 0 && i < kFontSheets ? textures_[i] : nullptr; }

 protected:
  void clear_sheets();

  CFont* font_ = nullptr;
  GlyphRecord* glyphs_ = nullptr;
  CTexture* textures_[kFontSheets] = {};
  uint16_t index_[kCodeIndexCount];
  int32_t sheet_width_ = 0, sheet_height_ = 0, sheet_count_ = 0, font_size_ = 0, glyph_count_ = 0;
  uint8_t grey_ = 0;

 private:
  bool new_sheet();
};

// The first character of a text: two bytes after a lead byte 0x81-0x9F or
// 0xE0-0xFE (a lead byte at the very end counts alone).
uint32_t font_sheet_code(const char* text, int* bytes);
