#include "mkdata/portrait_pics.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "common/tsv.h"
#include "mkdata/archive_write.h"
#include "mkdata/pictures.h"
#include "mkdata/pictures_mes.h"
#include "mkdata/pictures_results.h"
#include "mkdata/portrait.h"
#include "mkdata/sounds.h"

namespace qmtool {

namespace {

constexpr double kPi = 3.14159265358979;

struct Roster {
  std::vector<Look> looks;
  std::map<int, std::string> code;  // id -> picture code, ids 1..64 with a code
  std::map<int, std::string> name;  // id -> display name (UTF-8)
  std::map<int, std::string> waza_name;
  std::vector<std::string> waza_pic;
};

bool parse_int(const std::string& s, int& v) {
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end) return false;
  v = int(n);
  return true;
}

bool load_roster(const std::string& dir, Roster& r, std::string& err) {
  if (!load_looks(dir, r.looks, err) || !load_waza_pics(dir, r.waza_pic, err)) return false;
  std::vector<TsvRow> rows;
  if (!read_tsv(dir + "/chr/chr_names.tsv", rows, err)) return false;
  for (const TsvRow& row : rows) {
    int id = 0;
    if (row.cells.size() < 3 || !parse_int(row.cells[0], id)) continue;
    if (!row.cells[1].empty()) r.code[id] = row.cells[1];
    r.name[id] = row.cells[2];
  }
  if (!read_tsv(dir + "/para/waza.tsv", rows, err)) return false;
  for (const TsvRow& row : rows) {
    int id = 0;
    if (row.cells.size() > 1 && parse_int(row.cells[0], id)) r.waza_name[id] = row.cells[1];
  }
  // Every roster code and variant code (ids 1..24) needs a look.
  for (const auto& [id, code] : r.code)
    if (id >= 1 && id <= 24 && !look_find(r.looks, code))
      return err = "data/chr/looks.tsv: no row for character code " + code, false;
  return true;
}

// The figure with its head's centre at (cx, cy), s device pixels per unit.
void figure_at(cairo_t* cr, const Look& l, Expr e, double cx, double cy, double s, bool chibi = false) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  draw_figure(cr, l, e, s, chibi);
  cairo_restore(cr);
}

// A backdrop in the character's colours: a light wash from its trim colour
// to a deeper tone of its emblem.
void backdrop(cairo_t* cr, const Look& l, double x, double y, double w, double h, double radius) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + h);
  Rgb a = shade(l.trim_col, 1.55), b = shade(l.emblem_col, 0.75);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_round_rect(cr, x, y, w, h, radius);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.1, 0.08, 0.1, 0.9);
  cairo_set_line_width(cr, std::max(1.0, w / 80));
  cairo_stroke(cr);
}

// A face in a framed square (balloon faces, small faces, icons).
Image face_tile(const Look& l, Expr e, int size, bool frame) {
  return cairo_picture(size, size, [&](cairo_t* cr) {
    double m = frame ? std::max(1.0, size / 40.0) : 0;
    if (frame) backdrop(cr, l, m, m, size - 2 * m, size - 2 * m, size / 8.0);
    cairo_save(cr);
    cairo_round_rect(cr, m, m, size - 2 * m, size - 2 * m, size / 8.0);
    cairo_clip(cr);
    double s = size / 320.0;
    figure_at(cr, l, e, size / 2.0, size * 0.56, s);
    cairo_restore(cr);
  });
}

