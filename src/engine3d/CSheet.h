// Pictures of any size on the 2D screen, cut into 256 x 256 tiles of their
// own textures and drawn as one screen quad each; the sheet manager keeps
// them by name.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"

class CTexture;

// x, y and colour are kept; the drawing fills in the rest.
struct SheetCorner {
  float x, y;
  uint32_t z, rhw;
  uint32_t colour;
  uint32_t u, v;
};

struct SheetTile {
  int32_t x, y;  // top-left pixel in the picture
  int32_t w, h;  // the used part of the 256 x 256 texture
  CTexture* texture;
  SheetCorner corners[4];  // top-left, top-right, bottom-right, bottom-left
};

inline constexpr int32_t kSheetTile = 256;

class CSheet : public CDeviceObject {
 public:
  explicit CSheet(CBaseMgr* manager);
  ~CSheet() override;
  // The tile textures belong to the texture manager, which restores them.
  void OnLostDevice() override {}
  void OnResetDevice() override {}

  virtual void SetPosition(float x, float y, uint32_t colour);
  virtual void Draw();
  // Cuts an image file held in memory into tiles of textures of the format
  // category; false (nothing kept) when the image cannot be read or a tile
  // texture cannot be made.
  virtual bool BuildTiles(const void* data, uint32_t size, uint32_t category, uint32_t color_key);
  // A picture file, tiled with the format category and colour key.
  virtual bool CreateFromFile(const char* file_name, uint32_t category, uint32_t color_key);
  // An image file in a MemAllocZero block, which passes to the sheet with
  // the call, of `size` bytes.
  virtual bool CreateFromMemory(void* data, uint32_t size, uint32_t category, uint32_t color_key);
  // A LAG archive entry, tiled with the format category.
  virtual bool CreateFromLAG(const char* lag_file, const char* entry_name, uint32_t category);
  virtual int32_t GetWidth();
  virtual int32_t GetHeight();
  virtual void DrawAt(float x, float y, uint32_t colour);
  virtual void DrawScaled(float x, float y, float scale, uint32_t colour, float pivot_x, float pivot_y);
  // Angles are 16-bit turns.
  virtual void DrawRotated(float x, float y, int32_t angle, uint32_t colour, float pivot_x, float pivot_y);
  virtual void DrawRotatedScaled(float x, float y, int32_t angle, float scale, uint32_t colour, float pivot_x,
                                 float pivot_y);

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return row_count_; }
  SheetTile* Tile(int32_t row, int32_t column) const { return &rows_[row][column]; }

 private:
  void free_tiles();
  template <class F>
  void transform(F f);

  SheetTile** rows_ = nullptr;
  int32_t columns_ = 0;
  int32_t row_count_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

class CSheetMgr : public CBaseMgr {
 public:
  using CBaseMgr::CBaseMgr;
  // The first listed sheet of that name, letter case aside, with a
  // reference added.
  virtual CSheet* Find(const char* name);
  virtual CSheet* CreateFromFile(const char* file_name, uint32_t category, uint32_t color_key);
  virtual CSheet* CreateFromMemory(void* data, uint32_t size, uint32_t category, uint32_t color_key);
  virtual CSheet* CreateFromLAG(const char* lag_file, const char* entry_name, uint32_t category);
};
