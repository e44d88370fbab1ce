// 2D quads. The least form: the start and the release of its vertex buffer.
#pragma once

namespace GameSimple {
bool Initialize();
void Release();
}  // namespace GameSimple
