/*
 * Draws the sheets of the win result window onto a context the caller supplies, with texts and
 * colours fixed here. Labels go through outlined and digits through digit_cells; both set the
 * current point and hand over to edged_path, which letters them with a dark rim. The drawing
 * functions share no state, so they may run in any order.
 */
#include "mkdata/pictures_win.h"

#include <cairo.h>

#include <cmath>

#include "mkdata/pictures.h"

namespace qmtool {

namespace {

// Names by yaku id as the window shows them.
const char* const kYakuNames[55] = {
    "無し", "ノーテン", "テンパイ", "フリテン", "チョンボ", "立直", "ダブル立直", "一発", "門前清自摸和",
    "海底摸月", "河底撈魚", "嶺上開花", "役牌", "平和", "断么九", "一盃口", "対々和", "三色同順",
    "一気通貫", "七対子", "混全帯么九", "混一色", "三暗刻", "三連刻", "小三元", "純全帯么九", "二盃口",
    "混老頭", "三色同刻", "三槓子", "清一色", "槍槓", "流し満貫", "人和", "一色三順", "十三不塔",
    "ドラ", "国士無双", "国士無双十三面待ち", "八連荘", "四暗刻", "四暗刻単騎", "四連刻", "大三元",
    "大車輪", "小四喜", "大四喜", "四槓子", "字一色", "清老頭", "緑一色", "九蓮宝燈", "純正九蓮宝燈",
    "天和", "地和"};

// Limit class names by rank 1..20.
const char* const kRankNames[20] = {"満貫",     "跳満",     "倍満",     "三倍満",   "役満",
                                    "ダブル役満", "トリプル役満", "四倍役満", "五倍役満", "六倍役満",
                                    "七倍役満", "八倍役満", "数え役満", "数え役満", "数え役満",
                                    "数え役満", "数え役満", "数え役満", "数え役満", "数え役満"};

void rgba(cairo_t* cr, double r, double g, double b, double a = 1) { cairo_set_source_rgba(cr, r, g, b, a); }

// The text's path from the current point, filled in (r, g, b) over a dark edge.
void edged_path(cairo_t* cr, const char* utf8, double r, double g, double b) {
  // Font and current point must already be set. The text goes down as a path because it is used
  // twice, by the stroke and by the fill.
  cairo_text_path(cr, utf8);
  rgba(cr, 0.05, 0.03, 0.02, 0.9);
  // Half of the 3 units falls inside the glyph, where the fill that follows covers it, leaving 1.5
  // units of edge. Stroking last would thin the letters.
  cairo_set_line_width(cr, 3);
  cairo_stroke_preserve(cr);
  rgba(cr, r, g, b);
  cairo_fill(cr);
}

// Text with a dark outline so that it reads on the cloth as on the window.
void outlined(cairo_t* cr, const char* utf8, double x, double cy, double size, double w, double r, double g,
              double b) {
  cairo_save(cr);
  // cairo_save does not keep the path, so leftovers are dropped by hand.
  cairo_new_path(cr);
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_fit_size(cr, utf8, size, w);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Centred by the font's height, not the glyphs' ink, so names of equal size share a baseline:
  // ascent 16 and descent 4 put it 6 below cy.
  cairo_move_to(cr, x, cy + (fe.ascent - fe.descent) / 2);
  edged_path(cr, utf8, r, g, b);
  cairo_restore(cr);
}

void digit_cells(cairo_t* cr, double x0, double y0, double dx, double dy, double w, double h, double size) {
  for (int d = 0; d < 10; ++d) {
    const char s[2] = {char('0' + d), 0};
    cairo_save(cr);
    cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    // Step dx makes a row, dy a column. With dx 24 and w 24, digit 3 is centred on x0 + 84.
    const double cx = x0 + dx * d + w / 2, cy = y0 + dy * d + h / 2;
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    edged_path(cr, s, 1, 0.92, 0.55);
    cairo_restore(cr);
  }
}

}  // namespace

void draw_ma_yaku_win(cairo_t* cr) {
  cairo_gold_window(cr, 400, 360, 16, 11, {0.1, 0.06, 0.18, 0.93}, {0.03, 0.02, 0.07, 0.93}, 0.5);
  // Rule under the yaku list, over the value line.
  cairo_move_to(cr, 20, 270);
  cairo_line_to(cr, 380, 270);
  rgba(cr, 0.86, 0.72, 0.38, 0.45);
  cairo_stroke(cr);
}

void draw_ma_yaku_name(cairo_t* cr) {
  for (int id = 0; id < 55; ++id) {
    // Id 38 falls in the last column, so the wider name has room to its right: 283 + 192 = 475 of
    // 480.
    const bool wide = id == 38;  // its own wide cell at (280, 288)
    const double x = (id % 3) * 140, y = (id / 3) * 24;
    outlined(cr, kYakuNames[id], x + 3, y + 11, 18, wide ? 192 : 132, 1, 1, 1);
  }
}

void draw_ma_yaku_ten(cairo_t* cr) {
  digit_cells(cr, 0, 24, 24, 0, 24, 24, 20);
  outlined(cr, "点", 2, 48 + 12, 19, 22, 1, 0.92, 0.55);
  outlined(cr, "翻", 2, 72 + 12, 19, 22, 1, 1, 1);
  outlined(cr, "符", 2, 96 + 12, 19, 22, 1, 1, 1);
  // Row r + 4 puts rank 1 at y 120, right under the 符 row.
  for (int r = 1; r <= 20; ++r) outlined(cr, kRankNames[r - 1], 4, (r + 4) * 24 + 12, 20, 140, 1, 0.75, 0.3);
}

void draw_ma_yaku_pt_bg(cairo_t* cr) {
  cairo_round_rect(cr, 1, 1, 200, 54, 10);
  rgba(cr, 0.18, 0.08, 0.04, 0.92);
  cairo_fill_preserve(cr);
  rgba(cr, 0.95, 0.7, 0.3);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  outlined(cr, "獲得ポイント", 10, 64 + 12, 16, 120, 1, 1, 1);
  outlined(cr, "撃破ボーナス", 10, 96 + 12, 16, 120, 1, 0.8, 0.5);
}

void draw_ma_yaku_pt_kaz(cairo_t* cr) { digit_cells(cr, 0, 0, 0, 24, 20, 20, 18); }

}  // namespace qmtool
