// Game3D: the render-state cache and the framework's named settings. Every
// state change goes through the cache, which calls the device only when a
// value changes.
#include <cstring>

#include "engine3d/Camera.h"
#include "framework/AppState.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/Managers.h"

// Mirrors what the device was last told. A state set on the device directly leaves the mirror
// stale, and a later request for the stale value would be skipped.
RenderStateCache g_render_state_cache;
// Snapshot of the starting states, filled at the end of InitDeviceStates and laid out as
// SetMaterialStates reads it.
MaterialStateBlock DefaultMaterialStates;

namespace {

D3DVIEWPORT9 g_viewport;
// Null stands for the back buffer. The pointer takes no reference here.
CTexture* g_current_target = nullptr;
uint32_t g_fog_color = 0;
float g_fog_start = 1.0f, g_fog_end = 1.0f;

// Direct3D takes float states as the bits of the float in a DWORD, so 1.0f is sent as 0x3F800000.
// memcpy does this without breaking the aliasing rules, as a pointer cast would.
uint32_t fbits(float f) {
  uint32_t d;
  std::memcpy(&d, &f, 4);
  return d;
}

// Sends only on a change: setting the same value twice reaches the device once. The new word is
// stored before the call, and the call's result is not looked at.
void cached(uint32_t& word, uint32_t value, auto&& send) {
  if (word == value) return;
  word = value;
  send();
}

struct Blend {
  uint32_t op, src, dest;
};
// Indexed by SetBlendMode. Mode 0 overwrites, mode 1 is the usual alpha blend, and mode 6
// multiplies the destination by the source colour. REVSUBTRACT takes the source from the
// destination, so mode 4 gives dest - src * alpha.
constexpr Blend kBlendModes[9] = {
    {D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ZERO},          {D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE},      {D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ONE},
    {D3DBLENDOP_REVSUBTRACT, D3DBLEND_SRCALPHA, D3DBLEND_ONE}, {D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE},
    {D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},     {D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_ZERO},
    {D3DBLENDOP_ADD, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
};

D3DVIEWPORT9 full_screen(float min_z) {
  return D3DVIEWPORT9{0, 0, DWORD(g_app_config.screen_width), DWORD(g_app_config.screen_height), min_z, 1.0f};
}

}  // namespace

namespace Game3D {

const D3DVIEWPORT9& Viewport() { return g_viewport; }
CTexture* CurrentRenderTarget() { return g_current_target; }
void set_current_render_target(CTexture* t) { g_current_target = t; }
// Returns the colour as passed to SetFog, including the top byte that the device state drops.
uint32_t FogColor() { return g_fog_color; }
float FogStart() { return g_fog_start; }
float FogEnd() { return g_fog_end; }

// Render-state words run 0..209; a larger number is refused, never written
// past the cache.
void SetRenderState(uint32_t state, uint32_t value) {
  // Without a device the cache is left alone too; otherwise it would claim a value that no device
  // received, and the real request would later be skipped.
  if (state >= uint32_t(kRenderStateWords) || !Device()) return;
  cached(g_render_state_cache.render[state], value,
         [&] { Device()->SetRenderState(D3DRENDERSTATETYPE(state), value); });
}

void SetStageState(uint32_t stage, uint32_t state, uint32_t value) {
  // Both indices are checked, because a state number that is too large would otherwise land in the
  // words of the next stage.
  if (stage >= uint32_t(kTextureStages) || state >= uint32_t(kStageStateWords) || !Device()) return;
  cached(g_render_state_cache.stage[stage][state], value,
         [&] { Device()->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(state), value); });
}

void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) {
  if (sampler >= uint32_t(kTextureStages) || state >= uint32_t(kSamplerStateWords) || !Device()) return;
  cached(g_render_state_cache.sampler[sampler][state], value,
         [&] { Device()->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(state), value); });
}