// Darkens rows y0..bottom of a band x..x+w, from clear at y0 to dark at y1,
// so light figures and digits drawn there read over the figure.
void dark_foot(cairo_t* cr, double x, double w, double y0, double y1, double bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.02, 0.03, 0.06, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.03, 0.06, 0.72);
  cairo_rectangle(cr, x, y0, w, bottom - y0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The upper body over the character's backdrop in a rounded frame, the
// head's centre at (w / 2, head_y); its foot darkens under the points drawn there.
Image framed_bust(const Look& l, int w, int h, double head_y) {
  return cairo_picture(w, h, [&](cairo_t* cr) {
    backdrop(cr, l, 1, 1, w - 2, h - 2, 10);
    cairo_round_rect(cr, 1, 1, w - 2, h - 2, 10);
    cairo_clip(cr);
    figure_at(cr, l, Expr::normal, w / 2.0, head_y, 0.42);
    dark_foot(cr, 0, w, h - 42, h - 26, h);
  });
}

// The two-seat member block's portrait: the block is the picture's x 64..190,
// below the panel's top row (y 28) and down to the panel's foot (y 120); the
// rest stays clear, so the panel's marks and points and a second member's
// block beside it show. The foot darkens under the SP, CLV and gauge.
Image member_face(const Look& l) {
  return cairo_picture(256, 160, [&](cairo_t* cr) {
    cairo_round_rect(cr, 66, 29, 122, 89, 6);
    cairo_clip(cr);
    backdrop(cr, l, 66, 29, 122, 89, 6);
    figure_at(cr, l, Expr::normal, 127, 66, 0.3);
    dark_foot(cr, 64, 128, 78, 94, 120);
  });
}

// Fades the bottom rows to nothing, so a picture cut at its foot has no hard edge.
void fade_bottom(cairo_t* cr, double w, double y0, double y1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 1);
  cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);  // everything below y1 goes too
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_rectangle(cr, 0, y0, w, y1 - y0 + 2000);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Text with a dark edge, centred on (cx, cy), shrunk to fit max_w.
void edged_text(cairo_t* cr, const std::string& utf8, double cx, double cy, double size, double max_w, const Rgb& fill,
                double edge) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  if (e.width > max_w) {
    size *= max_w / e.width;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, utf8.c_str(), &e);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_text_path(cr, utf8.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 0.08, 0.05, 0.1);
  cairo_set_line_width(cr, edge);
  cairo_stroke_preserve(cr);
  set_rgb(cr, fill);
  cairo_fill(cr);
}

// Rays from a point, alternating two tones.
void rays(cairo_t* cr, double cx, double cy, double r, int n, const Rgb& a, const Rgb& b) {
  set_rgb(cr, a);
  cairo_paint(cr);
  for (int k = 0; k < n; ++k) {
    double a0 = k * 2 * kPi / n, a1 = a0 + kPi / n;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
    cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
    cairo_close_path(cr);
  }
  set_rgb(cr, b);
  cairo_fill(cr);
}

// --- the call and event cut-ins -----------------------------------------------

struct CutinKind {
  const char* kind;
  Expr expr;
  const char* text;  // UTF-8, empty for none
};
constexpr CutinKind kCutins[] = {
    {"RITI", Expr::angry, "リーチ"}, {"TUMO", Expr::happy, "ツモ"},      {"RON", Expr::happy, "ロン"},
    {"LOSE", Expr::troubled, ""},    {"RGUHO", Expr::surprised, ""}, {"GUHO", Expr::surprised, ""},
};

// The character's key colour: the most vivid of its colours.
Rgb key_colour(const Look& l) {
  Rgb best = l.emblem_col;
  double best_sat = -1;
  for (const Rgb& c : {l.emblem_col, l.trim_col, l.hair_col, l.cloth_col, l.eye_col}) {
    double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    double sat = (hi - lo) * (0.4 + hi);  // bright and saturated
    if (sat > best_sat) best_sat = sat, best = c;
  }
  return best;
}

void cutin_band(cairo_t* cr) { polygon(cr, {{60, 0}, {640, 0}, {580, 450}, {0, 450}}); }

