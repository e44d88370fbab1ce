// The 2D quad drawer: its buffer and effect, texture binding through the
// state cache, and the draws.
#include "framework/GameSimple.h"

#include <cstring>
#include <string>

#include "base/filectrl.h"
#include "base/log.h"
#include "base/mem.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"
#include "platform/d3dx_effect.h"
#include "platform/msgbox.h"

namespace GameSimple {

namespace {

// Lives in the default pool, so it must be released before a device reset and made again after it.
// It is null in between and after a failed creation, and DrawQuad then draws nothing.
IDirect3DVertexBuffer9* g_vb = nullptr;
ID3DXEffect* g_effect = nullptr;
void* g_fx_data = nullptr;  // tracked; lives until the process ends
uint32_t g_fx_size = 0;
// Belongs to g_effect and is fetched again after each successful load.
D3DXHANDLE g_technique = nullptr;
bool g_scaling = false;

// Without a device the result is a failure code, so both callers take their ordinary error path.
// Direct3D does not allow dynamic buffers in the managed pool, hence D3DPOOL_DEFAULT and the
// release and restore pair around a reset.
HRESULT create_buffer() {
  IDirect3DDevice9* d = Game3D::Device();
  if (!d) return D3DERR_INVALIDCALL;
  return d->CreateVertexBuffer(kBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kSimpleVertexFvf,
                               D3DPOOL_DEFAULT, &g_vb, nullptr);
}

void set_vector(const char* name, float x, float y) {
  D3DXVECTOR4 v{x, y, 0, 0};
  g_effect->SetVector(name, &v);
}

// Frees the old effect and its data, loads the data by its id and compiles it. A missing id or a
// failed load does not stop it early: creation is still tried with null data, and the failure
// branch then names the data file.
bool load_effect() {
  // A second start begins afresh rather than keeping the first one's effect.
  if (g_effect) g_effect->Release();
  g_effect = nullptr;
  mem_free(g_fx_data);
  g_fx_data = nullptr;
  g_fx_size = 0;
  CLS_FILECTRL_ID id{};
  if (cls_filectrl_id_get("DID_BIC_FX", &id)) {
    g_fx_size = cls_filectrl_size(&id);
    g_fx_data = cls_filectrl_load(&id, nullptr);
    // Keeps the size in step with the pointer, so a failed load is passed on as null with 0 bytes.
    if (!g_fx_data) g_fx_size = 0;
  }
  ID3DXBuffer* errors = nullptr;
  HRESULT hr = D3DXCreateEffect(Game3D::Device(), g_fx_data, g_fx_size, nullptr, nullptr, 1, nullptr, &g_effect,
                                &errors);
  if (FAILED(hr)) {
    // Without the effect's data the box says which data file is at fault.
    std::string text = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    if (!g_fx_data) {
      text = "2D 描画のエフェクト DID_BIC_FX を読み込めません。";
      if (*cls_filectrl_boot_fault()) text += std::string("\n") + cls_filectrl_boot_fault();
    }
    log_print("%s\n", text.c_str());
    MessageBoxA(g_app_state.main_window, text.c_str(), "ERROR", MB_OK);
    if (errors) errors->Release();
    return false;
  }
  g_technique = g_effect->GetTechniqueByName("TShader");
  set_vector("vSize", 1280.0f, 720.0f);
  // 0.0015625 is 2 / 1280, two texels of a 1280-wide picture. DrawEffectQuad sets both vectors
  // again from the working size before it draws.
  set_vector("d2u", 0.0015625f, 0.0f);
  return true;
}

// Stage 0 from the holder (through the stage texture cache), stages 1..3 none.
void bind_texture(CTexture** holder) {
  IDirect3DDevice9* d = Game3D::Device();
  CTexture** bound = g_render_state_cache.bound;
  if (!holder || !*holder) {
    d->SetTexture(0, nullptr);
    bound[0] = nullptr;
  } else if (*holder != bound[0]) {
    // The cache compares CTexture pointers, so an unchanged holder content skips this call. The
    // device keeps its own reference to a set texture, so the one taken here can be dropped at
    // once.
    IDirect3DTexture9* t = (*holder)->GetTexture();
    d->SetTexture(0, t);
    if (t) t->Release();
    bound[0] = *holder;
  }
  for (int s = 1; s < kTextureStages; ++s) {
    d->SetTexture(DWORD(s), nullptr);
    // The cache entry has to change together with the device, or a later comparison would trust a
    // binding that is gone.
    bound[s] = nullptr;
  }
}

// With the depth test off, draw order decides what lies on top. With culling off, a quad shows
// whichever way its corners wind, which DrawFreeQuad needs for arbitrary corners.
void common_states() {
  Game3D::SetRenderState(D3DRS_ZENABLE, FALSE);
  Game3D::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  Game3D::SetSoftwareVertexProcessing(0, 0);
}

void place(const float rect[4], int32_t angle, int32_t ax, int32_t ay, const float src[4], uint32_t colour,
           CTexture** holder, int flip, bool scale) {
  float pos[4][2], tex[4][2];
  // Must come before TexelCorners, because a tilt may toggle bits of flip that choose the texel
  // order.
  RotatedCorners(rect, angle, ax, ay, pos, &flip);
  if (scale) {
    // Scales about the screen's origin, so position and size change together: with a second size
    // of 1920x1080 both factors are 1.5 and a corner at x 640 moves to 960. DrawQuad applies its
    // own scale and letterbox afterwards.
    float sx = float(sys_save_i32(SYS_SAVE_SECOND_W)) / 1280.0f, sy = float(sys_save_i32(SYS_SAVE_SECOND_H)) / 720.0f;
    for (auto& p : pos) p[0] *= sx, p[1] *= sy;
  }
  TexelCorners(src, g_texture_mgr ? g_texture_mgr->half_texel : 0.0f, flip, tex);
  SimpleVertex v[4];
  FillQuad(v, pos, colour, tex);
  DrawQuad(v, holder);
}

}  // namespace

bool Initialize() {
  HRESULT hr = create_buffer();
  if (FAILED(hr)) {
    GameLog::PrintHeading("GameSimpleクラスの初期化");
    GameLog::NewLine();
    GameLog::PrintRed("頂点バッファの生成に失敗 [ %s ]", Game3D::GetErrorText(hr));
    GameLog::NewLine();
    return false;
  }
  return load_effect();
}

// The effect and its data stay; load_effect lets them go if Initialize runs again.
void Release() { ReleaseBuffer(); }

void ReleaseBuffer() {
  if (g_vb) g_vb->Release();
  g_vb = nullptr;
}

// Does nothing while a buffer exists. A failure is logged and leaves the pointer null, so drawing
// is skipped rather than stopped with an error.
void RestoreBuffer() {
  if (g_vb) return;
  HRESULT hr = create_buffer();
  if (FAILED(hr)) {
    g_vb = nullptr;
    GameLog::PrintRed("頂点バッファの生成に失敗 [ %s ]", Game3D::GetErrorText(hr));
    GameLog::NewLine();
  }
}

// D3DX effects must hear of the loss before the device is reset and of the reset after it, or
// their device resources would hinder the reset.
void OnLostEffect() {
  if (g_effect) g_effect->OnLostDevice();
}

void OnResetEffect() {
  if (g_effect) g_effect->OnResetDevice();
}

void SetDisplayScaling(bool on) { g_scaling = on; }
bool HasBuffer() { return g_vb != nullptr; }
ID3DXEffect* Effect() { return g_effect; }

// Turns texel positions into texture coordinates in place, so it must run once per set of
// vertices. Without a texture the coordinates become 0.
void SetTexCoords(SimpleVertex v[4], CTexture** holder) {
  CTexture* t = holder ? *holder : nullptr;
  for (int i = 0; i < 4; ++i) {
    v[i].uv[0] = t ? t->TexelToU(v[i].uv[0]) : 0.0f;
    v[i].uv[1] = t ? t->TexelToV(v[i].uv[1]) : 0.0f;
  }
}

// Draws the first four vertices in g_vb as a fan, that is triangles 0-1-2 and 0-2-3. DrawQuad
// fills the buffer just before.
void DrawBuffer(CTexture** holder) {
  IDirect3DDevice9* d = Game3D::Device();
  if (!d) return;
  bind_texture(holder);
  common_states();
  // Set again for each quad, since DrawEffectQuad leaves another vertex format behind and
  // DrawPrimitiveUP clears stream 0.
  d->SetStreamSource(0, g_vb, 0, sizeof(SimpleVertex));
  d->SetFVF(kSimpleVertexFvf);
  d->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
  g_frame_clock.polys2d_this_second += 2;
}

// Changes the caller's vertices: texels become texture coordinates and positions become screen
// pixels, so the same array cannot be drawn twice. A null holder leaves the coordinates as given.
// If the lock fails, the quad is dropped.
void DrawQuad(SimpleVertex v[4], CTexture** holder) {
  void* p = nullptr;
  // Discarding gives fresh memory when the GPU still reads the last quad, so each quad can start
  // at offset 0 without waiting.
  if (!g_vb || FAILED(g_vb->Lock(0, 0, &p, D3DLOCK_DISCARD))) return;
  if (holder) SetTexCoords(v, holder);
  for (int i = 0; i < 4; ++i) {
    // Direct3D 9 puts pixel centres on whole coordinates, so half a pixel is taken off to line
    // texels up with pixels. With scale 1.5 and no letterbox, x 100 becomes 149.5.
    v[i].x = v[i].x * g_app_config.scale2d_x + g_app_config.letterbox_x - 0.5f;
    v[i].y = v[i].y * g_app_config.scale2d_y + g_app_config.letterbox_y - 0.5f;
  }
  std::memcpy(p, v, 4 * sizeof(SimpleVertex));
  g_vb->Unlock();
  DrawBuffer(holder);
}

void DrawRotatedQuad(const float rect[4], int32_t angle, const float src[4], uint32_t colour, CTexture** holder,
                     int flip, int32_t ax, int32_t ay) {
  place(rect, angle, ax, ay, src, colour, holder, flip, g_scaling);
}

// The corners must come in the order of TexelCorners: top-left, top-right, bottom-right,
// bottom-left. The display scaling switch has no effect here.
void DrawFreeQuad(const float src[4], uint32_t colour, CTexture** holder, int flip, const POINT corners[4]) {
  float pos[4][2], tex[4][2];
  for (int i = 0; i < 4; ++i) pos[i][0] = float(corners[i].x), pos[i][1] = float(corners[i].y);
  TexelCorners(src, g_texture_mgr ? g_texture_mgr->half_texel : 0.0f, flip, tex);
  SimpleVertex v[4];
  FillQuad(v, pos, colour, tex);
  DrawQuad(v, holder);
}

// Only the first turned corner places the picture; its extent comes from the working and display
// sizes. The source rectangle, colour and flip mode are ignored.
void DrawEffectQuad(const float rect[4], int32_t angle, const float*, uint32_t, CTexture** holder, int, int dw,
                    int dh) {
  IDirect3DDevice9* d = Game3D::Device();
  if (!d) return;
  float corners[4][2];
  int flip = 0;
  RotatedCorners(rect, angle, 0, 0, corners, &flip);
  bind_texture(holder);
  CTexture* t = holder ? *holder : nullptr;
  uint32_t ww = 0, wh = 0;
  EffectWorkingSize(t ? t->GetWidth() : 0, t ? t->GetHeight() : 0, &ww, &wh);
  common_states();
  d->SetStreamSource(0, g_vb, 0, sizeof(SimpleVertex));
  d->SetFVF(kSimpleVertexFvf);
  // Takes the texture's colour alone, without the vertex colour, as these vertices carry none.
  // Stage 0 goes back to modulating at the end for the ordinary quads.
  Game3D::SetStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Game3D::SetStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Game3D::SetStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  d->SetFVF(kEffectVertexFvf);
  EffectVertex v[4];
  EffectQuadVertices(corners[0][0], corners[0][1], ww, wh, dw, dh, v);
  if (g_effect) {
    set_vector("vSize", float(ww), float(wh));
    // Two texels in u, for example 2 / 2048. That is the distance from the columns at -1.5 and
    // -0.5 in the vertices to those at +0.5 and +1.5.
    set_vector("d2u", 2.0f / float(ww), 0.0f);
    g_effect->SetTechnique(g_technique);
    g_effect->Begin(nullptr, 0);
    g_effect->BeginPass(0);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(EffectVertex));
    g_frame_clock.polys2d_this_second += 2;
    g_effect->EndPass();
    g_effect->End();
  }
  Game3D::SetStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Game3D::SetStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

}  // namespace GameSimple
