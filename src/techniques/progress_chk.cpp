// Conditions of the progression news: bonuses, hero progress and the
// all-beaten tests.
#include "base/gameflag.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/progress.h"

namespace {

// Only the upper side is limited. The sums are built in 64 bits so that they cannot wrap before
// the comparison, and the cast is reached only by values at or below POINT_CAP.
int32_t capped(int64_t v) { return v > POINT_CAP ? POINT_CAP : int32_t(v); }

int32_t battle_sum(const int32_t* arr) {
  int64_t sum = 0;
  // The table is flat with DIFF_SLOTS entries per opponent, so opponent 2 at difficulty 1 lies at
  // 2 * DIFF_SLOTS + 1. Row 0 is left out of the sum.
  for (int o = 1; o < CHR_REC_NUM; ++o)
    for (int d = 0; d < DIFF_SLOTS; ++d) sum += arr[o * DIFF_SLOTS + d];
  return capped(sum);
}

bool unpaid(int off) { return gameflag_u8(off) == 0; }

bool vs_beaten_012() { return vs_all_beaten(0) && vs_all_beaten(1) && vs_all_beaten(2); }
bool sp_beaten_012() { return sp_all_beaten(0) && sp_all_beaten(1) && sp_all_beaten(2); }

// A bonus is due while its own paid byte is still 0. The paid bytes of the difficulties lie side
// by side, which is why d is added to the flag offset.
int vs_bonus(int d) { return unpaid(GF_VS_BONUS_PAID + d) && vs_all_beaten(d) ? 1 : 0; }
int sp_bonus(int d) { return unpaid(GF_SP_BONUS_PAID + d) && sp_all_beaten(d) ? 1 : 0; }

}  // namespace

int32_t teki_win_sum(int c) {
  const chr_rec* rec = chr_rec_get(c);
  return rec ? battle_sum(rec->teki_win) : 0;
}

int32_t teki_lose_sum(int c) {
  const chr_rec* rec = chr_rec_get(c);
  return rec ? battle_sum(rec->teki_lose) : 0;
}

// The opponent part arrives already capped, so adding pato_win could pass the cap again; the
// second capping keeps the total in range.
int32_t win_total(int c) {
  const chr_rec* rec = chr_rec_get(c);
  return rec ? capped(int64_t(teki_win_sum(c)) + rec->pato_win) : 0;
}

// Wins of the character itself only; other heroes' wins do not count.
int hero_all_beaten(int h, int d) {
  // One listed character that gives 1 in same_chr_chk and has no win at d settles the answer as 0.
  // An empty list gives 1.
  int32_t all[CHR_LIST_MAX];
  const int n = chr_list_all(all);
  for (int k = 0; k < n; ++k)
    if (same_chr_chk(h, all[k]) == 1 && win_count(h, all[k], d) == 0) return 0;
  return 1;
}

// Returns the index of the next mark due, or 0 for none, and sets nothing itself. One mark comes
// out per call: with 120 wins and no marks the answer is MARK_CLV_A, and MARK_CLV_B follows only
// once the first mark has been stored.
int hero_progress_chk(int h) {
  const chr_rec* rec = chr_rec_get(h);
  if (!rec) return 0;
  const uint8_t* m = rec->mark;
  if (m[MARK_CLV_A] && m[MARK_CLV_B] && m[MARK_CLV_C]) return 0;
  const int32_t t = win_total(h);
  if (t >= 20 && !m[MARK_CLV_A]) return MARK_CLV_A;
  if (t >= 100 && !m[MARK_CLV_B]) return MARK_CLV_B;
  // This mark does not look at the win total, so it can come before the other two. Difficulties 0
  // to 2 are each required.
  if (!m[MARK_CLV_C] && hero_all_beaten(h, 0) && hero_all_beaten(h, 1) && hero_all_beaten(h, 2)) return MARK_CLV_C;
  return 0;
}

int bonus_chk_2() { return unpaid(GF_EXPERT_OPEN) && sp_all_beaten(-1) ? 1 : 0; }
int bonus_chk_3() { return unpaid(GF_CAP_RAISE_A) && vs_beaten_012() ? 1 : 0; }
int bonus_chk_4() { return unpaid(GF_CAP_RAISE_B) && sp_all_beaten(-1) ? 1 : 0; }
int bonus_chk_5() { return unpaid(GF_CAP_RAISE_C) && sp_beaten_012() ? 1 : 0; }
int bonus_chk_20() { return vs_bonus(0); }
int bonus_chk_21() { return vs_bonus(1); }
int bonus_chk_22() { return vs_bonus(2); }
int bonus_chk_23() { return vs_bonus(3); }
int bonus_chk_30() { return sp_bonus(0); }
int bonus_chk_31() { return sp_bonus(1); }
int bonus_chk_32() { return sp_bonus(2); }
int bonus_chk_33() { return sp_bonus(3); }
