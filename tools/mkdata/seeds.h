// Small seed files for the fuzz targets of the game's data readers, made
// by the same writers as the data set: kind "archive", "texfile" or "mes".
#pragma once
#include <string>

namespace qmtool {

bool write_fuzz_seeds(const std::string& kind, const std::string& dir, std::string& err);

}  // namespace qmtool
