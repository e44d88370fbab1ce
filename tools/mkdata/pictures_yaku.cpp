/*
 * Turns data tables into lists of picture jobs for the win window, the four-seat places and the
 * staff roll. Each entry point first loads its tables into a shared struct and appends jobs only
 * after the whole load succeeded, so a failure leaves the job list as it was. The drawing happens
 * later, when a job's function is called; jobs that need table data hold a share of the struct,
 * which keeps it alive until the last of them is gone.
 */
#include "mkdata/pictures_yaku.h"

#include <cairo.h>

#include <map>
#include <memory>

#include "common/tsv.h"
#include "mkdata/pictures.h"
#include "mkdata/portrait.h"

namespace qmtool {

namespace {

// These set both the ids a table row may use and the cells drawn. Rank 0 may be given, but
// yaku_ten starts at rank 1.
constexpr int kYakuIds = 55, kRanks = 18;

struct Names {
  // A slot the table does not mention stays an empty string and leaves its cell blank; a missing
  // name is not an error.
  std::vector<std::string> yaku = std::vector<std::string>(kYakuIds), rank = std::vector<std::string>(kRanks);
};

// Stops at the first bad row with file and line in err. n may then be partly filled, and the
// caller drops it. A second row for the same slot replaces the first.
bool load_names(const std::string& dir, Names& n, std::string& err) {
  const std::string path = dir + "/yaku_pics.tsv";
  std::vector<TsvRow> rows;
  if (!read_tsv(path, rows, err)) return false;
  for (const TsvRow& r : rows) {
    const std::string where = path + ":" + std::to_string(r.line) + ": ";
    // The comma form used in these loaders sets err and then returns false.
    if (r.cells.size() != 3) return err = where + "expected kind, number and name", false;
    char* end = nullptr;
    long i = std::strtol(r.cells[1].c_str(), &end, 10);
    std::vector<std::string>* to = r.cells[0] == "yaku" ? &n.yaku : r.cells[0] == "rank" ? &n.rank : nullptr;
    // *end refuses trailing characters such as "5x". An empty cell also leaves *end at zero, so it
    // needs its own test. The ranges in the message repeat kYakuIds and kRanks by hand.
    if (!to || *end || r.cells[1].empty() || i < 0 || i >= long(to->size()))
      return err = where + "a yaku 0..54 or a rank 0..17", false;
    (*to)[size_t(i)] = r.cells[2];
  }
  return true;
}

void text_left(cairo_t* cr, const std::string& s, double x, double y_mid, double size, double max_w) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  if (e.x_advance > max_w) {
    // Shrinks in proportion to the advance: a name 172 wide at size 19 with 134 allowed is set at
    // 19 * 134 / 172, about 14.8. The extents are then taken again, since height and bearing
    // changed with the size.
    cairo_set_font_size(cr, size * max_w / e.x_advance);
    cairo_text_extents(cr, s.c_str(), &e);
  }
  // Centres the ink of this very string on y_mid, so the baseline can differ between strings.
  cairo_move_to(cr, x, y_mid - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, s.c_str());
}

void gold(cairo_t* cr) { cairo_set_source_rgb(cr, 1, 0.86, 0.4); }

// The window: 400 x 360, deep green felt under a gold rim.
Image yaku_win() {
  return cairo_picture(400, 360, [](cairo_t* cr) {
    cairo_round_rect(cr, 2, 2, 396, 356, 14);
    cairo_set_source_rgba(cr, 0.02, 0.14, 0.1, 0.92);
    // The path is kept so that the rim follows the same rounded edge; the rim comes second to lie
    // over the felt.
    cairo_fill_preserve(cr);
    gold(cr);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_round_rect(cr, 7, 7, 386, 346, 10);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 16, 272);  // the rule above the value line
    cairo_line_to(cr, 384, 272);
    gold(cr);
    cairo_stroke(cr);
  });
}

