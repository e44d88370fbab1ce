// The image part of the Direct3D utility library that the engine uses:
// image information and surface loading from a file held in memory (TGA,
// PNG, JPEG, BMP, DDS), and saving a texture or surface as PNG.
#pragma once
#include <vector>

#include "platform/d3d9_api.h"
#include "platform/gfx_pixels.h"

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

inline constexpr DWORD D3DX_FILTER_NONE = 1;
inline constexpr DWORD D3DX_FILTER_POINT = 2;
inline constexpr DWORD D3DX_FILTER_LINEAR = 3;
inline constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
inline constexpr DWORD D3DX_FILTER_BOX = 5;
inline constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFF;

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* dst, const void* palette, const RECT* dst_rect,
                                        const void* data, UINT size, const RECT* src_rect, DWORD filter,
                                        D3DCOLOR color_key, D3DXIMAGE_INFO* info);
// Only D3DXIFF_PNG is written; the path is code page 932.
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const void* palette, const RECT* rect);
HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const void* palette);

// Decodes an image file into 32-bit ARGB pixels (A8R8G8B8).
HRESULT d3dx_decode(const void* data, UINT size, GfxPixels* out, D3DXIMAGE_INFO* info);
// The triangle-filter resampling of the loader: a tent of the scale's
// width, exact at 1:1.
void d3dx_triangle_stretch(const GfxPixels& src, const RECT& src_rect, GfxPixels& dst, const RECT& dst_rect);
// Writes pixels as PNG (RGBA when the format has alpha, else RGB); the path
// is UTF-8.
bool gfx_save_png(const GfxPixels& px, const char* path);
