// The material of one mesh subset: colours, four texture stages (owned or
// borrowed, with file names), an optional state block and the parameters of
// the engine's effects; DrawSubset applies it and draws one attribute range.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"
#include "framework/Game3D.h"
#include "framework/ShaderSource.h"
#include "platform/d3dx_mesh.h"

class CShader;
class CTexture;

// The type tag by which models and meshes recognise a material; the key of
// their queries is this string's address.
extern const char kMaterialTypeTag[];

class CMaterial : public CBaseObject {
 public:
  static constexpr uint32_t kNameBytes = 260;

  CMaterial();
  ~CMaterial() override;
  // Copies every member, then makes the ambient colour diffuse x 0.3 +
  // emissive (its alpha stays the one passed).
  virtual const D3DMATERIAL9* SetMaterial(const D3DMATERIAL9* material);
  // The stage's owned texture: one reference taken, the old one dropped.
  virtual CTexture* SetTexture(uint32_t stage, CTexture* texture);
  // A borrowed texture (no reference); the owned one is dropped.
  virtual CTexture* SetTextureRef(uint32_t stage, CTexture* texture);
  virtual float SetAlpha(float alpha);
  virtual D3DCOLORVALUE SetDiffuse(float r, float g, float b, float a);
  virtual uint32_t SetDrawEdit(const float* colour, const float* uv_para, uint32_t flag);
  // At most 259 characters and the terminator; stages 0..3.
  virtual const char* SetTextureName(uint32_t stage, const char* name);
  // Into a buffer of 260 bytes; "" for a stage of 4 or more.
  virtual void GetTextureName(uint32_t stage, char* out);
  // The number of faces drawn.
  virtual uint32_t DrawSubset(ShaderParamMask mask, CShader* effect, const D3DXATTRIBUTERANGE* range);
  virtual bool SetUseStates(bool use);
  virtual uint32_t SetStageState(uint32_t stage, uint32_t type, uint32_t value);
  virtual uint32_t SetSamplerState(uint32_t stage, uint32_t type, uint32_t value);
  virtual uint32_t SetBlendMode(uint32_t mode);
  virtual bool SetTextureFilter(bool linear);
  virtual bool SetAlphaTest(bool on);
  virtual bool SetZEnable(bool on);
  virtual bool SetZWrite(bool on);

  const D3DMATERIAL9& Material() const { return material_; }
  const MaterialStateBlock& States() const { return states_; }
  CTexture* Owned(uint32_t stage) const { return stage < 4 ? owned_[stage] : nullptr; }
  CTexture* Borrowed(uint32_t stage) const { return stage < 4 ? borrowed_[stage] : nullptr; }

 private:
  void drop_owned(uint32_t stage);
  void bind_stages();

  bool use_states_ = false;
  MaterialStateBlock states_;
  D3DMATERIAL9 material_;
  CTexture* owned_[4] = {};
  CTexture* borrowed_[4] = {};
  char names_[4][kNameBytes] = {};
  uint32_t draw_edit_ = 0;
  float uv_para_[4] = {0, 0, 1, 1};
};