// Names in cells of 138 x 22 on a 140 x 24 grid, three to a row by id; the
// long name of id 38 takes 198 x 22 at its own place.
Image yaku_names(const Names& n) {
  return cairo_picture(512, 480, [&n](cairo_t* cr) {
    for (int id = 0; id < kYakuIds; ++id) {
      // Id 38 sits at (280, 288) by the same formula. It is in the last column, so its 198 units
      // end at 478 without touching a neighbour.
      double x = (id % 3) * 140, y = (id / 3) * 24, w = id == 38 ? 198 : 138;
      cairo_set_source_rgb(cr, 1, 1, 1);
      // The text starts 2 in and may be w - 4 wide, which leaves 2 units free on either side of
      // the cell.
      text_left(cr, n.yaku[size_t(id)], x + 2, y + 11, 19, w - 4);
    }
  });
}

void digit_row(cairo_t* cr, double y, double cell, double size, bool yellow) {
  for (int d = 0; d < 10; ++d) {
    char s[2] = {char('0' + d), 0};
    if (yellow) gold(cr);
    else cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, s, d * cell + cell / 2, y + cell / 2, size, true);
  }
}

// 24 x 24 cells: row 0 gold digits, row 1 white digits, then the labels
// 点 (48), 翻 (72), 符 (96); from row 5 the limit classes' names, 146 wide.
Image yaku_ten(const Names& n) {
  return cairo_picture(256, 24 * (kRanks + 5), [&n](cairo_t* cr) {
    digit_row(cr, 0, 24, 21, true);
    digit_row(cr, 24, 24, 21, false);
    const char* labels[] = {"点", "翻", "符"};
    for (int k = 0; k < 3; ++k) {
      gold(cr);
      cairo_text_centered(cr, labels[k], 12, 48 + 24 * k + 12, 20, true);
    }
    // Rank 1 goes to row 5, centred on y 132, and rank 17 to row 21. The index is the rank itself,
    // with slot 0 passed over.
    for (int r = 1; r < kRanks; ++r) {
      gold(cr);
      text_left(cr, n.rank[size_t(r)], 2, (r + 4) * 24 + 12, 20, 142);
    }
  });
}

// The point panel (202 x 56 at the top) and its two labels at y 64 and 96.
Image yaku_pt_bg() {
  return cairo_picture(256, 128, [](cairo_t* cr) {
    cairo_round_rect(cr, 1, 1, 200, 54, 8);
    cairo_set_source_rgba(cr, 0.28, 0.06, 0.04, 0.92);
    cairo_fill_preserve(cr);
    gold(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const char* labels[] = {"獲得ポイント", "トビ賞"};
    for (int k = 0; k < 2; ++k) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      text_left(cr, labels[k], 6, 64 + 32 * k + 12, 17, 120);
    }
  });
}

// The panel's digits: 20 x 20 cells, one under the other every 24.
Image yaku_pt_kaz() {
  return cairo_picture(32, 256, [](cairo_t* cr) {
    for (int d = 0; d < 10; ++d) {
      char s[2] = {char('0' + d), 0};
      gold(cr);
      cairo_text_centered(cr, s, 10, d * 24 + 10, 19, true);
    }
  });
}

// The four places of the four-seat results: 128 x 70 cells every 72.
Image p4_rank() {
  return cairo_picture(128, 288, [](cairo_t* cr) {
    const char* places[] = {"1位", "2位", "3位", "4位"};
    // One tint per place, in the order of places.
    const double tint[4][3] = {{0.95, 0.75, 0.2}, {0.75, 0.78, 0.82}, {0.8, 0.5, 0.3}, {0.35, 0.4, 0.5}};
    for (int p = 0; p < 4; ++p) {
      // The inset of 3 leaves room for the outline, half of whose 2.5 units lies outside the
      // rectangle.
      cairo_round_rect(cr, 3, p * 72 + 3, 122, 64, 12);
      cairo_set_source_rgb(cr, tint[p][0], tint[p][1], tint[p][2]);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.15, 0.1, 0.05);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      // The last place has a dark plate, so its text is white where the others are dark brown.
      cairo_set_source_rgb(cr, p == 3 ? 1 : 0.15, p == 3 ? 1 : 0.1, p == 3 ? 1 : 0.05);
      cairo_text_centered(cr, places[p], 64, p * 72 + 35, 40, true);
    }
  });
}


