// Game3D, second half: Present with device-loss recovery, the reset over
// every owner of device resources, render targets and the back buffer.
#include <cmath>

#include "base/log.h"
#include "base/sys_save.h"
#include "engine3d/tables.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/CCriticalSection.h"
#include "framework/CSurface.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"
#include "framework/GameSimple.h"
#include "framework/Managers.h"
#include "framework/VexaShaderFx.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

namespace Game3D {
// Returned by reference because ResetDevice has to release, clear and refill the stored pointer
// itself.
IDirect3DSurface9*& saved_back_buffer_slot();
void set_current_render_target(CTexture* texture);
}  // namespace Game3D

namespace {

// True between a successful LockBackBuffer and the next UnlockBackBuffer.
bool g_back_buffer_locked = false;
// The failure box shows once per loss; every failure is logged.
bool g_reset_box_shown = false;
// Counts successful resets only; a failed attempt leaves it as it was.
uint32_t g_reset_count = 0;

// Tells one manager about the loss or the return of the device while holding that manager's lock.
// A manager that does not exist is skipped before its lock is taken. Each call ends its own guard,
// so owners() does not hold two of these locks at once.
template <class M>
void broadcast(M* mgr, CCriticalSection* lock, bool lost) {
  if (!mgr) return;
  ScopedLock guard(lock);
  if (lost)
    mgr->OnLostDevice();
  else
    mgr->OnResetDevice();
}

// The form for an owner with no lock to pass; the number of arguments selects it.
template <class M>
void broadcast(M* mgr, bool lost) {
  if (!mgr) return;
  if (lost)
    mgr->OnLostDevice();
  else
    mgr->OnResetDevice();
}

// The fifteen owners, in the same order in both phases.
void owners(bool lost) {
  broadcast(g_texture_mgr, &TextureLock, lost);
  broadcast(g_surface_mgr, &SurfaceLock, lost);
  broadcast(g_sprite2d_mgr, &Sprite2DLock, lost);
  broadcast(g_sprite3d_mgr, &Sprite3DLock, lost);
  broadcast(g_primitive2d_mgr, &Primitive2DLock, lost);
  broadcast(g_primitive3d_mgr, &Primitive3DLock, lost);
  broadcast(g_line2d_mgr, &Line2DLock, lost);
  broadcast(g_line3d_mgr, &Line3DLock, lost);
  broadcast(g_point2d_mgr, &Point2DLock, lost);
  broadcast(g_point3d_mgr, &Point3DLock, lost);
  broadcast(g_model_mgr, lost);
  // These owners are reached through free functions instead of a manager object, so they cannot go
  // through broadcast.
  if (lost) {
    Terrain::OnLostDevice();
    GameSimple::ReleaseBuffer();
    VexaShaderFx::OnLostDevice();
    GameSimple::OnLostEffect();
  } else {
    Terrain::OnResetDevice();
    GameSimple::RestoreBuffer();
    VexaShaderFx::OnResetDevice();
    GameSimple::OnResetEffect();
  }
}

// A zero size in g_present_view means "not set" and falls back to the configured screen size; the
// three functions below work alike.
int32_t disp_width() { return g_present_view.disp_width ? g_present_view.disp_width : g_app_config.screen_width; }
int32_t disp_height() { return g_present_view.disp_height ? g_present_view.disp_height : g_app_config.screen_height; }
int32_t draw_width() { return g_present_view.draw_width ? g_present_view.draw_width : g_app_config.screen_width; }
int32_t draw_height() { return g_present_view.draw_height ? g_present_view.draw_height : g_app_config.screen_height; }

void reset_failed(HRESULT hr) {
  GameLog::PrintRed("デバイスの復帰に失敗 [ %s ]", Game3D::GetErrorText(hr));
  GameLog::NewLine();
  log_print("Reset failed %08X\n", unsigned(hr));
  if (g_reset_box_shown) return;
  // Set before the box opens, so a further failure arriving while it is on screen is only logged.
  // A successful reset clears it again.
  g_reset_box_shown = true;
  Application::ErrorBox(MB_ICONHAND, "ERROR", "%s", "デバイスの復帰に失敗");
}

}  // namespace

