// Pictures of the select mode's status screen: background and window, tab
// strip, row parts, totals panel, buttons, name plates and the confirm dialog.
#pragma once
#include <vector>

#include "mkdata/pictures_select.h"

namespace qmtool {

const std::vector<SelectRecipe>& stat_recipes();

}  // namespace qmtool
