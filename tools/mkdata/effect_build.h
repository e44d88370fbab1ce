// The bicubic stretch effect "DID_BIC_FX": the effect text the game loads
// for its final screen copy.
#pragma once
#include <cstdint>
#include <vector>

namespace qmtool {

// The entry's bytes: the effect source text, without a terminator.
std::vector<uint8_t> build_bicubic_fx();

}  // namespace qmtool
