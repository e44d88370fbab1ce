/*
 * Keeps the live effects on one list so that a lost or reset device can be passed on to each of
 * them. Create allocates an effect, Adopt builds and lists it, and Release takes it off the list
 * together with its last reference. EffectLock is held around each use of the list.
 */
#include "framework/VexaShaderFx.h"

#include <new>

#include "framework/CCriticalSection.h"
#include "framework/CPrimitive2D.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"
#include "platform/d3dx_effect.h"

CPrimitive2D* g_fade_primitive = nullptr;

namespace VexaShaderFx {

CShader* Create(uint32_t flags, uint32_t weights, uint32_t bones, void* mask) {
  GameLog::PrintBlue("VexaShaderFx::Create");
  auto* s = new (std::nothrow) CShader;
  if (!s) {
    GameLog::Print(" : ");
    GameLog::PrintRed("エフェクトの作成に失敗しました。");
    GameLog::NewLine();
    return nullptr;
  }
  return Adopt(s, flags, weights, bones, mask);
}

CShader* Adopt(CShader* s, uint32_t flags, uint32_t weights, uint32_t bones, void* mask) {
  // The effect is listed only once it is built, so a failed one just gives up its reference, and
  // creation runs before the lock is taken.
  if (!s->Create(flags, weights, bones, static_cast<ShaderParamMask*>(mask))) {
    s->Release();
    return nullptr;
  }
  GameLog::Print(" : ");
  GameLog::Print("[ 0x%08X ] : ", unsigned(reinterpret_cast<uintptr_t>(s)));
  GameLog::PrintGreen("Complete");
  GameLog::NewLine();
  ScopedLock lock(&EffectLock);
  EffectList.Add(s);
  return s;
}

void Release(CShader* s) {
  ScopedLock lock(&EffectLock);
  if (!s) return;
  // The last reference is about to go, so the effect leaves the list first; otherwise the device
  // walks would reach a freed object.
  if (s->RefCount() == 1) {
    EffectList.Remove(s);
    GameLog::PrintRed("VexaShaderFx::Release");
    GameLog::Print(" : [ 0x%08X ] [Reference %u]", unsigned(reinterpret_cast<uintptr_t>(s)), 1u);
    GameLog::NewLine();
  }
  s->Release();
}

void OnLostDevice() {
  ScopedLock lock(&EffectLock);
  for (CBaseObject* o = EffectList.Head(); o; o = o->Next()) static_cast<CShader*>(o)->OnLostDevice();
}

void OnResetDevice() {
  ScopedLock lock(&EffectLock);
  for (CBaseObject* o = EffectList.Head(); o; o = o->Next()) static_cast<CShader*>(o)->OnResetDevice();
}

}  // namespace VexaShaderFx

void FillRect2D(const float r[4], float z, uint32_t colour) {
  if (!g_fade_primitive) return;
  const float x = r[0], y = r[1], w = r[2], h = r[3];
  // Both triangles share the diagonal from the first corner to the opposite one, so those two
  // corners appear twice.
  const float corners[6][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x + w, y + h}, {x, y + h}, {x, y}};
  SimpleVertex v[6] = {};
  for (int i = 0; i < 6; ++i) {
    v[i].x = corners[i][0];
    v[i].y = corners[i][1];
    v[i].z = z;
    v[i].rhw = 1.0f;
    v[i].colour = colour;
  }
  g_fade_primitive->Push(v, 2);
}
