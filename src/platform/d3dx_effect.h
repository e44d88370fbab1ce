// The one effect the framework loads, in the shape of D3DX's effect
// interface. An effect text is recognised by its interface: the technique
// "TShader" with a pass and the float4 parameters "vSize" and "d2u" make the
// bicubic stretch, which runs as a GLSL program of this layer. Any other
// text fails to compile with an error text, as the effect compiler would.
#pragma once
#include <cstdint>
#include <string>

#include "platform/d3dx_math.h"
#include "platform/win32_types.h"

class IDirect3DDevice9;
using D3DXHANDLE = const char*;

class ID3DXBuffer {
 public:
  explicit ID3DXBuffer(std::string text) : text_(std::move(text)) {}
  virtual ~ID3DXBuffer() = default;
  virtual void* GetBufferPointer() { return text_.data(); }
  virtual DWORD GetBufferSize() { return DWORD(text_.size() + 1); }
  virtual uint32_t Release();

 private:
  std::string text_;
};

class ID3DXEffect {
 public:
  virtual ~ID3DXEffect() = default;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
  virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value) = 0;
  virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* value) = 0;
  virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
  virtual HRESULT BeginPass(UINT pass) = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

// Compiles the effect text. On failure *errors (when asked for) holds the
// error text; missing data fails without one.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size, const void* defines, void* include,
                         DWORD flags, void* pool, ID3DXEffect** effect, ID3DXBuffer** errors);

// For the device's draw: the GL program of the pass in progress (0 when
// none), already current with its parameters set; the caller sets the
// uniform "u_target" (render-target size) and binds stage 0 to unit 0.
unsigned d3dx_effect_pass_program();

// The bicubic kernel the program applies (Catmull-Rom), for checks on the CPU.
void d3dx_bicubic_weights(float t, float w[4]);
