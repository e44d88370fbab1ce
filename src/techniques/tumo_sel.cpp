/*
 * Picks hidden wall tiles by kind or group and works out the waits of a hand. The choosers count
 * the hand, take a start from the random pool and walk through their kinds until yama_hai_find
 * yields a copy; a result of 0 means that no tile fits. They only name a tile and leave the wall
 * as it is. The wait functions put trial tiles into the hand itself and then restore both the
 * tiles and the stored result, so the hand must be writable and not be read by others meanwhile.
 */
#include "techniques/tumo_sel.h"

#include <cstring>

#include "match/mjgamechr.h"
#include "rules/agari.h"
#include "rules/game_rand.h"
#include "rules/hai_cnt.h"
#include "rules/hai_query.h"
#include "rules/hai_seen.h"
#include "rules/ten.h"
#include "rules/yama.h"

namespace {

int pool_next() { return rand_pool_next(); }

// Kind counts of the 14 hand slots, kept apart from the shape tests' array.
void kind_counts(const seki_rec* hand, uint8_t cnt[HAI_CNT_SIZE]) {
  hai_cnt(hand);
  std::memcpy(cnt, hai_cnt_tbl, HAI_CNT_SIZE);
}

constexpr int kSuitBase[3] = {1, 19, 10};  // characters, circles, bamboo

// Scans kinds (start + i) mod 35, i = 0..34, skipping kind 0, for a hidden
// copy of a kind that passes the test.
template <class Fn>
pai scan35(int start, Fn ok) {
  for (int i = 0; i < 35; ++i) {
    int k = (start + i) % 35;
    if (k == 0 || !ok(k)) continue;
    if (pai x = yama_hai_find(k)) return x;
  }
  return 0;
}

// Walks the seven honour kinds 28 to 34 from a start of 0..6 and accepts those of which the hand
// holds lo..hi copies.
pai scan_value_honours(const seki_rec* hand, const uint8_t* cnt, int start, int lo, int hi) {
  for (int i = 0; i < 7; ++i) {
    int k = 28 + (start + i) % 7;
    if (!yakuhai_chk(hand, pai_make(k, 0)) || cnt[k] < lo || cnt[k] > hi) continue;
    if (pai x = yama_hai_find(k)) return x;
  }
  return 0;
}

// Prefers honours held as a pair, then single ones, then those held up to three times. The first
// threshold grows with the level: level 4 gives 70. A failed roll or an empty search falls through
// to the next step, so the number of pool values used varies.
pai mode_value_honour(const seki_rec* hand, const uint8_t* cnt, int r, int level) {
  int start = r % 7;
  if (pool_next() < level * 5 + 50)
    if (pai x = scan_value_honours(hand, cnt, start, 2, 2)) return x;
  if (pool_next() < 80)
    if (pai x = scan_value_honours(hand, cnt, start, 1, 1)) return x;
  return scan_value_honours(hand, cnt, start, 0, 3);
}

// Kinds that are dora come first; the second scan repeats the search without that condition.
pai mode_held(const uint8_t* cnt, int r, int held) {
  if (pai x = scan35(r, [&](int k) { return dora_cnt(k) > 0 && cnt[k] == held; })) return x;
  return scan35(r, [&](int k) { return cnt[k] == held; });
}

// The start is folded on four, so a start of 5 begins at kind 29 and goes on with 30, 31 and 28.
pai mode_winds(const uint8_t* cnt, int start) {
  for (int i = 0; i < 4; ++i) {
    int k = 28 + (start + i) % 4;
    if (cnt[k] >= 4) continue;
    if (pai x = yama_hai_find(k)) return x;
  }
  return 0;
}

}  // namespace

// The meld count is held to 0..4, so the slot stays within 1..13; two melds give slot 7.
int tumo_slot(const seki_rec* hand) {
  int m = hand->naki_num < 0 ? 0 : hand->naki_num > 4 ? 4 : hand->naki_num;
  return 13 - 3 * m;
}

