/*
 * Keeps the drawing settings of one mesh subset and turns them into device and effect calls. The
 * setters store into members without calling the device, so a change shows at the next DrawSubset.
 * That call applies the state block first if enabled, then textures, then the blend factors and
 * effect constants chosen by its mask, and draws last. A stage's texture is either counted in
 * owned_ or just pointed to by borrowed_, so a lender must keep its texture alive until it is
 * replaced.
 */
#include "engine3d/CMaterial.h"

#include <cstring>

#include "framework/CCriticalSection.h"
#include "framework/CShader.h"
#include "framework/CTexture.h"

const char kMaterialTypeTag[] = "LibModel::CMaterial";

namespace {

const char* const kStageParams[4] = {"TextureStage0", "TextureStage1", "TextureStage2", "TextureStage3"};

}  // namespace

CMaterial::CMaterial() : states_(DefaultMaterialStates), material_{} {
  material_.Diffuse = {1, 1, 1, 1};
  // This is the white diffuse times the 0.3 of SetMaterial, with no emissive part.
  material_.Ambient = {0.3f, 0.3f, 0.3f, 0};
}

CMaterial::~CMaterial() {
  for (uint32_t i = 0; i < 4; ++i) {
    drop_owned(i);
    borrowed_[i] = nullptr;
  }
}

void CMaterial::drop_owned(uint32_t stage) {
  if (!owned_[stage]) return;
  // The release runs under TextureLock, and clearing the pointer makes a second drop of the same
  // stage do nothing.
  ScopedLock lock(&TextureLock);
  owned_[stage]->Release();
  owned_[stage] = nullptr;
}

const D3DMATERIAL9* CMaterial::SetMaterial(const D3DMATERIAL9* m) {
  if (!m) return &material_;
  material_ = *m;
  // Diffuse 0.5 with emissive 0.1 gives 0.5 x 0.3 + 0.1 = 0.25. The sum is not clamped, and
  // SetAlpha, SetDiffuse and SetDrawEdit leave the ambient as computed here.
  material_.Ambient.r = m->Diffuse.r * 0.3f + m->Emissive.r;
  material_.Ambient.g = m->Diffuse.g * 0.3f + m->Emissive.g;
  material_.Ambient.b = m->Diffuse.b * 0.3f + m->Emissive.b;
  return &material_;
}

CTexture* CMaterial::SetTexture(uint32_t stage, CTexture* texture) {
  if (stage >= 4) return texture;
  if (texture) texture->AddRef();  // first, so setting the held texture keeps it
  drop_owned(stage);
  owned_[stage] = texture;
  return texture;
}

CTexture* CMaterial::SetTextureRef(uint32_t stage, CTexture* texture) {
  if (stage >= 4) return texture;
  drop_owned(stage);
  borrowed_[stage] = texture;
  return texture;
}

float CMaterial::SetAlpha(float alpha) { return material_.Diffuse.a = alpha; }

D3DCOLORVALUE CMaterial::SetDiffuse(float r, float g, float b, float a) { return material_.Diffuse = {r, g, b, a}; }

uint32_t CMaterial::SetDrawEdit(const float* colour, const float* uv_para, uint32_t flag) {
  if (colour) material_.Diffuse = {colour[0], colour[1], colour[2], colour[3]};
  if (uv_para) std::memcpy(uv_para_, uv_para, sizeof uv_para_);
  return draw_edit_ = flag;
}

const char* CMaterial::SetTextureName(uint32_t stage, const char* name) {
  if (stage >= 4) return "";
  // A 300-character name gives n = 259, which leaves the last byte for the terminator; null gives
  // n = 0 and an empty name.
  const size_t n = name ? strnlen(name, kNameBytes - 1) : 0;
  std::memcpy(names_[stage], name ? name : "", n);
  names_[stage][n] = '\0';
  return names_[stage];
}

void CMaterial::GetTextureName(uint32_t stage, char* out) {
  if (!out) return;
  if (stage >= 4) {
    out[0] = '\0';
    return;
  }
  // The whole 260 bytes are copied however short the name is, so the buffer must have the full
  // size.
  std::memcpy(out, names_[stage], kNameBytes);
}

