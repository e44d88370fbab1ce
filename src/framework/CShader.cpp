/*
 * Holds one D3DX effect and forwards calls to it, doing nothing while there is none. Create
 * generates the source text and CreateFromFile loads it; both end in Compile, which fills the
 * effect. For drawing, Begin gives the pass count, each pass runs between BeginPass and EndPass,
 * and End closes the sequence. Parameters changed inside a pass need CommitChanges before the next
 * draw call.
 */
#include "framework/CShader.h"

#include <cstring>

#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"

CShader* CShader::OverrideEffect = nullptr;

CShader::~CShader() {
  if (effect) effect->Release();
  effect = nullptr;
}

// D3DX needs this call before the device is reset and OnResetDevice after it, so that the effect
// can drop and rebuild its device resources.
void CShader::OnLostDevice() {
  if (effect) effect->OnLostDevice();
}

void CShader::OnResetDevice() {
  if (effect) effect->OnResetDevice();
}

bool CShader::Create(uint32_t flags, uint32_t weights, uint32_t bones, ShaderParamMask* mask) {
  ShaderParamMask declared = 0;
  auto* text = static_cast<char*>(MemAllocZero(kShaderSourceBytes));
  char none[1];
  // Without memory for the text the builder still runs, with a capacity of 0, and mask is filled
  // from declared whether or not compiling succeeds.
  const size_t length = text ? BuildShaderSource(flags, weights, bones, text, kShaderSourceBytes, &declared)
                             : BuildShaderSource(flags, weights, bones, none, 0, &declared);
  if (mask) *mask = declared;
  const bool ok = length > 0 && Compile(text, uint32_t(length + 1));
  MemFree(text);
  return ok;
}

bool CShader::CreateFromFile(const char* name) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!name || !GameFile::Load(name, &data, &size)) {
    GameLog::PrintRed("エフェクトファイルの読み込みに失敗しました [ %s ]", name ? name : "");
    GameLog::NewLine();
    return false;
  }
  const bool ok = Compile(data, size);
  MemFree(data);
  return ok;
}

// The old effect is released first, so a failed compile leaves none at all. Parameter handles
// taken from the old effect must be fetched again.
bool CShader::Compile(const void* data, uint32_t size) {
  if (effect) effect->Release();
  effect = nullptr;
  ID3DXBuffer* errors = nullptr;
  if (D3DXCreateEffect(Game3D::Device(), data, size, nullptr, nullptr, 0, nullptr, &effect, &errors) >= 0 && effect) {
    if (errors) errors->Release();
    return true;
  }
  effect = nullptr;
  GameLog::PrintRed("エフェクトの読み込みに失敗しました。");
  GameLog::NewLine();
  if (errors) {
    const DWORD n = errors->GetBufferSize();
    // The extra zeroed byte ends the message for %s.
    auto* copy = static_cast<char*>(MemAllocZero(size_t(n) + 1));
    if (copy) {
      std::memcpy(copy, errors->GetBufferPointer(), n);
      GameLog::PrintRed("  -> Shader Compile Error [ %s ]", copy);
      GameLog::NewLine();
      MemFree(copy);
    }
    errors->Release();
  }
  return false;
}

// passes is written only on success, so the caller should set it beforehand.
bool CShader::Begin(uint32_t* passes, uint32_t flags) {
  UINT n = 0;
  const bool ok = effect && effect->Begin(&n, flags) >= 0;
  if (ok && passes) *passes = n;
  return ok;
}

void CShader::End() {
  if (effect) effect->End();
}

void CShader::BeginPass(uint32_t pass) {
  if (effect) effect->BeginPass(pass);
}

void CShader::EndPass() {
  if (effect) effect->EndPass();
}

void CShader::CommitChanges() {
  if (effect) effect->CommitChanges();
}

// Gives null both without an effect and for a name the effect does not have.
D3DXHANDLE CShader::GetParameterByName(const char* name) {
  return effect ? effect->GetParameterByName(nullptr, name) : nullptr;
}

D3DXHANDLE CShader::GetParameterBySemantic(const char* semantic) {
  return effect ? effect->GetParameterBySemantic(nullptr, semantic) : nullptr;
}

// This and the setters below do nothing without an effect, and the handle must come from the
// effect now held.
void CShader::SetBool(D3DXHANDLE p, BOOL v) {
  if (effect) effect->SetBool(p, v);
}
void CShader::SetBoolArray(D3DXHANDLE p, const BOOL* v, uint32_t n) {
  if (effect) effect->SetBoolArray(p, v, n);
}
void CShader::SetFloat(D3DXHANDLE p, float v) {
  if (effect) effect->SetFloat(p, v);
}
void CShader::SetFloatArray(D3DXHANDLE p, const float* v, uint32_t n) {
  if (effect) effect->SetFloatArray(p, v, n);
}
void CShader::SetInt(D3DXHANDLE p, int32_t v) {
  if (effect) effect->SetInt(p, v);
}
void CShader::SetIntArray(D3DXHANDLE p, const int32_t* v, uint32_t n) {
  if (effect) effect->SetIntArray(p, v, n);
}
void CShader::SetMatrix(D3DXHANDLE p, const D3DXMATRIX* m) {
  if (effect) effect->SetMatrix(p, m);
}
// n counts whole matrices, not floats.
void CShader::SetMatrixArray(D3DXHANDLE p, const D3DXMATRIX* m, uint32_t n) {
  if (effect) effect->SetMatrixArray(p, m, n);
}
void CShader::SetMatrixTranspose(D3DXHANDLE p, const D3DXMATRIX* m) {
  if (effect) effect->SetMatrixTranspose(p, m);
}
void CShader::SetMatrixTransposeArray(D3DXHANDLE p, const D3DXMATRIX* m, uint32_t n) {
  if (effect) effect->SetMatrixTransposeArray(p, m, n);
}
void CShader::SetString(D3DXHANDLE p, const char* s) {
  if (effect) effect->SetString(p, s);
}
void CShader::SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) {
  if (effect) effect->SetVector(p, v);
}
void CShader::SetVectorArray(D3DXHANDLE p, const D3DXVECTOR4* v, uint32_t n) {
  if (effect) effect->SetVectorArray(p, v, n);
}

// A null CTexture leaves the parameter as it was, while one without a Direct3D texture sets it to
// null.
void CShader::SetTexture(D3DXHANDLE p, CTexture* texture) {
  if (!effect || !texture) return;
  IDirect3DTexture9* t = texture->GetTexture();
  effect->SetTexture(p, t);
  // Gives back the reference taken through GetTexture, once the effect has the texture.
  if (t) t->Release();
}
