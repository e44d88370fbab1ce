// The Direct3D 9-shaped device interface, as far as the framework uses it so
// far: reference counting, creation parameters, textures on stages, clear,
// scenes and Present. The numbers are Direct3D 9's.
#pragma once
#include "platform/win32_types.h"
#include "platform/window.h"

using ULONG = uint32_t;

inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT D3DERR_INVALIDCALL = int32_t(0x8876086Cu);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = int32_t(0x8876086Au);
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCREATE_MULTITHREADED = 0x4;

struct D3DDEVICE_CREATION_PARAMETERS {
  UINT AdapterOrdinal;
  DWORD DeviceType;
  HWND hFocusWindow;
  DWORD BehaviorFlags;
};

struct D3DRECT {
  LONG x1, y1, x2, y2;
};

class IDirect3DBaseTexture9 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IDirect3DBaseTexture9() = default;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {};

class IDirect3DDevice9 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) = 0;
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z, DWORD stencil) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT Present(const RECT* src, const RECT* dst, HWND window, const void* dirty) = 0;

 protected:
  virtual ~IDirect3DDevice9() = default;
};

// A device over the window's OpenGL context; null when no context can be
// made. The caller holds the one reference.
IDirect3DDevice9* d3d9_create_device(HWND focus_window, DWORD behavior_flags);
