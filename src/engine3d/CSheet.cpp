/*
 * Decodes a picture into a grid of tile textures and draws the grid as one movable, scalable and
 * turnable image. The three creators obtain the image bytes in their own way and meet in
 * BuildTiles, which either completes the grid or frees it. Drawing has two steps: SetPosition
 * writes screen corners into the tiles, and Draw turns those corners into quads. The scaled and
 * rotated forms change the corners between the two. The manager shares file and archive sheets by
 * name and hands out references.
 */
#include "engine3d/CSheet.h"

#include <cstdio>
#include <new>

#include "engine3d/CLagLoader.h"
#include "framework/CCriticalSection.h"
#include "framework/CMatrix.h"
#include "framework/CTexture.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"
#include "framework/GameSimple.h"
#include "framework/Managers.h"
#include "platform/d3dx_image.h"

CSheet::CSheet(CBaseMgr* manager) : CDeviceObject(manager) {}

CSheet::~CSheet() { free_tiles(); }

void CSheet::free_tiles() {
  // Copes with a half-built grid: the pointer arrays are allocated zeroed, so a row or texture
  // that was not reached is null and is skipped.
  for (int32_t r = 0; rows_ && r < row_count_; ++r) {
    for (int32_t c = 0; rows_[r] && c < columns_; ++c)
      if (CTexture*& t = rows_[r][c].texture) {
        ScopedLock lock(&TextureLock);
        t->Release();
        t = nullptr;
      }
    MemFree(rows_[r]);
  }
  MemFree(rows_);
  rows_ = nullptr;
  columns_ = row_count_ = 0;
}

bool CSheet::BuildTiles(const void* data, uint32_t size, uint32_t category, uint32_t color_key) {
  D3DXIMAGE_INFO info{};
  // The header is read before the old tiles go, so an unreadable image leaves an earlier picture
  // in place.
  HRESULT hr = D3DXGetImageInfoFromFileInMemory(data, size, &info);
  if (FAILED(hr)) {
    GameLog::PrintRed("ファイルの読み込みに失敗しました [ %s ]", GetErrorText(hr));
    GameLog::NewLine();
    return false;
  }
  free_tiles();
  GameLog::Print("[ %u x %u ] : {", info.Width, info.Height);
  GameLog::NewLine();
  width_ = int32_t(info.Width);
  height_ = int32_t(info.Height);
  // Rounds up so that a partial tile gets its own texture: 600 x 300 pixels make 3 columns and 2
  // rows.
  const int32_t cols = (width_ + kSheetTile - 1) / kSheetTile, rows = (height_ + kSheetTile - 1) / kSheetTile;
  rows_ = static_cast<SheetTile**>(MemAllocZero(size_t(rows) * sizeof(SheetTile*)));
  if (!rows_) return false;
  // The counts are set only once the row array exists, because free_tiles and the drawing loops
  // index rows_ by them.
  row_count_ = rows;
  columns_ = cols;
  bool ok = true;
  // All rows are allocated before the first texture is made, so the tile loop can index the grid
  // freely.
  for (int32_t r = 0; r < rows && ok; ++r)
    ok = (rows_[r] = static_cast<SheetTile*>(MemAllocZero(size_t(cols) * sizeof(SheetTile)))) != nullptr;
  for (int32_t r = 0, n = 0; r < rows && ok; ++r)
    for (int32_t c = 0; c < cols && ok; ++c, ++n) {
      GameLog::Print("　");
      SheetTile& t = rows_[r][c];
      {
        ScopedLock lock(&TextureLock);
        t.texture = g_texture_mgr ? g_texture_mgr->Create(kSheetTile, kSheetTile, category) : nullptr;
      }
      // A tile without its texture could not be drawn: the sheet keeps none.
      if (!(ok = t.texture != nullptr)) break;
      t.x = c * kSheetTile;
      t.y = r * kSheetTile;
      // The last column and row keep only what is left of the picture. At 600 x 300 the tile at
      // (512, 256) is 88 wide and 44 high.
      t.w = width_ - t.x < kSheetTile ? width_ - t.x : kSheetTile;
      t.h = height_ - t.y < kSheetTile ? height_ - t.y : kSheetTile;
      if (IDirect3DSurface9* s = t.texture->GetSysMemSurface()) {
        RECT src{t.x, t.y, t.x + t.w, t.y + t.h}, dst{0, 0, t.w, t.h};
        // The whole image file is passed for each tile and src selects its part. Source and
        // destination have equal sizes, so the picture is not scaled.
        D3DXLoadSurfaceFromFileInMemory(s, nullptr, &dst, data, size, &src, D3DX_FILTER_TRIANGLE, color_key, &info);
        s->Release();
      }
      t.texture->UpdateTexture();
      GameLog::Print("　SheetNo.%02d : (%4d, %4d) - (%4d, %4d)", n, t.x, t.y, t.w, t.h);
      GameLog::NewLine();
    }
  if (!ok) free_tiles();
  return ok;
}

