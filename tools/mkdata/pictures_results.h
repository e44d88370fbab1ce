// Pictures of the four-seat results' places and of the staff roll.
#pragma once
#include <string>
#include <vector>

#include "mkdata/portrait_pics.h"

namespace qmtool {

// "CID_MA_P4_RANK" and the staff roll's sheets below.
bool results_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err);

// The staff roll's sheets: "CID_TITLE_ED", the name cards "CID_ENDING_NAME"
// (data/chr/ending.tsv) and the credit lines "CID_ENDING_NAME2".
bool ending_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err);

}  // namespace qmtool
