// Sound slots. The least form: no sound device is started yet, so the
// start reports failure and the game runs silent, as on a machine without
// sound.
#pragma once

namespace GameSound {
bool Initialize();
void Release();
bool Started();
}  // namespace GameSound
