// Pictures of the win window (yaku names, values, the point panel), of the
// four-seat results' places and of the staff roll.
#pragma once
#include <string>
#include <vector>

#include "mkdata/portrait_pics.h"

namespace qmtool {

// "CID_MA_YAKU_WIN", "_NAME", "_TEN", "_PT_BG", "_PT_KAZ", "CID_MA_P4_RANK";
// the names come from data/yaku_pics.tsv.
bool yaku_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err);

// The staff roll's sheets: "CID_TITLE_ED", the name cards "CID_ENDING_NAME"
// (data/chr/ending.tsv) and the credit lines "CID_ENDING_NAME2".
bool ending_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err);

}  // namespace qmtool
