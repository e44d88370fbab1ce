/*
 * Finds winning tiles by trial: each kind is written into one hand slot and agari_ten_best judges
 * the result. The seat record itself is the workspace, so the slot and the altered flags are put
 * back before returning. The riichi summary sets the flags, gathers a class range per slot and
 * folds it into machi_sum.
 */
#include "rules/machi.h"

#include "rules/ten.h"

namespace {

bool machi_trial(seki_rec* k, int slot, int kind) {
  k->tehai[slot] = pai_make(kind, 0);
  return agari_ten_best(k) != 0;
}

bool slot_ok(int slot) { return slot >= 0 && slot < HAND_SLOTS; }

}  // namespace

int machi_ten(seki_rec* k, int slot) {
  if (!slot_ok(slot)) return 0;
  pai save = k->tehai[slot];
  int ok = 0;
  for (int kind = 1; kind <= PAI_KINDS && !ok; ++kind) ok = machi_trial(k, slot, kind);
  k->tehai[slot] = save;
  return ok;
}

int machi_ten_riti(seki_rec* k, int slot) {
  if (k->ten < 1000 || !slot_ok(slot)) return 0;
  pai save = k->tehai[slot];
  int ok = 0;
  for (int kind = 1; kind <= PAI_KINDS; ++kind) {
    if (!machi_trial(k, slot, kind)) continue;
    ok = 1;
    int v = k->kekka.ten_rank;
    // A negative bound means not set yet, so the first win sets both. Classes 3 and then 5 leave 3
    // and 5. Bounds from an earlier call keep widening unless reset to -1.
    if (k->rank_lo[slot] < 0 || k->rank_lo[slot] > v) k->rank_lo[slot] = v;
    if (k->rank_hi[slot] < 0 || k->rank_hi[slot] < v) k->rank_hi[slot] = v;
  }
  k->tehai[slot] = save;
  return ok;
}

void tenpai_ten_chk(seki_rec* k) {
  for (int i = 0; i < 14; ++i) k->riti_hai[i] = 0, k->rank_lo[i] = k->rank_hi[i] = -1;
  uint8_t tumo = k->tumo, riti = k->riti, ippatsu = k->ippatsu, sute = k->sute_num;
  int8_t riti_sute = k->riti_sute_num;
  // The old count is stored before the raise, the same relation a riichi discard leaves behind in
  // sute_set.
  k->riti_sute_num = int8_t(k->sute_num);
  k->sute_num = uint8_t(k->sute_num + 1);
  k->riti = k->ippatsu = k->tumo = 1;
  int m = k->naki_num < 0 ? 0 : k->naki_num > 4 ? 4 : k->naki_num;
  int slot = 13 - 3 * m;
  if (machi_ten_riti(k, slot)) k->riti_hai[slot] = 1;
  k->tumo = tumo, k->riti = riti, k->ippatsu = ippatsu, k->sute_num = sute, k->riti_sute_num = riti_sute;
  k->machi_sum[0] = k->machi_sum[1] = k->machi_sum[2] = 0;
  int lo = 1000, hi = -1;
  for (int i = 0; i < 14; ++i) {
    if (!k->riti_hai[i]) continue;
    if (k->rank_lo[i] < lo) lo = k->rank_lo[i];
    if (k->rank_hi[i] > hi) hi = k->rank_hi[i];
  }
  if (hi >= 0) k->machi_sum[0] = 1, k->machi_sum[1] = lo, k->machi_sum[2] = hi;
}
