// Effects in the shape of D3DX's effect interface. The effect text's own
// framework (parameters, techniques, passes and their states) is read by
// this layer; its HLSL shader functions are compiled to GLSL programs of the
// device (see d3dx_effect_compile.h). A text that does not compile fails
// with the compiler's own messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx_math.h"
#include "platform/win32_types.h"

class IDirect3DDevice9;
class IDirect3DBaseTexture9;
struct EffectShaderCode;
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

// Handles are the names of parameters, techniques and annotations as the
// effect keeps them; a name string is accepted wherever a handle is.
class ID3DXEffect {
 public:
  virtual ~ID3DXEffect() = default;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
  virtual D3DXHANDLE GetTechnique(UINT index) = 0;
  virtual D3DXHANDLE GetCurrentTechnique() = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
  // Top-level parameters only: the parent handle must be null.
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
  virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) = 0;
  // An annotation of a parameter, technique or pass (a pass by "technique.pass").
  virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) = 0;
  virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
  virtual HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) = 0;
  virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
  virtual HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
  virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) = 0;
  virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value) = 0;
  virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* values, UINT count) = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value) = 0;
  virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* values, UINT count) = 0;
  virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* value) = 0;
  virtual HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* values, UINT count) = 0;
  virtual HRESULT SetString(D3DXHANDLE parameter, const char* value) = 0;
  virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* value) = 0;
  virtual HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) = 0;
  // A string parameter's or annotation's text.
  virtual HRESULT GetString(D3DXHANDLE parameter, const char** value) = 0;
  virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
  virtual HRESULT BeginPass(UINT pass) = 0;
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

// Reads the effect framework and compiles every pass's shader functions. On
// failure *errors (when asked for) holds the messages; missing data fails
// without one.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size, const void* defines, void* include,
                         DWORD flags, void* pool, ID3DXEffect** effect, ID3DXBuffer** errors);

// For the device's draw: the shaders of the pass in progress, or null.
struct EffectPassProgram {
  unsigned id;                     // unique to this compiled pass
  const EffectShaderCode* vertex;  // null: fixed-function vertex processing
  const EffectShaderCode* pixel;   // null: the fixed-function texture stages
  // Semantics by compiler location of the vertex function's inputs and
  // outputs and of the pixel function's inputs.
  const std::vector<std::string>* vertex_inputs;
  const std::vector<std::string>* vertex_outputs;
  const std::vector<std::string>* pixel_inputs;
};
const EffectPassProgram* d3dx_effect_active_pass();
// One active uniform of a pass's program, read once when the device makes
// the program: a sampler's unit, or the parameter whose value it takes.
struct EffectUniform {
  int location;
  unsigned type;
  int size;
  int sampler;        // the texture unit; -1 for a parameter
  std::string param;  // the parameter's name; empty when none
};
std::vector<EffectUniform> d3dx_effect_uniforms(unsigned program);
// Sets the active pass's parameters on the program in use (the program of
// the active pass, made by the device), through its uniforms as read above.
void d3dx_effect_set_uniforms(const std::vector<EffectUniform>& uniforms);

// The bicubic kernel of the game's stretch effect (Catmull-Rom), for checks
// on the CPU.
void d3dx_bicubic_weights(float t, float w[4]);
