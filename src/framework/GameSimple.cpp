#include "framework/GameSimple.h"

namespace GameSimple {
bool Initialize() { return true; }
void Release() {}
// No buffer and no effect exist in the least form.
void ReleaseBuffer() {}
void RestoreBuffer() {}
void OnLostEffect() {}
void OnResetEffect() {}
}  // namespace GameSimple