bool CSheet::CreateFromFile(const char* file_name, uint32_t category, uint32_t color_key) {
  GameLog::PrintBlue("CSheet::CreateFromFile");
  GameLog::Print(" : [ %s ] : ", file_name);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!GameFile::Load(file_name, &data, &size)) {
    GameLog::PrintRed("ファイルの読み込みに失敗しました");
    GameLog::NewLine();
    return false;
  }
  bool ok = BuildTiles(data, size, category, color_key);
  // The block is freed after success and failure alike; the tiles hold their own pixels by then.
  MemFree(data);
  if (ok) GameLog::PrintGreen("Success!");
  GameLog::NewLine();
  return ok;
}

bool CSheet::CreateFromMemory(void* data, uint32_t size, uint32_t category, uint32_t color_key) {
  GameLog::PrintBlue("CSheet::CreateFromMemory");
  // Null data counts as a failure. Otherwise the block is needed until BuildTiles returns and is
  // freed whatever the result.
  bool ok = data && BuildTiles(data, size, category, color_key);
  MemFree(data);
  if (ok) GameLog::PrintGreen("Success!");
  GameLog::NewLine();
  return ok;
}

bool CSheet::CreateFromLAG(const char* lag_file, const char* entry_name, uint32_t category) {
  GameLog::PrintBlue("CSheet::CreateFromLAG");
  GameLog::Print(": [ %s / %s ] : ", lag_file, entry_name);
  CLagLoader reader;
  if (const char* error = reader.Load(lag_file, entry_name)) {
    GameLog::PrintRed("ファイルの読み込みに失敗しました [ %s ]", error);
    GameLog::NewLine();
    return false;
  }
  bool ok = BuildTiles(reader.GetDdsData(), reader.GetDdsSize(), category, 0);
  // BuildTiles reads straight from the reader's image, so it may be freed only now.
  reader.FreeImage();
  if (ok) GameLog::PrintGreen("Success!");
  GameLog::NewLine();
  return ok;
}

int32_t CSheet::GetWidth() { return width_; }
int32_t CSheet::GetHeight() { return height_; }

// Overwrites the corners of every tile with unscaled, unrotated screen positions, which also
// clears the effect of an earlier transform.
void CSheet::SetPosition(float x, float y, uint32_t colour) {
  for (int32_t r = 0; r < row_count_; ++r)
    for (int32_t c = 0; c < columns_; ++c) {
      SheetTile& t = rows_[r][c];
      float X = x + float(t.x), Y = y + float(t.y), W = float(t.w), H = float(t.h);
      const float pos[4][2] = {{X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}};
      for (int k = 0; k < 4; ++k) {
        t.corners[k].x = pos[k][0];
        t.corners[k].y = pos[k][1];
        t.corners[k].colour = colour;
      }
    }
}

void CSheet::Draw() {
  const float half = g_texture_mgr ? g_texture_mgr->half_texel : 0.0f;
  for (int32_t r = 0; r < row_count_; ++r)
    for (int32_t c = 0; c < columns_; ++c) {
      SheetTile& t = rows_[r][c];
      // Texture coordinates are in texels and end at the used size, not at 256, so the empty rest
      // of an edge tile stays out. A tile 88 wide runs from half to 88 - half.
      const float uv[4][2] = {{half, half}, {float(t.w) - half, half}, {float(t.w) - half, float(t.h) - half},
                              {half, float(t.h) - half}};
      SimpleVertex v[4] = {};
      for (int k = 0; k < 4; ++k) {
        v[k].x = t.corners[k].x;
        v[k].y = t.corners[k].y;
        v[k].rhw = 1.0f;
        v[k].colour = t.corners[k].colour;
        v[k].uv[0] = uv[k][0];
        v[k].uv[1] = uv[k][1];
      }
      GameSimple::DrawQuad(v, &t.texture);
    }
}

