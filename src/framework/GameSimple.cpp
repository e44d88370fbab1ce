#include "framework/GameSimple.h"

namespace GameSimple {
bool Initialize() { return true; }
void Release() {}
}  // namespace GameSimple
