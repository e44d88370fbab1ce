// Pictures of the save and load screen and of the select screens' panels:
// the first hero, the announcements, the lists' marks and strips, the
// detail panel and its name sheets. The name sheets are drawn from the
// tables under the data folder given to picture_source_dir_set.
#pragma once
#include <string>
#include <vector>

struct _cairo;

namespace qmtool {

struct SelectRecipe {
  const char* name;
  int width, height;
  void (*draw)(_cairo*);
};
const std::vector<SelectRecipe>& select_recipes();

// The drawing helpers the select screens' pictures share.
namespace sel {
void rgb(_cairo* cr, double r, double g, double b, double a = 1.0);
// A line of text with its left edge at x and its middle at cy.
void text_left(_cairo* cr, const std::string& utf8, double x, double cy, double size, bool bold = false);
// Text shrunk to fit `width` when it would run over.
void text_fit(_cairo* cr, const std::string& utf8, double x, double cy, double size, double width, bool bold = false);
// A dark rounded panel with a gold edge.
void panel(_cairo* cr, double x, double y, double w, double h, double r, double alpha = 0.88);
// A room in one tint fading down, with a faint diagonal weave.
void room(_cairo* cr, double r, double g, double b);
// A gold frame over a faint gold wash (its alpha `wash`, the frame `line` wide).
void highlight(_cairo* cr, double x, double y, double w, double h, double r, double wash, double line);
// A menu strip with its label centred: gold with dark text when lit, else
// the plain tint (RGBA) with pale text; a pale gold edge either way.
void lit_strip(_cairo* cr, double x, double y, double w, double h, double radius, bool lit, const double (&plain)[4],
               const char* label, double size);
}  // namespace sel

}  // namespace qmtool