Image cutin(const Look& l, const CutinKind& k) {
  return cairo_picture(640, 450, [&](cairo_t* cr) {
    // A slanted band that holds the burst, the figure and the call.
    cutin_band(cr);
    cairo_save(cr);
    cairo_clip(cr);
    bool lose = std::string(k.kind) == "LOSE";
    Rgb key = key_colour(l);
    Rgb a = lose ? Rgb{0.18, 0.2, 0.32} : shade(key, 0.6), b = lose ? Rgb{0.26, 0.3, 0.45} : shade(key, 1.15);
    rays(cr, 420, 200, 900, 28, a, b);
    figure_at(cr, l, k.expr, 410, 190, 0.95);
    fade_bottom(cr, 640, 400, 450);
    cairo_restore(cr);
    cutin_band(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    if (*k.text) {
      cairo_save(cr);
      cairo_translate(cr, 178, 340);
      cairo_rotate(cr, -0.12);
      edged_text(cr, k.text, 0, 0, 112, 270, {1, 0.95, 0.5}, 14);
      cairo_restore(cr);
    }
  });
}

// --- technique cut-ins ----------------------------------------------------------

Image waza_cutin(const Look& l, const std::string& name, Expr expr) {
  return cairo_picture(720, 720, [&](cairo_t* cr) {
    // A round burst with the character's sign, the figure, then the name's banner.
    cairo_arc(cr, 360, 330, 330, 0, 2 * kPi);
    cairo_save(cr);
    cairo_clip(cr);
    rays(cr, 360, 330, 700, 36, shade(key_colour(l), 0.5), shade(key_colour(l), 0.85));
    for (int k = 3; k >= 1; --k) {  // a stepped glow behind the figure
      cairo_arc(cr, 360, 300, 90.0 * k, 0, 2 * kPi);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
      cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_push_group(cr);
    draw_emblem(cr, l.emblem, shade(l.emblem_col, 1.4), 360, 300, 250);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.25);
    cairo_restore(cr);
    figure_at(cr, l, expr, 360, 260, 1.15);
    cairo_restore(cr);
    cairo_arc(cr, 360, 330, 330, 0, 2 * kPi);
    set_rgb(cr, shade(l.trim_col, 1.2));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // The banner.
    polygon(cr, {{10, 540}, {710, 520}, {710, 650}, {10, 670}});
    cairo_set_source_rgba(cr, 0.06, 0.04, 0.12, 0.88);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.95, 0.78, 0.3);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    edged_text(cr, name, 360, 595, 78, 660, {1, 1, 1}, 10);
  });
}

// --- the special matches' pair pictures ----------------------------------------

Image pair_stand(const Look& a, const Look& b) {
  return cairo_picture(1280, 720, [&](cairo_t* cr) {
    figure_at(cr, b, Expr::normal, 820, 150, 0.6);
    figure_at(cr, a, Expr::happy, 460, 130, 0.64);
  });
}

// --- the families ------------------------------------------------------------------

struct Family {
  const char* format;  // one %s, the character code
  const char* sheet;
  std::function<Image(const Look&)> draw;
};

