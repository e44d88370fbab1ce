// The winning-tile chooser of the draw steering.
#include <cstring>

#include "base/log.h"
#include "match/mjgamechr.h"
#include "rules/agari.h"
#include "rules/game_rand.h"
#include "rules/hai_cnt.h"
#include "rules/pai.h"
#include "rules/ten.h"
#include "techniques/tumo_sel.h"

namespace {

bool hand_ready(seki_rec* hand) {
  return kokusi_tenpai_chk(hand) || titoi_tenpai_chk(hand) || mentu_tenpai_chk(hand);
}

// Step 2: every kind with a hidden copy that scores as the draw.
int mark_winning(const seki_rec* hand, bool marked[HAI_CNT_SIZE]) {
  seki_rec work = *hand;
  const int slot = tumo_slot(&work);
  const int start = rand_pool_next() % 35;
  int n = 0;
  for (int i = 0; i < 35; ++i) {
    int k = (start + i) % 35;
    if (k == 0) k = 1;
    pai x = yama_hai_find(k);
    if (!x) continue;
    work.tehai[slot] = x;
    if (!agari_ten_best(&work)) continue;
    dbg_print("ga:%d %d %x:%s\n", i, k, unsigned(x), pai_name(x));
    n += !marked[k];
    marked[k] = true;
  }
  return n;
}

// Step 3: one marked kind by a pool value, with fall-backs should its copy
// have gone.
pai pick_marked(const bool marked[HAI_CNT_SIZE]) {
  int list[PAI_KINDS], len = 0;
  for (int k = 1; k <= PAI_KINDS; ++k)
    if (marked[k]) list[len++] = k;
  const int v = rand_pool_next();
  if (pai x = yama_hai_find(list[v % len])) {
    dbg_print("gx:%d %d %s\n", v, list[v % len], pai_name(x));
    return x;
  }
  for (int t = 0; t < 8; ++t) {
    const int start = rand_pool_next() % 35;
    for (int i = 0; i < 35; ++i) {
      int k = (start + i) % 35;
      if (k == 0 || !marked[k]) continue;
      if (pai x = yama_hai_find(k)) {
        dbg_print("gb:%d %d %s\n", t, k, pai_name(x));
        return x;
      }
    }
  }
  for (int i = 0; i < len; ++i)
    if (pai x = yama_hai_find(list[i])) return x;
  return 0;
}

// Step 4: no scoring win; the last kind whose reading the analysis finds.
pai last_reading(seki_rec* hand) {
  const int slot = tumo_slot(hand);
  const pai save = hand->tehai[slot];
  pai got = 0;
  for (int k = 1; k <= PAI_KINDS; ++k) {
    pai x = yama_hai_find(k);
    if (!x) continue;
    hand->tehai[slot] = x;
    if (agari_kekka_cpu(hand) > 0) got = x;
  }
  hand->tehai[slot] = save;
  return got;
}

}  // namespace

pai agari_hai_sel(mjgamechr* seat, int /*mode*/) {
  seki_rec* hand = seat->hand;
  if (!hand_ready(hand)) return 0;
  bool marked[HAI_CNT_SIZE] = {};
  if (mark_winning(hand, marked) > 0) return pick_marked(marked);
  return last_reading(hand);
}

pai tumo_agari_hai(mjgamechr* seat) {
  const uint8_t save = seat->hand->tumo;
  seat->hand->tumo = 1;
  pai x = agari_hai_sel(seat, 0);
  seat->hand->tumo = save;
  return x;
}
