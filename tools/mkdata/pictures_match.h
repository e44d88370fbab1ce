// Pictures of the match table: backgrounds, the two-seat table information
// and panels, markers, name plates, the centre picture.
#pragma once
#include <string>

struct _cairo;

namespace qmtool {

// Reads the characters' names the name plates show (data/chr/chr_names.tsv).
bool match_pictures_load(const std::string& data_dir, std::string& err);

inline constexpr int kNamePlates = 65;  // character ids with a plate

void draw_ma_bg_sita(_cairo* cr);      // 1280x720: the two-seat table
void draw_ma_bg_ue_a(_cairo* cr);      // 1280x560: the table's front over the opponent's stand picture
void draw_ma_bg_ue_b(_cairo* cr);      // 1280x160: the own seat's edge of the table
void draw_ma_bg_v4_naka(_cairo* cr);   // 1000x720: the acting-seat strip, a 250 wide cell per seat
void draw_ma_bg_v4_ue(_cairo* cr);     // 1280x720: the four-seat table, open at the right
void draw_ma_ba_bg(_cairo* cr);        // 256x64: the round wind
void draw_ma_nokori_bg_vs(_cairo* cr); // 56x56
void draw_ma_vs_bg(_cairo* cr);        // 256x120: a two-seat panel
void draw_ma_chr_name(_cairo* cr);     // 104x(24 x plates): four-seat name plates
void draw_chrsel_v4_name(_cairo* cr);  // 160x(20 x plates): the four-player select's name plates
void draw_ma_chr_name_vs(_cairo* cr);  // 122x(16 x plates): member name plates
void draw_ma_riti_yazi(_cairo* cr);    // 32x16: the hand marks of both layouts
void draw_ma_push(_cairo* cr);         // 56x56: the action markers of both layouts
void draw_ma_lv_kaz(_cairo* cr);       // 44x200: SP digits and CLV digits
void draw_ma_stat_name(_cairo* cr);    // 32x36: the SP and CLV labels
void draw_ma_gage(_cairo* cr);         // 124x352: frame, fill and the CLV marks by CLV maximum
void draw_ma_mahi(_cairo* cr);         // 56x240: paralysis icon and digits
void draw_ma_sub_icon(_cairo* cr);     // 56x240: status icons and digits
void draw_ma_auto_tumo(_cairo* cr);    // 120x82: the auto-discard switch in four states
void draw_ma_kinsi(_cairo* cr);        // 128x200: ban plates and their digits
void draw_ma_rwaku(_cairo* cr);        // 366x102: the round frame
void draw_ma_rname(_cairo* cr);        // 960x1008: round names, 320x72 cells in columns of 14

}  // namespace qmtool