const std::vector<Family>& families() {
  static const std::vector<Family> f = {
      {"CID_CHR_STAND_%s", "stand", [](const Look& l) {
         return cairo_picture(1280, 720, [&](cairo_t* cr) { figure_at(cr, l, Expr::normal, 640, 128, 0.64); });
       }},
      {"CID_CHR_STAND_B_%s", "stand_b", [](const Look& l) {
         return cairo_picture(1280, 480, [&](cairo_t* cr) {
           // The head sits under the opposite hand, which covers the top 110 rows.
           figure_at(cr, l, Expr::normal, 640, 196, 0.44);
           fade_bottom(cr, 1280, 390, 470);
         });
       }},
      {"CID_CHR_STAND_P4_%s", "stand_p4", [](const Look& l) {
         return cairo_picture(256, 720, [&](cairo_t* cr) { figure_at(cr, l, Expr::normal, 128, 110, 0.44); });
       }},
      {"CID_CHR_BTL_FACE_%s", "btl_face", [](const Look& l) { return member_face(l); }},
      {"CID_CHR_V4_FACE_%s", "v4_face", [](const Look& l) { return framed_bust(l, 220, 160, 84); }},
      {"CID_BTL_FACE_%s_A", "balloon_face", [](const Look& l) { return face_tile(l, Expr::normal, 112, true); }},
      {"CID_BTL_FACE_%s_B", "balloon_face", [](const Look& l) { return face_tile(l, Expr::troubled, 112, true); }},
      {"CID_BTL_FACE_%s_C", "balloon_face", [](const Look& l) { return face_tile(l, Expr::angry, 112, true); }},
      {"CID_BTL_FACE_%s_D", "balloon_face", [](const Look& l) { return face_tile(l, Expr::happy, 112, true); }},
      {"CID_CHR_S_FACE_%s", "small_face", [](const Look& l) { return face_tile(l, Expr::normal, 64, true); }},
      {"CID_CHR_SEL_%s", "small_face", [](const Look& l) { return face_tile(l, Expr::normal, 48, true); }},
      {"CID_CHR_FACE32_%s", "small_face", [](const Look& l) { return face_tile(l, Expr::normal, 32, true); }},
      {"CID_CHR_ITEM_%s", "small_face", [](const Look& l) { return face_tile(l, Expr::normal, 24, true); }},
      {"CID_CHR_SD_00_%s", "sd", [](const Look& l) {
         return cairo_picture(128, 128, [&](cairo_t* cr) { figure_at(cr, l, Expr::normal, 64, 50, 0.3, true); });
       }},
      {"CID_CHR_SD_00_%s_K", "sd", [](const Look& l) {
         return cairo_picture(128, 128, [&](cairo_t* cr) { figure_at(cr, l, Expr::happy, 64, 50, 0.3, true); });
       }},
      {"CID_CHR_S_SD_00_%s", "sd", [](const Look& l) {
         return cairo_picture(128, 128, [&](cairo_t* cr) { figure_at(cr, l, Expr::normal, 64, 50, 0.3, true); });
       }},
      {"CID_CHR_BTL_SEL_%s", "btl_sel", [](const Look& l) {
         return cairo_picture(256, 256, [&](cairo_t* cr) {
           // Head and shoulders in the lower half: the rows above are left clear
           // for the help line and the technique cells the screens place there.
           figure_at(cr, l, Expr::normal, 128, 180, 0.35);
           fade_bottom(cr, 256, 238, 256);
         });
       }},
      {"CID_CHR_SAVE_%s", "save", [](const Look& l) {
         return cairo_picture(1024, 256, [&](cairo_t* cr) {
           figure_at(cr, l, Expr::happy, 512, 104, 0.62);
           fade_bottom(cr, 1024, 196, 256);
         });
       }},
  };
  return f;
}

std::string format1(const char* fmt, const std::string& a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a.c_str());
  return buf;
}

// The one face no character has: a shadow with a question mark.
Image unknown_face(int size) {
  return cairo_picture(size, size, [&](cairo_t* cr) {
    cairo_round_rect(cr, 1, 1, size - 2, size - 2, size / 8.0);
    cairo_set_source_rgb(cr, 0.22, 0.24, 0.3);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.62, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, size / 2.0, size * 0.42, size * 0.22, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.12, 0.13, 0.17);
    cairo_fill(cr);
    cairo_arc(cr, size / 2.0, size * 1.0, size * 0.38, kPi, 2 * kPi);
    cairo_fill(cr);
    edged_text(cr, "？", size / 2.0, size * 0.45, size * 0.5, size, {1, 0.9, 0.4}, 2);
  });
}

}  // namespace

bool load_waza_pics(const std::string& data_dir, std::vector<std::string>& names, std::string& err) {
  const std::string path = data_dir + "/chr/waza_pic.tsv";
  std::vector<TsvRow> rows;
  if (!read_tsv(path, rows, err)) return false;
  names.assign(kWazaPicNum, "");
  for (const TsvRow& r : rows) {
    int id = -1;
    const std::string where = path + ":" + std::to_string(r.line) + ": ";
    if (r.cells.size() != 2 || !parse_int(r.cells[0], id) || id < 0 || id >= kWazaPicNum)
      return err = where + "expected a technique id (0..285) and a picture name", false;
    if (r.cells[1].rfind("WAZA_", 0) != 0 || r.cells[1].size() > 34)
      return err = where + "a picture name begins with WAZA_ and has at most 34 characters", false;
    if (!names[size_t(id)].empty()) return err = where + "id given twice", false;
    names[size_t(id)] = r.cells[1];
  }
  return true;
}