pai yama_hai_find(int kind) {
  if (kind < 1 || kind > PAI_KINDS || hai_out_cnt(kind) >= 4) return 0;
  const rk3_sys* s = rk3();
  for (int c = 0; c < 4; ++c) {
    pai x = pai_make(kind, c);
    for (const yama_cell& y : s->yama) {
      if (y.hai != x) continue;
      // A copy must be hidden, unowned, not shown as dora and not broken. When its cell fails, the
      // search goes on with the next copy, as the tile lies in no other cell.
      if (y.state == YAMA_HIDDEN && y.owner == NONE_OWNER && !dora_hai_shown(x) && !hai_brk_chk(x)) return x;
      break;
    }
  }
  return 0;
}

pai tumo_hai_mode(mjgamechr* seat, int mode, int level, int kind) {
  const seki_rec* hand = seat->hand;
  uint8_t cnt[HAI_CNT_SIZE];
  kind_counts(hand, cnt);
  // Taken before the switch, so modes that do not use it still consume one pool value; moving it
  // would shift the random sequence.
  const int r = pool_next();
  switch (mode) {
    case 1: case 2: case 3:
      // The kinds wrap within the suit: mode 2 with r = 7 tries 26, 27 and then 19 to 25.
      for (int i = 0; i < 9; ++i)
        if (pai x = yama_hai_find(kSuitBase[mode - 1] + (r + i) % 9)) return x;
      return 0;
    case 4:
      for (int i = 0; i < 7; ++i)
        if (pai x = yama_hai_find(28 + (r + i) % 7)) return x;
      return 0;
    case 5: return mode_held(cnt, r, 1);
    case 6: return mode_held(cnt, r, 2);
    case 7: return scan35(r % 35, [&](int k) { return dora_cnt(k) > 0 && cnt[k] < 4; });
    case 8: return mode_value_honour(hand, cnt, r, level);
    case 9: case 10: case 11: return yama_hai_find(PAI_HAKU + (mode - 9));
    case 12: return yama_hai_find(kind);
    case 13: return mode_winds(cnt, r % 7);
    default: return 0;
  }
}

// ---- wait tables ----

namespace {

// The check for 0 keeps the points from the first slot that wins with a kind and counts that kind
// once over several slots. agari_ten_best leaves its points in hand->kekka, so the callers save
// and restore that field.
int machi_try_slot(seki_rec* hand, int32_t* table, int slot) {
  int n = 0;
  const pai save = hand->tehai[slot];
  for (int k = 1; k <= PAI_KINDS; ++k) {
    hand->tehai[slot] = pai_make(k, 0);
    if (agari_ten_best(hand) && table[k] == 0) {
      table[k] = hand->kekka.ten;
      ++n;
    }
  }
  hand->tehai[slot] = save;
  return n;
}

}  // namespace

int machi_get(seki_rec* hand, int32_t table[MACHI_TBL]) {
  std::memset(table, 0, sizeof(int32_t) * MACHI_TBL);
  const agari_kekka keep = hand->kekka;  // the seat's own reading is not ours to change
  const int slot = tumo_slot(hand);
  int n = 0;
  // With the draw in hand, replacing each tile in turn shows the waits left after discarding it.
  // In riichi, or before the draw, only the draw slot can change.
  if (hand->tehai[slot] != 0 && !hand->riti) {
    for (int j = 0; j <= slot; ++j) n += machi_try_slot(hand, table, j);
  } else {
    n = machi_try_slot(hand, table, slot);
  }
  hand->kekka = keep;
  return n;
}

int machi_get_slot(seki_rec* hand, int32_t table[MACHI_TBL], int slot) {
  std::memset(table, 0, sizeof(int32_t) * MACHI_TBL);
  // The table is cleared before this test, so a bad slot still leaves the caller with an empty
  // table.
  if (slot < 0 || slot > 13) return 0;
  const agari_kekka keep = hand->kekka;
  int n = machi_try_slot(hand, table, slot);
  hand->kekka = keep;
  return n;
}
