// 2D quads. The least form: the start and the release of its vertex buffer,
// and its part in a device reset (the buffer and the effect).
#pragma once

namespace GameSimple {
bool Initialize();
void Release();
// Device reset: the buffer is released before and made again after it; the
// effect is told of both.
void ReleaseBuffer();
void RestoreBuffer();
void OnLostEffect();
void OnResetEffect();
}  // namespace GameSimple
