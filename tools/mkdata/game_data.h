// Builds the whole default data set into a game folder: the boot list and
// the archives it names.
#pragma once
#include <string>

#include "base/data_set.h"

namespace qmtool {

inline constexpr const char* kBootList = kBootListFile;
inline constexpr const char* kPictureArchive = kArchivePictures;
inline constexpr const char* kDataArchive = kArchiveData;

bool build_game_data(const std::string& data_dir, const std::string& game_dir, std::string& err);
// The generated headers the program includes.
bool build_headers(const std::string& data_dir, const std::string& out_dir, std::string& err);

}  // namespace qmtool
