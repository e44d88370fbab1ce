#include "mkdata/para_build.h"

namespace qmtool {

// Until the character tables exist the image is empty.
bool build_para_dat(const std::string&, std::vector<uint8_t>& out, std::string&) {
  out.clear();
  return true;
}

}  // namespace qmtool
