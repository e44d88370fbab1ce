// Pictures of the match board.
#pragma once

#include "presentation/pai_sheet.h"

struct _cairo;

namespace qmtool {

// The tile sheet of every size the board draws (layout in pai_sheet.h).
void draw_tile_sheet_full(_cairo* cr);

}  // namespace qmtool

namespace qmtool {

// The table information and the status panels of the match screen.
void draw_ma_ba_p4(_cairo* cr);       // 224x512: round wind with dealer, 8 rows
void draw_ma_bow(_cairo* cr);         // 88x32: digits, times sign, stick icons
void draw_ma_nokori_bg(_cairo* cr);   // 56x56
void draw_ma_nokori_name(_cairo* cr); // 48x48
void draw_ma_nokori_kaz(_cairo* cr);  // 10x160: digits down
void draw_ma_oyako(_cairo* cr);       // 40x24: dealer, not dealer
void draw_ma_muki(_cairo* cr);        // 80x24: the four winds
void draw_ma_riti(_cairo* cr);        // 64x64: the stick at the top, the riichi mark at (40, 40)
void draw_ma_ten(_cairo* cr);         // 48x288: digits and minus in two colours, unit cells
void draw_ma_v4_bg(_cairo* cr);       // 220x160
void draw_ma_v4_bg_ue(_cairo* cr);    // 220x760: a frame per screen position

}  // namespace qmtool
