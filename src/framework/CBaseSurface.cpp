/*
 * Reads the header of an image file held in memory and decodes its pixels into a surface, with
 * image_info_ carrying the size between the two steps.
 */
#include "framework/CBaseSurface.h"

#include "framework/Game3D.h"
#include "framework/GameLog.h"

HRESULT CBaseSurface::LoadRectFromMemory(IDirect3DSurface9* dst, const void* data, uint32_t size, uint32_t width,
                                         uint32_t height, D3DCOLOR color_key) {
  RECT to{0, 0, LONG(width), LONG(height)};
  // The source rectangle comes from image_info_, so GetImageInfoFromMemory must have succeeded on
  // the same data first.
  RECT from{0, 0, LONG(image_info_.Width), LONG(image_info_.Height)};
  return D3DXLoadSurfaceFromFileInMemory(dst, nullptr, &to, data, size, &from, D3DX_FILTER_TRIANGLE, color_key, nullptr);
}

bool CBaseSurface::GetImageInfoFromMemory(const void* data, uint32_t size) {
  HRESULT hr = D3DXGetImageInfoFromFileInMemory(data, size, &image_info_);
  if (hr == D3D_OK) return true;
  GameLog::PrintRed("ファイルの読み込みに失敗しました [ %s ]", Game3D::GetErrorText(hr));
  GameLog::NewLine();
  return false;
}
