// A headless device of the graphics layer for framework tests that need
// real vertex buffers and textures.
#pragma once
#include <gtest/gtest.h>

#include "platform/d3d9_api.h"
#include "platform/gfx_test.h"

// If the window or the Direct3D object cannot be made, the constructor returns early, and a failed
// CreateDevice is not reported either. A test should therefore check device for null before using
// it.
struct TestDevice {
  explicit TestDevice(int w = 64, int h = 64) {
    window = gfx_test_window_create(w, h);
    d3d = window ? Direct3DCreate9(D3D_SDK_VERSION) : nullptr;
    if (!d3d) return;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = UINT(w);
    pp.BackBufferHeight = UINT(h);
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    d3d->CreateDevice(0, D3DDEVTYPE_REF, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
  }
  // Goes in reverse order of creation, since the device was made from d3d and presents to the
  // window.
  ~TestDevice() {
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) gfx_test_window_destroy(window);
  }
  HWND__* window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
};
