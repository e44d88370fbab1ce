// The engine's wrapper of one effect: loaded from a file, compiled from
// memory or generated from flag groups (ShaderSource.h), and the forwarding
// of the drawing calls and parameter setters to it. Every forwarding call
// does nothing (false, 0) while no effect is held.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"
#include "framework/ShaderSource.h"
#include "platform/d3dx_effect.h"

class CTexture;

class CShader : public CBaseObject {
 public:
  CShader() = default;
  ~CShader() override;
  virtual void OnLostDevice();
  virtual void OnResetDevice();
  // Builds and compiles the generated effect; the mask is always written.
  virtual bool Create(uint32_t flags, uint32_t weights, uint32_t bones, ShaderParamMask* mask);
  virtual bool CreateFromFile(const char* name);
  // Effect text (or a compiled effect) of `size` bytes.
  virtual bool Compile(const void* data, uint32_t size);
  virtual bool Begin(uint32_t* passes, uint32_t flags);
  virtual void End();
  virtual void BeginPass(uint32_t pass);
  virtual void EndPass();
  virtual void CommitChanges();
  virtual D3DXHANDLE GetParameterByName(const char* name);
  virtual D3DXHANDLE GetParameterBySemantic(const char* semantic);
  virtual void SetBool(D3DXHANDLE parameter, BOOL value);
  virtual void SetBoolArray(D3DXHANDLE parameter, const BOOL* values, uint32_t count);
  virtual void SetFloat(D3DXHANDLE parameter, float value);
  virtual void SetFloatArray(D3DXHANDLE parameter, const float* values, uint32_t count);
  virtual void SetInt(D3DXHANDLE parameter, int32_t value);
  virtual void SetIntArray(D3DXHANDLE parameter, const int32_t* values, uint32_t count);
  virtual void SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value);
  virtual void SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* values, uint32_t count);
  virtual void SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* value);
  virtual void SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* values, uint32_t count);
  virtual void SetString(D3DXHANDLE parameter, const char* value);
  // Null sets no texture.
  virtual void SetTexture(D3DXHANDLE parameter, CTexture* texture);
  virtual void SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value);
  virtual void SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* values, uint32_t count);

  // When set, mesh and material draws send their effect calls here in place
  // of their own effect.
  static CShader* OverrideEffect;

  ID3DXEffect* effect = nullptr;
};
