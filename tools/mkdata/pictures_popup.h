// Pictures of the number popups: their digits in four colours and the icons.
#pragma once

struct _cairo;

namespace qmtool {

void draw_ma_pop_kaz(_cairo* cr);       // 128x320: digit d of colour row r in the 28x30 cell at (32 r, 32 d)
void draw_ma_pop_icon(_cairo* cr);      // 52x52: a red burst
void draw_ma_pop_icon_b(_cairo* cr);    // 52x52: a blue burst
void draw_ma_pop_icon_hit(_cairo* cr);  // 52x52: a violet burst
void draw_ma_pop_mark(_cairo* cr);      // 52x52: the "no effect" stamp
void draw_ma_pop_mark_hit(_cairo* cr);  // 52x52: the "blocked" stamp

}  // namespace qmtool
