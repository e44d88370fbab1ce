// The speech table built from data/serifu.tsv: every character that plays
// has a line for each role a caller asks for, its calls carry the voice tag
// of that call, and each line fits its balloon.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/act_mes.h"
#include "base/mes_dat.h"
#include "chr_tbl.h"

namespace {

TEST(SerifuData, EveryCharacterHasItsLines) {
  for (int chr = 1; chr <= 24; ++chr)
    for (int n = 0; n < 40; ++n) {
      SCOPED_TRACE(std::to_string(chr) + " line " + std::to_string(n));
      const char* t = serifu_line_get(chr, chr, n);
      const bool results = n == 30 || n == 31 || n == 33;  // the four-seat results' places
      if (n >= 30 && !results) {
        EXPECT_EQ(t, nullptr);
        continue;
      }
      ASSERT_NE(t, nullptr);
      char tag[40];
      std::snprintf(tag, sizeof tag, "[VID_MJ_%s_%03d]", chr_code_tbl[chr], n);
      EXPECT_EQ(std::strncmp(t, tag, std::strlen(tag)) == 0, n <= 7) << "only the calls are voiced";
      uint16_t cells[kMesParseMax + 1];
      char voice[kMesLabelMax + 1], name[kMesNameMax + 1];
      const int32_t cnt = mes_parse(t, cells, voice, name, 0, 0);
      const size_t raw = std::strlen(t) - (n <= 7 ? std::strlen(tag) : 0);
      EXPECT_EQ(size_t(cnt) * 2, raw) << "full-width text only: nothing is dropped";
      EXPECT_LE(cnt, n == 29 ? 7 * 5 : 13 * 3) << "fits its balloon";
    }
}

}  // namespace
