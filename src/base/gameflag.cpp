#include "base/gameflag.h"

alignas(16) uint8_t gameflag[kGameflagSize];
