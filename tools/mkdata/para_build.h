// Builds the byte image of the parameter data "DID_SV_PARA_DAT" from the
// tables under data/.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qmtool {

// False with a message naming the source file and line when a table is bad.
// The technique descriptions are laid out for their cells; one that cannot
// be goes into `refused` when it is given (and is stored as written), else
// it fails the build.
bool build_para_dat(const std::string& data_dir, std::vector<uint8_t>& out, std::string& err,
                    std::vector<std::string>* refused = nullptr);

}  // namespace qmtool
