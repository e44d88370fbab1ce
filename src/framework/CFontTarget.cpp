// The font's drawing target: a texture's level 0, or the back buffer.
#include "framework/CFont.h"

// The texture and back-buffer locks come with the device layer; until then
// a font has no target it can lock.
bool CFont::LockTarget(uint8_t**, int32_t*, DWORD*, uint32_t*, uint32_t*) { return false; }
bool CFont::UnlockTarget() { return false; }
DWORD CFont::TargetFormat() { return 0; }
