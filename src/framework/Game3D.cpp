#include "framework/Game3D.h"

#include "framework/AppState.h"
#include "framework/D3DErrorText.h"

namespace {
IDirect3DDevice9* g_device = nullptr;
}

namespace Game3D {

bool Initialize() { return true; }

bool Start() {
  if (g_device) return true;
  g_device = d3d9_create_device(g_app_state.main_window, D3DCREATE_MULTITHREADED);
  if (!g_device) return false;
  g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  return true;
}

IDirect3DDevice9* Device() { return g_device; }

void Present() {
  if (g_device) g_device->Present(nullptr, nullptr, nullptr, nullptr);
}

// The context survives window and full-screen changes, so nothing is lost.
void ResetDevice() {}

void Release() {
  if (g_device) g_device->Release();
  g_device = nullptr;
}

const char* GetErrorText(HRESULT code) {
  static char buffer[256];
  d3d_error_text_copy(code, buffer, sizeof buffer);
  return buffer;
}

}  // namespace Game3D