template <class F>
void CSheet::transform(F f) {
  for (int32_t r = 0; r < row_count_; ++r)
    for (int32_t c = 0; c < columns_; ++c)
      for (SheetCorner& k : rows_[r][c].corners) f(k.x, k.y);
}

void CSheet::DrawAt(float x, float y, uint32_t colour) {
  SetPosition(x, y, colour);
  Draw();
}

void CSheet::DrawScaled(float x, float y, float scale, uint32_t colour, float px, float py) {
  SetPosition(x, y, colour);
  // The pivot is an offset from the picture's centre, with odd sizes halved downwards. For a width
  // of 200 at x = 10, scale 2 and no offset, the left edge moves from 10 to -90 and the right from
  // 210 to 310.
  const float w2 = float(width_ / 2), h2 = float(height_ / 2);
  transform([&](float& X, float& Y) {
    X = (X - x - w2 - px) * scale + w2 + px + x;
    Y = (Y - y - h2 - py) * scale + h2 + py + y;
  });
  Draw();
}

void CSheet::DrawRotated(float x, float y, int32_t angle, uint32_t colour, float px, float py) {
  DrawRotatedScaled(x, y, angle, 1.0f, colour, px, py);
}

void CSheet::DrawRotatedScaled(float x, float y, int32_t angle, float scale, uint32_t colour, float px, float py) {
  SetPosition(x, y, colour);
  // Here the pivot is measured from the top-left corner, unlike in DrawScaled. All tiles turn
  // about this one point, which keeps them joined.
  const float sn = sin_units(angle), cs = cos_units(angle), ox = x + px, oy = y + py;
  transform([&](float& X, float& Y) {
    float dx = X - ox, dy = Y - oy;
    float rx = dx * cs - dy * sn, ry = dy * cs + dx * sn;
    X = ox + rx * scale;
    Y = oy + ry * scale;
  });
  Draw();
}

CSheet* CSheetMgr::Find(const char* name) {
  for (CBaseObject* o = Head(); o; o = o->Next())
    if (texture_name_equal(o->Name(), name)) {
      // The caller owns this reference and must release it, just as for a newly made sheet.
      o->AddRef();
      return static_cast<CSheet*>(o);
    }
  return nullptr;
}

namespace {
template <class Op>
CSheet* make(CSheetMgr* mgr, Op&& op, const char* name) {
  // The name is given only after the load succeeds. A sheet that fails is released here, so the
  // caller gets either a complete sheet or null.
  auto* s = new (std::nothrow) CSheet(mgr);
  if (!s) return nullptr;
  if (!op(s)) {
    s->Release();
    return nullptr;
  }
  if (name) s->SetName(name);
  return s;
}
}  // namespace

CSheet* CSheetMgr::CreateFromFile(const char* file_name, uint32_t category, uint32_t color_key) {
  char path[260];
  if (!GameFile::ResolvePath(path, file_name)) return nullptr;
  // Sheets are matched by resolved path alone: a sheet already listed is returned with the
  // category and colour key it was made with, whatever is asked for now.
  if (CSheet* found = Find(path)) return found;
  return make(this, [&](CSheet* s) { return s->CreateFromFile(file_name, category, color_key); }, path);
}

CSheet* CSheetMgr::CreateFromMemory(void* data, uint32_t size, uint32_t category, uint32_t color_key) {
  // No name is set, so each call builds a separate sheet.
  return make(this, [&](CSheet* s) { return s->CreateFromMemory(data, size, category, color_key); }, nullptr);
}

CSheet* CSheetMgr::CreateFromLAG(const char* lag_file, const char* entry_name, uint32_t category) {
  char path[260], key[260];
  if (!GameFile::ResolvePath(path, lag_file)) return nullptr;
  // A key that does not fit the name is not cut: such a sheet could be
  // found under another entry's name.
  if (std::snprintf(key, sizeof key, "%s[%s]", path, entry_name) >= int(sizeof key)) return nullptr;
  // The key joins archive and entry, as in "a.lag[b]", so entries of one archive stay separate
  // sheets.
  if (CSheet* found = Find(key)) return found;
  return make(this, [&](CSheet* s) { return s->CreateFromLAG(path, entry_name, category); }, key);
}
