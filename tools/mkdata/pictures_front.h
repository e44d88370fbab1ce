// Pictures of the logo and the title menu.
#pragma once

struct _cairo;

namespace qmtool {

inline constexpr int kLogoW = 1280, kLogoH = 720;
// Three buttons of 300 x 60, 64 apart: plain in the left column, lit in the right.
inline constexpr int kTitleSelW = 600, kTitleSelH = 192;

void draw_logo(_cairo* cr);
void draw_title_sel(_cairo* cr);

}  // namespace qmtool
