/*
 * Builds the picture jobs for the places of the four-seat results and for the staff roll. The
 * staff roll's texts and character looks are read when the jobs are made, into one shared record
 * that the drawing closures keep alive, so a table that can't be read fails here and not while
 * drawing. The name and credit sheets put their text through one helper that shrinks it to its
 * column and gives it a dark rim.
 */
#include "mkdata/pictures_results.h"

#include <cairo.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "common/tsv.h"
#include "mkdata/credits.h"
#include "mkdata/pictures.h"
#include "mkdata/portrait.h"

namespace qmtool {

namespace {

// Text from x, centred on y_mid, shrunk to max_w; `edge` draws it with a
// dark border first, so that it reads over any picture.
void text_left(cairo_t* cr, const std::string& s, double x, double y_mid, double size, double max_w,
               bool edge = false) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  if (e.x_advance > max_w) {
    // The advance grows in step with the size, so one division is enough: size 20 with an advance
    // of 356 and max_w 178 becomes 10. The extents are taken again because the baseline below
    // depends on the new height.
    cairo_set_font_size(cr, size * max_w / e.x_advance);
    cairo_text_extents(cr, s.c_str(), &e);
  }
  cairo_move_to(cr, x, y_mid - e.height / 2 - e.y_bearing);
  if (!edge) return cairo_show_text(cr, s.c_str());
  cairo_text_path(cr, s.c_str());
  cairo_pattern_t* ink = cairo_get_source(cr);
  // cairo_get_source only lends the pattern, and setting the border colour drops the context's own
  // hold on it; the extra reference keeps the caller's ink alive until it is set again for the
  // fill.
  cairo_pattern_reference(ink);
  cairo_set_source_rgb(cr, 0.06, 0.05, 0.1);
  cairo_set_line_width(cr, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_set_source(cr, ink);
  cairo_pattern_destroy(ink);
  cairo_fill(cr);
}

void gold(cairo_t* cr) { cairo_set_source_rgb(cr, 1, 0.86, 0.4); }

// The four places of the four-seat results: 128 x 70 cells every 72.
Image p4_rank() {
  return cairo_picture(128, 288, [](cairo_t* cr) {
    const char* places[] = {"1位", "2位", "3位", "4位"};
    const double tint[4][3] = {{0.95, 0.75, 0.2}, {0.75, 0.78, 0.82}, {0.8, 0.5, 0.3}, {0.35, 0.4, 0.5}};
    for (int p = 0; p < 4; ++p) {
      cairo_round_rect(cr, 3, p * 72 + 3, 122, 64, 12);
      cairo_set_source_rgb(cr, tint[p][0], tint[p][1], tint[p][2]);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.15, 0.1, 0.05);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      // The fourth plate is dark, so its text is white; the other three get near-black.
      cairo_set_source_rgb(cr, p == 3 ? 1 : 0.15, p == 3 ? 1 : 0.1, p == 3 ? 1 : 0.05);
      cairo_text_centered(cr, places[p], 64, p * 72 + 35, 40, true);
    }
  });
}


// --- the staff roll ------------------------------------------------------------

struct Ending {
  std::vector<Look> looks;
  std::map<int, std::string> code, name, epithet, first_waza;
};

bool load_ending(const std::string& dir, Ending& e, std::string& err) {
  if (!load_looks(dir, e.looks, err)) return false;
  std::vector<TsvRow> rows;
  // An empty cell gives -1 and text that is not a number gives 0 from atoi, so neither falls among
  // the ids 1..20 of the name cards.
  auto id_of = [](const std::string& s) { return s.empty() ? -1 : std::atoi(s.c_str()); };
  if (!read_tsv(dir + "/chr/chr_names.tsv", rows, err)) return false;
  for (const TsvRow& r : rows)
    if (r.cells.size() >= 3) e.code[id_of(r.cells[0])] = r.cells[1], e.name[id_of(r.cells[0])] = r.cells[2];
  if (!read_tsv(dir + "/chr/ending.tsv", rows, err)) return false;
  for (const TsvRow& r : rows) {
    int id = r.cells.size() == 2 ? id_of(r.cells[0]) : -1;
    // This table is strict where the name table skips short rows: one row without exactly two
    // cells, or with an id outside 1..20, stops the load and puts its line number in err.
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
    // Two joins lead to the technique: code TOKI gives the key WAZA_TOKI_01, waza_pic.tsv turns
    // that into a technique id, and waza.tsv turns the id into a name. A character without such a
    // key gets no entry.
    auto w = pic_id.find("WAZA_" + e.code[id] + "_01");
    if (w != pic_id.end()) e.first_waza[id] = waza[w->second];
  }
  return true;
}

// The closing picture: the name over the cast, a whole screen as the logo.
Image title_ed(const Ending& e) {
  return cairo_picture(1280, 720, [&e](cairo_t* cr) {
    // From here on the units are 1024 x 576, so the six bands of 96 fill the height.
    cairo_scale(cr, 1.25, 1.25);
    for (int k = 0; k < 6; ++k) {  // bands of felt, darker toward the foot
      cairo_rectangle(cr, 0, k * 96, 1024, 96);
      cairo_set_source_rgb(cr, 0.05 - k * 0.006, 0.24 - k * 0.03, 0.16 - k * 0.02);
      cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 0.95, 0.8);
    cairo_text_centered(cr, "ソルヴァ麻雀", 512, 100, 96);
    const char* cast[] = {"TOKI", "MIOR", "RIKU", "SORA", "HANA", "LUKA", "SHIN"};
    const double xs[] = {128, 256, 384, 512, 640, 768, 896};
    const int order[] = {0, 6, 1, 5, 2, 4, 3};  // the outer ones stand behind
    for (int i : order) {
      const Look* l = look_find(e.looks, cast[i]);
      if (!l) continue;
      cairo_save(cr);
      double s = i == 3 ? 0.5 : 0.44;
      cairo_translate(cr, xs[i], i == 3 ? 300 : 316);
      cairo_scale(cr, s, s);
      draw_figure(cr, *l, Expr::happy, s);
      cairo_restore(cr);
    }
  });
}

void card_text(cairo_t* cr, const std::string& s, double x, double y, double size, double max_w, bool label) {
  if (label) gold(cr);
  else cairo_set_source_rgb(cr, 1, 1, 1);
  text_left(cr, s, x, y + 16, size, max_w, true);
}

// Name cards: row 32 x id holds the name (0..384), the epithet (400..584)
// and the first technique (600..900); row 0 the two labels.
Image ending_names(const Ending& e) {
  return cairo_picture(1024, 21 * 32, [&e](cairo_t* cr) {
    card_text(cr, "異名", 404, 0, 22, 72, true);
    card_text(cr, "技", 604, 0, 22, 72, true);
    for (int id = 1; id <= 20; ++id) {
      double y = 32 * id;
      // The record is const, so a missing id can't be inserted; it comes back as empty text and
      // leaves its column blank.
      auto get = [](const std::map<int, std::string>& m, int k) {
        auto it = m.find(k);
        return it == m.end() ? std::string() : it->second;
      };
      card_text(cr, get(e.name, id), 4, y, 28, 376, false);
      card_text(cr, get(e.epithet, id), 404, y, 20, 178, false);
      card_text(cr, get(e.first_waza, id), 604, y, 20, 294, false);
    }
  });
}

// The credit lines, 32 high and 330 wide each.
Image ending_credits() {
  return cairo_picture(512, 32 * 24, [](cairo_t* cr) {
    const std::vector<CreditLine>& lines = credit_lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      const CreditLine& l = lines[i];
      // An empty line still uses up its row, so it works as a gap between groups; the sheet has
      // room for 24 rows.
      if (l.text.empty()) continue;
      card_text(cr, l.text, l.heading ? 6 : 22, 32.0 * double(i), l.heading ? 24 : 21, 300, l.heading);
    }
  });
}

}  // namespace

bool results_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err) {
  // This job is added before the tables are read, so it stays in jobs even when the function
  // returns false.
  jobs.push_back({"CID_MA_P4_RANK", "ending", 5, p4_rank});
  return ending_picture_jobs(data_dir, jobs, err);
}

bool ending_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err) {
  auto e = std::make_shared<Ending>();
  // Loading comes before the first push, so a failure adds none of the staff roll's jobs.
  if (!load_ending(data_dir, *e, err)) return false;
  jobs.push_back({"CID_TITLE_ED", "ending", 5, [e] { return title_ed(*e); }});
  jobs.push_back({"CID_ENDING_NAME", "ending", 5, [e] { return ending_names(*e); }});
  jobs.push_back({"CID_ENDING_NAME2", "ending", 5, ending_credits});
  return true;
}

}  // namespace qmtool
