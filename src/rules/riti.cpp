/*
 * Decides whether a seat may declare riichi, which discards keep it one tile from a win, and which
 * concealed kans it may still make afterwards. The discard test rearranges the live hand and
 * restores it; the kan test works on copies of the seat and compares the winning kinds before and
 * after.
 */
#include "rules/riti.h"

#include <cstring>

#include "rules/agari.h"
#include "rules/hai_cnt.h"
#include "rules/kawa.h"
#include "rules/naki.h"

int riti_chk(seki_rec* seat) {
  rk3_sys* s = rk3();
  if (seat->ten < 1000 || seat->riti || seat->bans[BAN_RITI]) return 0;
  if (s->drawable - s->drawn < 1) return 0;
  for (int i = 0; i < seat->naki_num && i < 4; ++i)
    if (seat->naki[i].type != NAKI_ANKAN) return 0;
  return tenpai_chk(seat);
}

int riti_hai_chk(seki_rec* seat) {
  pai keep[14];
  std::memcpy(keep, seat->tehai, sizeof keep);
  std::memset(seat->riti_hai, 0, sizeof seat->riti_hai);
  int n = 0;
  for (int i = 0; i < 14; ++i)
    if (keep[i]) n = i + 1;
  int flagged = 0;
  for (int i = 0; i < n; ++i) {
    int w = 0;
    // The hand is rebuilt without tile i and with no gap, while the flag uses the original slot
    // number, so the flags fit only the present hand order.
    for (int j = 0; j < 14; ++j)
      if (j != i && keep[j]) seat->tehai[w++] = keep[j];
    while (w < 14) seat->tehai[w++] = 0;
    if (kokusi_tenpai_chk(seat) || titoi_tenpai_chk(seat) || mentu_tenpai_chk(seat)) {
      seat->riti_hai[i] = 1;
      ++flagged;
    }
  }
  std::memcpy(seat->tehai, keep, sizeof keep);
  return flagged;
}

namespace {

// Marks every kind that completes the hand when put into slot d.
void machi_mark(seki_rec* k, int d, uint8_t mark[PAI_KINDS + 1]) {
  std::memset(mark, 0, PAI_KINDS + 1);
  if (d < 0 || d >= HAND_SLOTS) return;
  pai was = k->tehai[d];
  for (int kind = 1; kind <= PAI_KINDS; ++kind) {
    k->tehai[d] = pai(kind);
    kekka_build(k);
    mark[kind] = kekka_num > 0;
  }
  k->tehai[d] = was;
}

// The seat as it would stand after the concealed kan o.
void ankan_apply(seki_rec* k, const naki_opt& o) {
  k->naki[k->naki_num++] = o;
  for (pai t : o.hai)
    for (pai& h : k->tehai)
      if (t && h == t) h = 0;
  tehai_sort(k->tehai);
}

}  // namespace

int riti_ankan_chk(seki_rec* seat) {
  if (seat->opt_num <= 0) return 0;
  seki_rec work;
  int d = tumo_slot(seat);
  uint8_t before[PAI_KINDS + 1], after[PAI_KINDS + 1];
  work = *seat;
  // Overwriting the drawn tile gives the waits from before the draw. A kan uses up three more
  // slots, so the later trial uses d - 3: slot 10 instead of 13 without melds.
  machi_mark(&work, d, before);
  naki_opt kept[SEKI_OPT_MAX];
  int n = 0;
  int num = seat->opt_num < SEKI_OPT_MAX ? seat->opt_num : SEKI_OPT_MAX;
  for (int i = 0; i < num && i < 8; ++i) {
    work = *seat;
    if (work.naki_num >= 4) continue;
    ankan_apply(&work, seat->opt[i]);
    machi_mark(&work, d - 3, after);
    // A kan survives only if all 34 marks agree; gaining a wait rules it out as much as losing
    // one.
    if (std::memcmp(before, after, sizeof before) == 0) kept[n++] = seat->opt[i];
  }
  for (int i = 0; i < n; ++i) seat->opt[i] = kept[i];
  seat->opt_num = n;
  return n;
}

void riti_clear() {
  rk3_sys* s = rk3();
  // riti_declare raises the table and seat counts together, so both are cleared together.
  s->riti_sticks = 0;
  for (int i = 0; i < s->seats; ++i) s->seki[i].own_sticks = 0;
}
