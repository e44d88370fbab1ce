// A small parameter image built in memory, and a clean save, for the tests
// of the character and member code.
#pragma once
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "base/gameflag.h"
#include "techniques/para_dat.h"

// Builds a parameter image as one byte vector, a header followed by the character, technique and
// item rows, and gives tests setters that patch single fields at offsets worked out from the three
// counts. The vector starts zeroed, so a field no test sets reads as 0, and ids must stay below
// the counts given to the constructor. Fields are set first, then load() hands the bytes to the
// real loader. CharFixture clears the save before each test and frees the parameter data after it.
struct ParaImage {
  std::vector<uint8_t> b;
  int chr_num, waza_num, item_num;

  ParaImage(int chr = CHR_ID_MAX, int waza = WAZA_ID_MAX, int item = ITEM_ID_MAX)
      : chr_num(chr), waza_num(waza), item_num(item) {
    b.assign(PARA_HEAD_SIZE + size_t(chr) * PARA_CHR_ROW + size_t(waza) * PARA_WAZA_ROW + size_t(item) * PARA_ITEM_ROW,
             0);
    put(8, chr);
    put(12, PARA_HEAD_SIZE);
    put(16, waza);
    put(20, int32_t(chr_off() + size_t(chr) * PARA_CHR_ROW));
    put(24, item);
    put(28, int32_t(waza_off() + size_t(waza) * PARA_WAZA_ROW));
  }
  size_t chr_off() const { return PARA_HEAD_SIZE; }
  size_t waza_off() const { return chr_off() + size_t(chr_num) * PARA_CHR_ROW; }
  size_t item_off() const { return waza_off() + size_t(waza_num) * PARA_WAZA_ROW; }
  void put(size_t off, int32_t v) { std::memcpy(b.data() + off, &v, 4); }

  void chr_base(int id, int p, int32_t v) { put(chr_off() + size_t(id) * PARA_CHR_ROW + PCHR_BASE + 4 * size_t(p), v); }
  size_t waza_row(int id) const { return waza_off() + size_t(id) * PARA_WAZA_ROW; }
  // Copies no terminator. The zero fill ends the name, so a shorter name written over a longer one
  // keeps the longer one's tail.
  void waza_name(int id, const char* s) { std::memcpy(b.data() + waza_row(id), s, std::strlen(s)); }
  void waza_i32(int id, int off, int32_t v) { put(waza_row(id) + size_t(off), v); }
  void waza_code(int id, int code) { b[waza_row(id) + PWAZA_CODE] = uint8_t(code); }
  // Spreads the mask over four bytes, one per bit from the lowest: 5 becomes 1, 0, 1, 0.
  void waza_mask(int id, int mask) {
    for (int k = 0; k < 4; ++k) b[waza_row(id) + PWAZA_MASK + size_t(k)] = uint8_t((mask >> k) & 1);
  }
  void var_i32(int id, int v, int off, int32_t x) {
    put(waza_row(id) + PWAZA_VAR + size_t(v) * PWAZA_VAR_SIZE + size_t(off), x);
  }
  // SP factors A and B and the gauge factor of every variant.
  void waza_cost(int id, int32_t a, int32_t b_, int32_t gauge) {
    for (int v = 0; v < PWAZA_VAR_NUM; ++v) {
      var_i32(id, v, PVAR_SP_A, a);
      var_i32(id, v, PVAR_SP_B, b_);
      var_i32(id, v, PVAR_GAUGE, gauge);
    }
  }
  bool load() { return para_dat_load_image(b.data(), uint32_t(b.size())) == 1; }
};

// A zeroed game save, allocated on first use as the start-up scene would.
inline void gameflag_fresh() {
  if (!gameflag.buf) gameflag_init();
  gameflag_clear();
}

class CharFixture : public ::testing::Test {
 protected:
  void SetUp() override { gameflag_fresh(); }
  void TearDown() override { para_dat_free(); }
};
