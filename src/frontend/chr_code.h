// The character code that names a character's pictures (CID_CHR_..._code).
#pragma once
#include <cstdint>

#include "chr_tbl.h"

// The code of character c; empty for an id outside the table.
inline const char* chr_code_of(int32_t c) { return c >= 0 && c < CHR_CODE_NUM ? chr_code_tbl[c] : ""; }
