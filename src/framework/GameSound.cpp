#include "framework/GameSound.h"

namespace GameSound {
bool Initialize() { return false; }
void Release() {}
bool Started() { return false; }
}  // namespace GameSound
