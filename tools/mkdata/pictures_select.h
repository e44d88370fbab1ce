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

}  // namespace qmtool
