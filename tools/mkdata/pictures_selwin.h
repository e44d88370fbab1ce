// Pictures of the match screen's windows: the selection window, its
// cursor bar, the explanation and prompt frame, the pick mark and the meld
// choice cursor.
#pragma once

struct _cairo;

namespace qmtool {

void draw_ma_selwin_bg(_cairo* cr);   // 368x352: the panel
void draw_ma_selwin_bar(_cairo* cr);  // 384x64: row bar at (0, 0) 240x20, tile frame at (336, 0) 36x54
void draw_ma_talk_info(_cairo* cr);   // 404x200: the explanation and prompt frame
void draw_ma_mark_pai(_cairo* cr);    // 40x40: a picked tile
void draw_ma_naki_sel(_cairo* cr);    // 160x126: the meld choice cursor

}  // namespace qmtool
