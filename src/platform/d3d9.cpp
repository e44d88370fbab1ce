/*
 * Puts a Direct3D 9-shaped device over the OpenGL context. The context is made before the device
 * object and destroyed with its last reference, and Clear and Present pass straight to it. The
 * device itself keeps a reference count, its creation parameters and whether a scene is open.
 */
#include "platform/d3d9.h"

#include "platform/gl_context.h"

namespace {

class GlDevice final : public IDirect3DDevice9 {
 public:
  explicit GlDevice(const D3DDEVICE_CREATION_PARAMETERS& p) : params_(p) {}
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied because the member is gone after delete this.
    ULONG left = --refs_;
    if (left == 0) {
      gl_context_destroy();
      delete this;
    }
    return left;
  }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) override {
    if (!p) return D3DERR_INVALIDCALL;
    *p = params_;
    return D3D_OK;
  }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9*) override { return stage < 16 ? D3D_OK : D3DERR_INVALIDCALL; }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD flags, DWORD color, float, DWORD) override {
    // The colour is 0xAARRGGBB, so 0xFF800000 clears to red 128/255 with alpha 1. Without the
    // target flag nothing is cleared.
    if (flags & D3DCLEAR_TARGET)
      gl_context_clear(float((color >> 16) & 255) / 255.0f, float((color >> 8) & 255) / 255.0f,
                       float(color & 255) / 255.0f, float(color >> 24) / 255.0f);
    return D3D_OK;
  }
  HRESULT BeginScene() override {
    // Scenes do not nest.
    if (in_scene_) return D3DERR_INVALIDCALL;
    in_scene_ = true;
    return D3D_OK;
  }
  HRESULT EndScene() override {
    if (!in_scene_) return D3DERR_INVALIDCALL;
    in_scene_ = false;
    return D3D_OK;
  }
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override {
    gl_context_swap();
    return D3D_OK;
  }

 private:
  ULONG refs_ = 1;
  bool in_scene_ = false;
  D3DDEVICE_CREATION_PARAMETERS params_;
};

}  // namespace

IDirect3DDevice9* d3d9_create_device(HWND focus_window, DWORD behavior_flags) {
  if (!gl_context_create(focus_window)) return nullptr;
  return new GlDevice(D3DDEVICE_CREATION_PARAMETERS{0, 1, focus_window, behavior_flags});
}