bool chr_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err) {
  auto roster = std::make_shared<Roster>();
  if (!load_roster(data_dir, *roster, err)) return false;
  jobs.clear();
  for (const Family& f : families())
    for (const auto& [id, code] : roster->code) {
      if (id < 1 || id > 24) continue;
      const Look* l = look_find(roster->looks, code);
      jobs.push_back({format1(f.format, code), f.sheet, 5, [l, &f, roster] { return f.draw(*l); }});
    }
  // The two sides of a conversation: the hero on the left, the other on the
  // right, each in a plain and a smiling picture laid over the whole screen.
  for (const auto& [id, code] : roster->code) {
    if (id < 1 || id > 20) continue;
    const Look* l = look_find(roster->looks, code);
    for (const auto& [side, x] : {std::pair{"L", 330.0}, std::pair{"R", 950.0}})
      for (const auto& [tail, e] : {std::pair{"", Expr::normal}, std::pair{"_K", Expr::happy}})
        jobs.push_back({std::string("CID_CHR_TALK_") + side + "_" + code + tail, "talk", 5, [l, x = x, e = e, roster] {
                          return cairo_picture(1280, 720, [&](cairo_t* cr) { figure_at(cr, *l, e, x, 150, 0.6); });
                        }});
  }
  // Empty partner slots load the number 0's SD picture; it shows nothing.
  jobs.push_back({"CID_CHR_S_SD_00_OFF", "sd", 5, [] { return cairo_picture(128, 128, [](cairo_t*) {}); }});
  // The face of an opponent not met yet: the difficulty screen's and the
  // history rows' placeholder.
  jobs.push_back({"CID_CHR_FACE48_MAX", "small_face", 5, [] { return unknown_face(48); }});
  jobs.push_back({"CID_CHR_FACE32_MAX", "small_face", 5, [] { return unknown_face(32); }});
  for (const auto& [id, code] : roster->code) {
    if (id < 1 || id > 24) continue;
    const Look* l = look_find(roster->looks, code);
    for (const CutinKind& k : kCutins)
      jobs.push_back({std::string("CID_CHR_BTL_") + k.kind + "_" + code, "cutin", 5, [l, &k, roster] {
                        return cutin(*l, k);
                      }});
  }
  for (int id = 0; id < kWazaPicNum; ++id) {
    const std::string& pic = roster->waza_pic[size_t(id)];
    if (pic.empty()) continue;
    std::string code = pic.substr(5, pic.find('_', 5) - 5);
    const Look* l = look_find(roster->looks, code);
    auto name = roster->waza_name.find(id);
    if (!l || name == roster->waza_name.end())
      return err = "technique " + std::to_string(id) + " (" + pic + "): no such character or technique", false;
    std::string text = name->second;
    Expr expr = id % 2 ? Expr::angry : Expr::happy;  // a resolute face or a confident smile
    jobs.push_back({"CID_" + pic, "waza", 5, [l, text, expr, roster] { return waza_cutin(*l, text, expr); }});
  }
  // Special matches 40.. name their pair "A＆B" in chr_names.tsv.
  for (int sp = 40; sp < 64; ++sp) {
    auto n = roster->name.find(sp);
    if (n == roster->name.end() || n->second.empty()) continue;
    size_t amp = n->second.find("＆");
    if (amp == std::string::npos) continue;
    std::string a = n->second.substr(0, amp), b = n->second.substr(amp + std::string("＆").size());
    const Look *la = nullptr, *lb = nullptr;
    for (int id = 1; id <= 20; ++id) {
      if (roster->name[id] == a) la = look_find(roster->looks, roster->code[id]);
      if (roster->name[id] == b) lb = look_find(roster->looks, roster->code[id]);
    }
    if (!la || !lb) return err = "chr_names.tsv: special entry " + std::to_string(sp) + " names no two characters", false;
    char label[32];
    std::snprintf(label, sizeof label, "CID_CHR_STAND_SP%02d", sp - 39);
    jobs.push_back({label, "stand_sp", 5, [la, lb, roster] { return pair_stand(*la, *lb); }});
  }
  return true;
}

bool render_jobs(const std::vector<PicJob>& jobs, std::vector<Bytes>* containers, std::vector<Image>* images,
                 std::string& err) {
  if (containers) containers->assign(jobs.size(), {});
  if (images) images->assign(jobs.size(), {});
  std::vector<std::string> errors(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();) {
      Image img = jobs[i].draw();
      if (containers) {
        TexfileOptions opt;
        opt.kind = jobs[i].kind;
        if (!texfile_write(img, opt, (*containers)[i], errors[i])) errors[i] = jobs[i].label + ": " + errors[i];
      }
      if (images) (*images)[i] = std::move(img);
    }
  };
  unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  for (const std::string& e : errors)
    if (!e.empty()) return err = e, false;
  return true;
}

