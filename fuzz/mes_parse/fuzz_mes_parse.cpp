// Message texts: any bytes parse into at most 511 cells with a bounded
// voice label and speaker name, and the cells lay out and reveal on a page
// (scrolling included) without leaving the record's tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/act_mes.h"

namespace {

act_mes g_rec;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int32_t mode = data[0] & 1;
  int32_t layout = (data[0] >> 1) % 3;
  std::vector<char> text(data + 1, data + size);
  text.push_back(0);

  uint16_t cells[kMesParseMax + 1];
  char voice[kMesLabelMax + 1], name[kMesNameMax + 1];
  int32_t n = mes_parse(text.data(), cells, voice, name, mode, 32);
  check(n >= 0 && n <= kMesParseMax && cells[n] == 0);
  check(std::strlen(voice) <= size_t(kMesLabelMax) && std::strlen(name) <= size_t(kMesNameMax));

  std::memset(&g_rec, 0, sizeof g_rec);
  mes_cur = &g_rec;
  if (layout == 0) mes_win_set_a();
  if (layout == 1) mes_win_set_b();
  if (layout == 2) mes_win_set_c();
  g_rec.text_mode = mode;
  g_rec.copy = 1;  // no backlog, no voice
  mes_page_clear();
  for (int i = 0; i < 3; ++i) mes_set(text.data());
  g_rec.active = 1;
  for (int i = 0; i < 4 * kMesCells && !(mes_step() && g_rec.page_done); ++i) g_rec.wait = 0;
  check(g_rec.lay_line >= 0 && g_rec.lay_line < kMesLines && g_rec.next_cell < kMesCells);
  mes_cur = nullptr;
  return 0;
}