namespace Game3D {

// Shows the frame and deals with a lost device. Nothing is retried here: after a loss the frame is
// dropped, and recovery goes on with the next calls.
void Present() {
  IDirect3DDevice9* d = Device();
  if (!d) return;
  int32_t w = disp_width(), h = disp_height();
  RECT src{0, 0, w, h}, dst{0, 0, w, h};
  bool rects = true;
  if (sys_save_i32(SYS_SAVE_DISP_KIND) == 3) {
  } else if (!g_app_config.windowed && g_present_view.menu_bar_shown) {
    // The last 20 rows are left to the menu bar, and the whole picture is squeezed into the rest:
    // at a height of 480, source rows 0 to 480 land on rows 0 to 460.
    dst.bottom = h - 20;
  } else {
    // Null rectangles present the whole back buffer to the whole client area.
    rects = false;
  }
  HRESULT hr = d->Present(rects ? &src : nullptr, rects ? &dst : nullptr, nullptr, nullptr);
  if (hr == D3DERR_DRIVERINTERNALERROR) {
    // Posted, not sent, so this call returns first and the window handles the close in its message
    // loop.
    PostMessageA(g_app_state.main_window, WM_CLOSE, 0, 0);
    GameLog::NewLine();
    GameLog::PrintHeading("アプリケーション終了");
    GameLog::NewLine();
  } else if (hr == D3DERR_DEVICELOST) {
    // Present only says that the device is lost; this tells whether it can be reset yet. While it
    // cannot, a 10 ms sleep keeps the loop from spinning.
    HRESULT level = d->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST)
      SleepEx(10, TRUE);
    else if (level == D3DERR_DEVICENOTRESET)
      ResetDevice(false);
  }
}

// Rebuilds the device in a fixed order: owners let go, the saved back buffer is released, Reset
// runs, the back buffer is fetched again, owners restore, states are sent. Without force, a device
// that reports D3D_OK is left alone.
void ResetDevice(bool force) {
  IDirect3DDevice9* d = Device();
  if (!d) return;
  if (!force && d->TestCooperativeLevel() == D3D_OK) return;
  // Both parameter sets get the current size, not only the active one, so a later change between
  // window and full screen starts from the right values.
  for (D3DPRESENT_PARAMETERS* p : {&g_adapter_info.windowed_params, &g_adapter_info.fullscreen_params}) {
    p->BackBufferWidth = UINT(g_app_config.screen_width);
    p->BackBufferHeight = UINT(g_app_config.screen_height);
  }
  // A copy, because Reset may write into the structure it is given.
  D3DPRESENT_PARAMETERS pp = g_app_config.windowed ? g_adapter_info.windowed_params : g_adapter_info.fullscreen_params;
  // Reset fails while resources in the default pool or extra references to the back buffer remain,
  // so everything must be released before it.
  owners(true);
  IDirect3DSurface9*& back = saved_back_buffer_slot();
  if (back) back->Release();
  back = nullptr;
  HRESULT hr = d->Reset(&pp);
  if (hr == D3D_OK) {
    g_reset_box_shown = false;
    ++g_reset_count;
  } else
    reset_failed(hr);
  // After a reset, target 0 is the new back buffer. The call adds a reference, which the slot
  // keeps until the next reset.
  d->GetRenderTarget(0, &back);
  owners(false);
  // Last, since Reset returns the device to its default states while the cache still holds the
  // wanted ones.
  ResetDeviceStates();
}

// A caller that keeps an earlier value can tell from a difference that the device was reset in
// between.
uint32_t ResetCount() { return g_reset_count; }

bool ResetRenderTarget() {
  IDirect3DDevice9* d = Device();
  // Direct3D rejects a null surface for target 0, so a missing saved back buffer also ends in
  // false, with the recorded target unchanged.
  if (!d || d->SetRenderTarget(0, SavedBackBuffer()) != D3D_OK) return false;
  SetDepthStencil();
  // Must follow the target change, because setting target 0 makes Direct3D widen the viewport to
  // the whole surface.
  SetViewport(nullptr);
  set_current_render_target(nullptr);
  return true;
}

// Selects a texture as the target, or the back buffer for null, then sets a viewport to fit and
// turns depth off.
bool SetRenderTarget(CTexture* texture) {
  if (texture) {
    set_current_render_target(texture);
    if (!texture->SetRenderTarget()) return false;
    RECT r{0, 0, LONG(texture->GetWidth()), LONG(texture->GetHeight())};
    SetViewport(&r);
    SetDepthStencil();
    return true;
  }
  set_current_render_target(nullptr);
  if (!ResetRenderTarget()) return false;
  // ResetRenderTarget has just set a full-screen viewport; this replaces it with the drawing size.
  // With an 800x600 screen and a drawing size of 640x480, the viewport ends at 640x480.
  RECT r{0, 0, draw_width(), draw_height()};
  SetViewport(&r);
  SetDepthStencil();
  return true;
}

