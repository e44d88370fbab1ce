// The framework's table of reference-counted frame hierarchies.
#pragma once
#include <cstdint>

namespace ModelTable {
extern uint32_t ConfiguredCount;
bool Initialize();
void Release();
}  // namespace ModelTable