bool CMaterial::SetUseStates(bool use) { return use_states_ = use; }

uint32_t CMaterial::SetStageState(uint32_t stage, uint32_t type, uint32_t value) {
  // The stages lie back to back in one flat array, so without the check on type a large one would
  // land in the next stage's words.
  if (stage < 4 && type < uint32_t(kStageStateWords)) states_.stage[stage * kStageStateWords + type] = value;
  return value;
}

uint32_t CMaterial::SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage < 4 && type < uint32_t(kSamplerStateWords)) states_.sampler[stage * kSamplerStateWords + type] = value;
  return value;
}

uint32_t CMaterial::SetBlendMode(uint32_t mode) { return states_.blend_mode = mode; }
bool CMaterial::SetTextureFilter(bool linear) { return (states_.linear_filter = linear) != 0; }
bool CMaterial::SetAlphaTest(bool on) { return (states_.alpha_test = on) != 0; }
bool CMaterial::SetZEnable(bool on) { return (states_.z_enable = on) != 0; }
bool CMaterial::SetZWrite(bool on) { return (states_.z_write = on) != 0; }

// Each stage gets its borrowed texture, else its owned one; the device is
// called only when the stage's texture changes, and an empty stage is
// cleared every time.
void CMaterial::bind_stages() {
  IDirect3DDevice9* d = Game3D::Device();
  for (uint32_t i = 0; i < 4; ++i) {
    CTexture* t = borrowed_[i] ? borrowed_[i] : owned_[i];
    if (!t) {
      d->SetTexture(i, nullptr);
    } else if (t != g_render_state_cache.bound[i]) {
      IDirect3DTexture9* dt = t->GetTexture();
      d->SetTexture(i, dt);
      // GetTexture returned a counted pointer and the device holds its own reference once bound,
      // so this one is given back.
      if (dt) dt->Release();
    }
    g_render_state_cache.bound[i] = t;
  }
}

uint32_t CMaterial::DrawSubset(ShaderParamMask mask, CShader* effect, const D3DXATTRIBUTERANGE* range) {
  IDirect3DDevice9* d = Game3D::Device();
  if (!range || range->FaceCount == 0 || !d) return 0;
  // Both may be null: the effect parameters are then skipped and the draw still takes place.
  CShader* fx = CShader::OverrideEffect ? CShader::OverrideEffect : effect;
  if (use_states_) Game3D::SetMaterialStates(states_);
  if (!(mask & ShaderParam::kTextureStages)) {
    bind_stages();
  } else if (fx) {
    for (uint32_t i = 0; i < 4; ++i) fx->SetTexture(kStageParams[i], owned_[i]);
  }
  if (mask & ShaderParam::kDrawEdit) {
    Game3D::SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    Game3D::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // Bit 0x10 selects additive blending and is masked off before the effect sees the flag: 0x13
    // gives D3DBLEND_ONE here and DrawEditFlag 3.
    Game3D::SetRenderState(D3DRS_DESTBLEND, draw_edit_ & 0x10 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    if (fx) {
      const D3DXVECTOR4 uv{uv_para_[0], uv_para_[1], uv_para_[2], uv_para_[3]};
      fx->SetVector("UvPara", &uv);
      fx->SetInt("DrawEditFlag", int32_t(draw_edit_ & ~0x10u));
    }
  }
  if ((mask & ShaderParam::kMaterial) && fx) {
    const D3DCOLORVALUE& c = material_.Diffuse;
    const D3DCOLORVALUE& a = material_.Ambient;
    const D3DXVECTOR4 diffuse{c.r, c.g, c.b, c.a}, ambient{a.r, a.g, a.b, 1.0f};
    fx->SetVector("MaterialDiffuse", &diffuse);
    fx->SetVector("MaterialAmbient", &ambient);
  }
  // Must follow the parameter writes above and precede the draw, or the draw could use the old
  // values.
  if (fx) fx->CommitChanges();
  // The attribute range counts faces while the device wants a start index, so FaceStart 10 becomes
  // index 30.
  d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range->VertexStart, range->VertexCount, range->FaceStart * 3,
                          range->FaceCount);
  return range->FaceCount;
}