bool build_chr_data(const std::string& data_dir, const std::string& game_dir, std::string& err) {
  std::vector<PicJob> jobs;
  std::vector<Bytes> data;
  if (!chr_picture_jobs(data_dir, jobs, err)) return false;
  for (PicJob& j : fixed_picture_jobs()) jobs.push_back(std::move(j));
  if (!results_picture_jobs(data_dir, jobs, err)) return false;
  bool drawn = render_jobs(jobs, &data, nullptr, err);
  pictures_shutdown();
  if (!drawn) return false;
  ArchiveWriter arc;
  for (size_t i = 0; i < jobs.size(); ++i)
    if (!arc.add(jobs[i].label, std::move(data[i]), err)) return false;
  return arc.write(game_dir + "/" + kChrArchive, err) && boot_list_add(game_dir, kChrArchive, err);
}

bool write_contact_sheets(const std::vector<PicJob>& jobs, const std::string& out_dir, std::string& err) {
  std::vector<Image> images;
  if (!render_jobs(jobs, nullptr, &images, err)) return false;
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  std::map<std::string, std::vector<size_t>> by_sheet;
  for (size_t i = 0; i < jobs.size(); ++i) by_sheet[jobs[i].family].push_back(i);
  for (const auto& [sheet, members] : by_sheet) {
    int cell_w = 0, cell_h = 0;
    for (size_t i : members) cell_w = std::max(cell_w, images[i].width), cell_h = std::max(cell_h, images[i].height);
    // Large pictures are shown at half size or less, so a sheet stays readable.
    const double sc = cell_w >= 640 ? 0.5 : 1.0;
    cell_w = int(cell_w * sc), cell_h = int(cell_h * sc);
    const int label_h = 18, pad = 8;
    cell_w = std::max(cell_w, 200);  // room for the label under a small picture
    int cols = std::max(1, std::min(int(members.size()), std::max(1, 2400 / (cell_w + pad))));
    int rows = (int(members.size()) + cols - 1) / cols;
    int W = cols * (cell_w + pad) + pad, H = rows * (cell_h + label_h + pad) + pad;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.55, 0.58, 0.6);  // a neutral grey shows both light and dark edges
    cairo_paint(cr);
    for (size_t k = 0; k < members.size(); ++k) {
      const Image& img = images[members[k]];
      int x = pad + int(k % size_t(cols)) * (cell_w + pad), y = pad + int(k / size_t(cols)) * (cell_h + label_h + pad);
      cairo_surface_t* pic = cairo_surface_of(img);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, sc, sc);
      cairo_set_source_surface(cr, pic, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(pic);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, 12);
      cairo_move_to(cr, x, y + cell_h + 14);
      cairo_show_text(cr, jobs[members[k]].label.c_str());
    }
    cairo_destroy(cr);
    std::string path = out_dir + "/" + sheet + ".png";
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) return err = path + ": cannot write", false;
  }
  return true;
}

std::string waza_pics_header(const std::vector<std::string>& names) {
  std::string h =
      "// Generated by qm-mkdata from data/chr/waza_pic.tsv: the cut-in picture\n"
      "// name of each technique id (\"CID_\" + name is its label), empty where no\n"
      "// technique is.\n#pragma once\n\ninline constexpr int kWazaPicNum = " +
      std::to_string(names.size()) + ";\ninline constexpr const char* waza_pic_tbl[kWazaPicNum] = {\n";
  for (const std::string& n : names) h += "    \"" + n + "\",\n";
  return h + "};\n";
}

bool build_waza_header(const std::string& data_dir, const std::string& out_dir, std::string& err) {
  std::vector<std::string> names;
  return load_waza_pics(data_dir, names, err) &&
         write_if_changed(out_dir + "/waza_pics.h", waza_pics_header(names), err);
}

}  // namespace qmtool