// Starts the cache from the device's real values, applies the framework's defaults, then takes the
// snapshot. The device must exist and g_adapter_info.caps must be filled.
void InitDeviceStates() {
  IDirect3DDevice9* d = Device();
  RenderStateCache& c = g_render_state_cache;
  g_viewport = full_screen(1.0e-25f);
  g_current_target = nullptr;
  Camera::Current = -1;
  // Words not read back stay at 0xFFFFFFFF, so the first request for any other value differs from
  // them and is sent.
  std::memset(c.render, 0xFF, sizeof c.render);
  for (D3DRENDERSTATETYPE s : kTrackedRenderStateList) d->GetRenderState(s, reinterpret_cast<DWORD*>(&c.render[s]));
  std::memset(c.stage, 0xFF, sizeof c.stage);
  std::memset(c.sampler, 0xFF, sizeof c.sampler);
  for (uint32_t i = 0; i < uint32_t(kTextureStages); ++i) {
    for (D3DTEXTURESTAGESTATETYPE s : kTrackedStageStateList)
      d->GetTextureStageState(i, s, reinterpret_cast<DWORD*>(&c.stage[i][s]));
    // Sampler states are numbered from 1, so word 0 of each sampler is never read back.
    for (uint32_t s = 1; s <= uint32_t(kTrackedSamplerStates); ++s)
      d->GetSamplerState(i, D3DSAMPLERSTATETYPE(s), reinterpret_cast<DWORD*>(&c.sampler[i][s]));
    c.bound[i] = nullptr;
  }
  // From here on values go through the cache, so only those that differ from what was just read
  // reach the device.
  SetRenderState(D3DRS_LIGHTING, FALSE);
  SetRenderState(D3DRS_ZENABLE, FALSE);
  SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  for (uint32_t i = 0; i < uint32_t(kTextureStages); ++i) {
    SetSamplerState(i, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    SetSamplerState(i, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    SetSamplerState(i, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetSamplerState(i, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    SetSamplerState(i, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    SetSamplerState(i, D3DSAMP_MAXANISOTROPY, g_adapter_info.caps.max_anisotropy);
    // Stage 0 multiplies the texture by the incoming colour, which at the first stage is the
    // diffuse colour. DISABLE at stage 1 ends the chain there.
    uint32_t op = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    SetStageState(i, D3DTSS_COLOROP, op);
    SetStageState(i, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStageState(i, D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetStageState(i, D3DTSS_ALPHAOP, op);
    SetStageState(i, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    SetStageState(i, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  }
  // Taken after the settings above, so it holds the framework's defaults. The two-dimensional
  // cache is flattened as stage * words + state, and SetMaterialStates uses the same formula.
  for (int s = 0; s < kTextureStages; ++s) {
    for (uint32_t t = 0; t < uint32_t(kSamplerStateWords); ++t)
      DefaultMaterialStates.sampler[s * kSamplerStateWords + t] = c.sampler[s][t];
    for (uint32_t t = 0; t < uint32_t(kStageStateWords); ++t)
      DefaultMaterialStates.stage[s * kStageStateWords + t] = c.stage[s][t];
  }
  DefaultMaterialStates.blend_mode = 0;
  DefaultMaterialStates.alpha_test = DefaultMaterialStates.linear_filter = 1;
  // The snapshot asks for depth although the states set above turn it off, so applying it switches
  // depth testing and writing on.
  DefaultMaterialStates.z_enable = DefaultMaterialStates.z_write = 1;
}

// Runs after a device reset and sends the remembered settings again.
void ResetDeviceStates() {
  IDirect3DDevice9* d = Device();
  RenderStateCache& c = g_render_state_cache;
  d->SetViewport(&g_viewport);
  if (g_current_target) g_current_target->SetRenderTarget();
  if (Camera::Current != -1) Camera::Apply();
  // Calls the device directly: the cache already holds these values, so the cached setters would
  // see no change and send nothing.
  for (D3DRENDERSTATETYPE s : kTrackedRenderStateList) d->SetRenderState(s, c.render[s]);
  for (uint32_t i = 0; i < uint32_t(kTextureStages); ++i) {
    for (D3DTEXTURESTAGESTATETYPE s : kTrackedStageStateList) d->SetTextureStageState(i, s, c.stage[i][s]);
    // Texture bindings do not survive the reset, so the record of them is emptied as well.
    c.bound[i] = nullptr;
  }
  for (uint32_t i = 0; i < uint32_t(kTextureStages); ++i)
    for (uint32_t s = 1; s <= uint32_t(kTrackedSamplerStates); ++s)
      d->SetSamplerState(i, D3DSAMPLERSTATETYPE(s), c.sampler[i][s]);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
}

void SetBlendMode(uint32_t mode) {
  // An unknown mode keeps the blending that is already set.
  if (mode > 8) return;
  SetRenderState(D3DRS_BLENDOP, kBlendModes[mode].op);
  SetRenderState(D3DRS_SRCBLEND, kBlendModes[mode].src);
  SetRenderState(D3DRS_DESTBLEND, kBlendModes[mode].dest);
}

void SetTextureFilter(bool linear) {
  // The texture manager's half-texel value changes together with the filter: 0.5 for linear, 0 for
  // point. The mip filter is not touched.
  if (g_texture_mgr) g_texture_mgr->half_texel = linear ? 0.5f : 0.0f;
  uint32_t f = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  for (uint32_t i = 0; i < uint32_t(kTextureStages); ++i) {
    SetSamplerState(i, D3DSAMP_MAGFILTER, f);
    SetSamplerState(i, D3DSAMP_MINFILTER, f);
  }
}

void SetAlphaTest(bool on) {
  // Blending is switched on in both cases; the argument decides only the test. When on, texels
  // with alpha 0 are rejected and those from 1 up pass.
  SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  SetRenderState(D3DRS_ALPHATESTENABLE, on ? TRUE : FALSE);
  if (!on) return;
  SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  SetRenderState(D3DRS_ALPHAREF, 0);
}

// The device gets a fixed range of 0 to 1, and the real start and end are only kept for FogStart
// and FogEnd. This does not enable fog by itself.
void SetFog(uint32_t color, float start, float end) {
  SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  SetRenderState(D3DRS_FOGCOLOR, color & 0x00FFFFFFu);
  SetRenderState(D3DRS_FOGSTART, fbits(0.0f));
  SetRenderState(D3DRS_FOGEND, fbits(1.0f));
  g_fog_color = color;
  g_fog_start = start;
  g_fog_end = end;
}

void SetViewport(const RECT* r) {
  // Edges become position and size: left 100 and right 300 give X 100 and Width 200. The result is
  // stored even without a device, as ClipRect and ResetDeviceStates read it.
  if (r)
    g_viewport = D3DVIEWPORT9{DWORD(r->left), DWORD(r->top), DWORD(r->right - r->left), DWORD(r->bottom - r->top),
                              0.0f, 1.0f};
  else
    g_viewport = full_screen(0.0f);
  if (Device()) Device()->SetViewport(&g_viewport);
}

void SetSoftwareVertexProcessing(uint32_t major, uint32_t minor) {
  if (!Device()) return;
  // D3DVS_VERSION adds the same tag as the stored capability word, so the two compare directly.
  // Version 3.0 is 0xFFFE0300, above a limit of 0xFFFE0200, and therefore selects software
  // processing.
  uint32_t needed = D3DVS_VERSION(major, minor);
  const DeviceCaps& c = g_adapter_info.caps;
  Device()->SetSoftwareVertexProcessing(c.hw_tnl && needed <= c.vertex_shader_version ? FALSE : TRUE);
}

// Applies a whole block through the cached setters, so only differences reach the device. The
// sampler words come after SetTextureFilter, so a filter among them has the last say, while
// half_texel still follows linear_filter.
void SetMaterialStates(const MaterialStateBlock& b) {
  SetBlendMode(b.blend_mode);
  SetTextureFilter(b.linear_filter != 0);
  SetAlphaTest(b.alpha_test != 0);
  SetRenderState(D3DRS_ZENABLE, b.z_enable);
  SetRenderState(D3DRS_ZWRITEENABLE, b.z_write);
  for (uint32_t i = 0; i < uint32_t(kTextureStages); ++i) {
    for (D3DTEXTURESTAGESTATETYPE s : kTrackedStageStateList) SetStageState(i, s, b.stage[i * kStageStateWords + s]);
    for (uint32_t s = 1; s <= uint32_t(kTrackedSamplerStates); ++s)
      SetSamplerState(i, s, b.sampler[i * kSamplerStateWords + s]);
  }
}

}  // namespace Game3D
