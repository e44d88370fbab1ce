// Event-script lines: any bytes parse into a command id of the table, and
// the labels, choices and counts they leave stay inside their buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/data_err.h"
#include "base/evt_cg.h"
#include "frontend/evt.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data_err_quiet(true);
  std::vector<char> line(data, data + size);
  line.push_back(0);
  const int32_t id = evt_line(line.data());
  check(id >= 0 && id <= EVT_WAZA);
  check(std::memchr(evt_cg_label, 0, sizeof evt_cg_label) != nullptr);
  check(std::memchr(evt.se_label, 0, sizeof evt.se_label) != nullptr);
  check(evt.sel_count >= 0 && evt.sel_count <= kEvtChoiceMax);
  for (const auto& s : evt.sel) check(std::memchr(s, 0, sizeof s) != nullptr);
  check(evt.layer >= 0 && evt.layer < kEvtLayers);
  check(evt.wait_count >= 0);
  return 0;
}
