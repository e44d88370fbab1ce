#include "framework/VexaShaderFx.h"

#include "framework/CCriticalSection.h"
#include "framework/Managers.h"

namespace VexaShaderFx {

void OnLostDevice() { ScopedLock lock(&EffectLock); }
void OnResetDevice() { ScopedLock lock(&EffectLock); }

}  // namespace VexaShaderFx
