// Pictures of the match board.
#pragma once

#include "presentation/pai_sheet.h"

struct _cairo;

namespace qmtool {

// The tile sheet of every size the board draws (layout in pai_sheet.h).
void draw_tile_sheet_full(_cairo* cr);

}  // namespace qmtool
