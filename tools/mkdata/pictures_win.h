// Pictures of the win result window: its background, the yaku names, the
// value sheet (digits, labels and limit class names), the point panel and
// its digits.
#pragma once

struct _cairo;

namespace qmtool {

void draw_ma_yaku_win(_cairo* cr);     // 400x360: the window
void draw_ma_yaku_name(_cairo* cr);    // 480x456: yaku names, 140x24 cells three to a row
void draw_ma_yaku_ten(_cairo* cr);     // 240x600: digits, labels, limit class names by row
void draw_ma_yaku_pt_bg(_cairo* cr);   // 202x120: the point panel and its two labels
void draw_ma_yaku_pt_kaz(_cairo* cr);  // 20x240: the panel's digits, a 24 high cell each

}  // namespace qmtool
