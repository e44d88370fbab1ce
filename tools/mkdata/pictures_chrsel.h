// Pictures of the select mode: the background, the lower window, the main
// menu strip, the hover frame and the face frame.
#pragma once

struct _cairo;

namespace qmtool {

// Ten items of 142 x 24 at rows 25 apart: plain at x 0, lit at x 157.
inline constexpr int kChrselComW = 299, kChrselComH = 250;
inline constexpr int kChrselWinW = 1280, kChrselWinH = 169;
// The hover frame: a 142 x 24 frame at (0, 0) and a 48 x 48 one at (0, 32).
inline constexpr int kChrselSelW = 160, kChrselSelH = 80;

void draw_chrsel_bg(_cairo* cr);
void draw_chrsel_win(_cairo* cr);
void draw_chrsel_com(_cairo* cr);
void draw_chrsel_sel(_cairo* cr);
void draw_chrsel_face_bg(_cairo* cr);

}  // namespace qmtool
