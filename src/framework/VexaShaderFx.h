// The effect list's part in a device reset. Effects join the list when the
// effect classes exist; until then the walks meet an empty list.
#pragma once

namespace VexaShaderFx {
void OnLostDevice();
void OnResetDevice();
}  // namespace VexaShaderFx