// The framework draws without a depth buffer; a caller that wants depth
// sets a surface of its own after this.
void SetDepthStencil() {
  if (Device()) Device()->SetDepthStencilSurface(nullptr);
  SetRenderState(D3DRS_ZENABLE, FALSE);
  SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

// A second lock while one is held returns true and writes nothing: callers
// zero their out values and treat null bits as a failure.
bool LockBackBuffer(void** bits, int32_t* pitch, D3DFORMAT* format, uint32_t* width, uint32_t* height) {
  if (g_back_buffer_locked) return true;
  IDirect3DDevice9* d = Device();
  IDirect3DSurface9* s = nullptr;
  if (!d || d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s) != D3D_OK) return false;
  D3DSURFACE_DESC desc;
  s->GetDesc(&desc);
  // Format and size are written before the lock is tried, so they may be filled even when the
  // result is false. Pitch and bits are written only on success. Each out pointer may be null.
  if (format) *format = desc.Format;
  if (width) *width = desc.Width;
  if (height) *height = desc.Height;
  D3DLOCKED_RECT lr{};
  g_back_buffer_locked = s->LockRect(&lr, nullptr, 0) == D3D_OK;
  if (g_back_buffer_locked) {
    if (pitch) *pitch = lr.Pitch;
    if (bits) *bits = lr.pBits;
  }
  // Balances the reference from GetBackBuffer. The swap chain keeps the surface alive, and
  // UnlockBackBuffer asks for it again.
  s->Release();
  return g_back_buffer_locked;
}

void UnlockBackBuffer() {
  if (!g_back_buffer_locked) return;
  IDirect3DSurface9* s = nullptr;
  if (Device() && Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s) == D3D_OK) {
    s->UnlockRect();
    s->Release();
  }
  // Cleared even when the surface could not be fetched; otherwise later locks would return true at
  // once without giving any bits.
  g_back_buffer_locked = false;
}

// Cuts the destination to the current viewport and trims the source in proportion. Both rectangles
// are changed in place, even when the result is false.
bool ClipRect(RECT* d, RECT* s) {
  const D3DVIEWPORT9& v = Viewport();
  // An empty destination has no scale: nothing is left to draw.
  if (d->right <= d->left || d->bottom <= d->top) return false;
  // Source units per destination pixel, taken before any edge moves, since clipping changes the
  // widths. A mirrored source gives a negative scale, which moves its edges the right way too.
  float fx = float(s->right - s->left) / float(d->right - d->left);
  float fy = float(s->bottom - s->top) / float(d->bottom - d->top);
  LONG vx = LONG(v.X), vy = LONG(v.Y), vr = LONG(v.X + v.Width), vb = LONG(v.Y + v.Height);
  if (d->left < vx) {
    // With destination -10 to 90, source 0 to 50 and a viewport starting at 0, the scale is 0.5:
    // the source starts at 5 and the destination at 0.
    s->left += LONG(std::trunc(float(vx - d->left) * fx));
    d->left = vx;
  }
  if (d->top < vy) {
    s->top += LONG(std::trunc(float(vy - d->top) * fy));
    d->top = vy;
  }
  if (d->right > vr) {
    s->right -= LONG(std::trunc(float(d->right - vr) * fx));
    d->right = vr;
  }
  if (d->bottom > vb) {
    s->bottom -= LONG(std::trunc(float(d->bottom - vb) * fy));
    d->bottom = vb;
  }
  // A destination wholly outside ends with crossed or touching edges: 700 to 800 against a right
  // edge of 640 becomes 700 to 640, which gives false.
  return d->left < d->right && d->top < d->bottom;
}

// Makes a texture the size of the back buffer and copies the picture into it. Null means that no
// texture could be made; a failed copy is logged and the texture is still returned.
CTexture* CopyBackBuffer() {
  IDirect3DSurface9* back = SavedBackBuffer();
  if (!back || !g_texture_mgr) return nullptr;
  D3DSURFACE_DESC desc;
  back->GetDesc(&desc);
  CTexture* t;
  {
    // The lock covers only the work on the manager and ends with the block, before the copy.
    ScopedLock lock(&TextureLock);
    t = g_texture_mgr->CreateRenderTarget(int(desc.Width), int(desc.Height), 7);
    if (!t) t = g_texture_mgr->CreateRenderTarget(int(desc.Width), int(desc.Height), 12);
  }
  if (!t) return nullptr;
  IDirect3DSurface9* level = t->GetSurfaceLevel();
  RECT r{0, 0, LONG(desc.Width), LONG(desc.Height)};
  // Equal rectangles and no filter give a copy pixel by pixel. A missing surface is turned into an
  // error code, so it takes the same logging path as a failed copy.
  HRESULT hr = level ? Device()->StretchRect(back, &r, level, &r, D3DTEXF_NONE) : D3DERR_INVALIDCALL;
  if (hr != D3D_OK) {
    GameLog::NewLine();
    GameLog::PrintRed("test テクスチャの生成に失敗しました [ %s ]", GetErrorText(hr));
    GameLog::NewLine();
  }
  if (level) level->Release();
  return t;
}

}  // namespace Game3D
