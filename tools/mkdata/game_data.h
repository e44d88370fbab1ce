// Builds the whole default data set into a game folder: the boot list and
// the archives it names.
#pragma once
#include <string>

namespace qmtool {

inline constexpr const char* kBootList = "QM_BOOT.DAT";
inline constexpr const char* kPictureArchive = "QM_CG.DAT";
inline constexpr const char* kDataArchive = "QM_DATA.DAT";

bool build_game_data(const std::string& data_dir, const std::string& game_dir, std::string& err);
// The generated headers the program includes.
bool build_headers(const std::string& data_dir, const std::string& out_dir, std::string& err);

}  // namespace qmtool