// --- the staff roll ------------------------------------------------------------

struct Ending {
  std::vector<Look> looks;
  // Keyed by character id. code serves only to find the first technique while loading.
  std::map<int, std::string> code, name, epithet, first_waza;
};

// Strict about ending.tsv, where a bad row fails the load; in the other tables read here, rows
// with an unexpected number of cells are skipped. The names must be read before the techniques,
// which are looked up by code.
bool load_ending(const std::string& dir, Ending& e, std::string& err) {
  if (!load_looks(dir, e.looks, err)) return false;
  std::vector<TsvRow> rows;
  // An empty cell gives -1 and text that is no number gives 0. Both lie outside 1..20, so such
  // rows are stored but not drawn.
  auto id_of = [](const std::string& s) { return s.empty() ? -1 : std::atoi(s.c_str()); };
  if (!read_tsv(dir + "/chr/chr_names.tsv", rows, err)) return false;
  for (const TsvRow& r : rows)
    if (r.cells.size() >= 3) e.code[id_of(r.cells[0])] = r.cells[1], e.name[id_of(r.cells[0])] = r.cells[2];
  if (!read_tsv(dir + "/chr/ending.tsv", rows, err)) return false;
  for (const TsvRow& r : rows) {
    // A wrong number of cells becomes id -1, so one range test catches both faults.
    int id = r.cells.size() == 2 ? id_of(r.cells[0]) : -1;
    if (id < 1 || id > 20) return err = dir + "/chr/ending.tsv:" + std::to_string(r.line) + ": expected id 1..20 and an epithet", false;
    e.epithet[id] = r.cells[1];
  }
  std::map<std::string, int> pic_id;
  if (!read_tsv(dir + "/chr/waza_pic.tsv", rows, err)) return false;
  for (const TsvRow& r : rows)
    if (r.cells.size() == 2) pic_id[r.cells[1]] = id_of(r.cells[0]);
  std::map<int, std::string> waza;
  if (!read_tsv(dir + "/para/waza.tsv", rows, err)) return false;
  for (const TsvRow& r : rows)
    if (r.cells.size() > 1) waza[id_of(r.cells[0])] = r.cells[1];
  for (int id = 1; id <= 20; ++id) {
    // Joins three tables: the code gives a name such as WAZA_TOKI_01, that name gives an id, and
    // the id gives the technique's text. A missing link leaves the technique blank and does not
    // fail the load.
    auto w = pic_id.find("WAZA_" + e.code[id] + "_01");
    if (w != pic_id.end()) e.first_waza[id] = waza[w->second];
  }
  return true;
}

// The closing picture: the name over the cast.
Image title_ed(const Ending& e) {
  return cairo_picture(1024, 576, [&e](cairo_t* cr) {
    for (int k = 0; k < 6; ++k) {  // bands of felt, darker toward the foot
      cairo_rectangle(cr, 0, k * 96, 1024, 96);
      cairo_set_source_rgb(cr, 0.05 - k * 0.006, 0.24 - k * 0.03, 0.16 - k * 0.02);
      cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 0.95, 0.8);
    cairo_text_centered(cr, "ソルヴァ麻雀", 512, 100, 96);
    const char* cast[] = {"TOKI", "MIOR", "RIKU", "SORA", "HANA", "LUKA", "SHIN"};
    const double xs[] = {128, 256, 384, 512, 640, 768, 896};
    // Later figures cover earlier ones, so the list runs from both ends inward and finishes with
    // the middle one, which is also larger and set higher.
    const int order[] = {0, 6, 1, 5, 2, 4, 3};  // the outer ones stand behind
    for (int i : order) {
      const Look* l = look_find(e.looks, cast[i]);
      // A cast code absent from the looks leaves a gap; the others keep their places.
      if (!l) continue;
      cairo_save(cr);
      double s = i == 3 ? 0.5 : 0.44;
      cairo_translate(cr, xs[i], i == 3 ? 300 : 316);
      cairo_scale(cr, s, s);
      // The scale is passed on as pixels per unit, so the pen can keep thin outlines visible at
      // this reduced size.
      draw_figure(cr, *l, Expr::happy, s);
      cairo_restore(cr);
    }
  });
}

