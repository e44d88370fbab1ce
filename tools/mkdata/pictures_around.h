// Pictures of the four-player select and results, the difficulty select and
// the explanation screen.
#pragma once
#include <vector>

#include "mkdata/pictures_select.h"

namespace qmtool {

const std::vector<SelectRecipe>& around_recipes();

}  // namespace qmtool
