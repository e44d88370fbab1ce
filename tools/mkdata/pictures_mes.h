// Fixed pictures of the message window, the backlog and the speech
// balloons, and the review sheets of every picture the builder draws.
#pragma once
#include <string>
#include <vector>

#include "mkdata/portrait_pics.h"

namespace qmtool {

// "CID_MES_WIN", "CID_MES_ICON", "CID_TEX_MES_BAR", "CID_MA_SERIFU_BG_P1".."P4".
std::vector<PicJob> fixed_picture_jobs();

// qm-mkdata --sheets: the character families, the cut-ins and every fixed
// picture (these and data/pictures.tsv's), one PNG per family.
bool build_contact_sheets(const std::string& data_dir, const std::string& out_dir, std::string& err);

}  // namespace qmtool