void card_text(cairo_t* cr, const std::string& s, double x, double y, double size, double max_w, bool label) {
  if (label) gold(cr);
  else cairo_set_source_rgb(cr, 1, 1, 1);
  // y is the top of a 32 high row, so its middle is 16 below.
  text_left(cr, s, x, y + 16, size, max_w);
}

// Name cards: row 32 x id holds the name (0..384), the epithet (400..584)
// and the first technique (600..900); row 0 the two labels.
Image ending_names(const Ending& e) {
  return cairo_picture(1024, 21 * 32, [&e](cairo_t* cr) {
    card_text(cr, "異名", 404, 0, 22, 72, true);
    card_text(cr, "技", 604, 0, 22, 72, true);
    for (int id = 1; id <= 20; ++id) {
      double y = 32 * id;
      auto get = [](const std::map<int, std::string>& m, int k) {
        // find is used because the map is const here and a missing id must give an empty text.
        auto it = m.find(k);
        return it == m.end() ? std::string() : it->second;
      };
      // The widths stop short of the next column: 4 + 376 = 380 of 384, 404 + 178 = 582 of 584,
      // 604 + 294 = 898 of 900.
      card_text(cr, get(e.name, id), 4, y, 28, 376, false);
      card_text(cr, get(e.epithet, id), 404, y, 20, 178, false);
      card_text(cr, get(e.first_waza, id), 604, y, 20, 294, false);
    }
  });
}

// The credit lines, 32 high and 330 wide each.
Image ending_credits() {
  static const char* const kLines[] = {
      "ソルヴァ麻雀",    "",           "企画",           "　ソルヴァ麻雀制作班", "プログラム", "　ソルヴァ麻雀制作班",
      "グラフィック",    "　描画班",   "サウンド・音声", "　音響班",             "",           "スペシャルサンクス",
      "　遊んでくれたあなた", "ソルヴァ麻雀", "おわり",    "テスト",         "　検証班",             "シナリオ",
      "　文芸班",        "ルール監修", "　卓上研究会",   "",                     "",           ""};
  return cairo_picture(512, 32 * 24, [](cairo_t* cr) {
    // The 24 matches both the length of kLines and the sheet's height. Empty lines keep their row,
    // so a line's position is its index times 32.
    for (int i = 0; i < 24; ++i) {
      const std::string s = kLines[i];
      if (s.empty()) continue;
      // A leading full-width space marks an entry under a heading: indented, smaller and white,
      // while headings are gold. The space stays in the text and adds to the indent.
      bool sub = s.rfind("　", 0) == 0;
      card_text(cr, s, sub ? 20 : 4, 32 * i, sub ? 22 : 24, 320, !sub);
    }
  });
}

}  // namespace

bool yaku_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err) {
  // Shared because the jobs outlive this call; a reference to a local would dangle when they run.
  auto n = std::make_shared<Names>();
  if (!load_names(data_dir, *n, err)) return false;
  jobs.push_back({"CID_MA_YAKU_WIN", "win", 5, yaku_win});
  jobs.push_back({"CID_MA_YAKU_NAME", "win", 5, [n] { return yaku_names(*n); }});
  jobs.push_back({"CID_MA_YAKU_TEN", "win", 5, [n] { return yaku_ten(*n); }});
  jobs.push_back({"CID_MA_YAKU_PT_BG", "win", 5, yaku_pt_bg});
  jobs.push_back({"CID_MA_YAKU_PT_KAZ", "win", 5, yaku_pt_kaz});
  jobs.push_back({"CID_MA_P4_RANK", "win", 5, p4_rank});
  return true;
}

bool ending_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err) {
  auto e = std::make_shared<Ending>();
  if (!load_ending(data_dir, *e, err)) return false;
  jobs.push_back({"CID_TITLE_ED", "ending", 5, [e] { return title_ed(*e); }});
  jobs.push_back({"CID_ENDING_NAME", "ending", 5, [e] { return ending_names(*e); }});
  jobs.push_back({"CID_ENDING_NAME2", "ending", 5, ending_credits});
  return true;
}

}  // namespace qmtool
