// Scoring of one reading: which yaku count together, dora, fu, han, the
// limit class and the points before payments are split.
#pragma once
#include <cstdint>

#include "rules/agari_kekka.h"
#include "rules/rk3_sys.h"

// Limit classes of a score.
enum ten_rank : int {
  TEN_RANK_FU = 0, TEN_RANK_MANGAN = 1, TEN_RANK_HANEMAN = 2, TEN_RANK_BAIMAN = 3,
  TEN_RANK_SANBAIMAN = 4, TEN_RANK_YAKUMAN = 5, TEN_RANK_WYAKUMAN = 6, TEN_RANK_TRIPLE = 7,
  TEN_RANK_YAKUMAN_MAX = 12, TEN_RANK_KAZOE = 13,
};
inline constexpr int TEN_RANK_NAMES = 18;
inline constexpr int TEN_RANK_CLASSES = 14;

extern const char ten_rank_name_tbl[TEN_RANK_NAMES][14];  // Shift-JIS
extern const int32_t ten_rank_pts_tbl[TEN_RANK_CLASSES];  // for a dealer winner

// The scoring work record: values per yaku_id, then the score.
enum : int { TEN_REC_FU = 55, TEN_REC_RANK = 56, TEN_REC_HAN = 57, TEN_REC_TEN = 58, TEN_REC_FAN = 59 };
struct ten_rec {
  int32_t v[60];
};
static_assert(sizeof(ten_rec) == 240);

// Points of a limit class for the seat (two thirds for a winner who is not the dealer).
int32_t ten_rank_pts(int rank, const seki_rec* k);

void ten_calc(const seki_rec* k, ten_rec* rec, agari_kekka* e);
int agari_ten_best(seki_rec* k);
