#include "rules/hai_seen.h"

#include <cstring>

#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/yama.h"

namespace {

constexpr int USED_SLOTS = 14;

int seat_count() { return rk3()->seats < SEKI_MAX ? rk3()->seats : SEKI_MAX; }

int naki_count(const seki_rec& k) { return k.naki_num < 0 ? 0 : k.naki_num > 4 ? 4 : k.naki_num; }

// How often the seat's hand holds x exactly and how many tiles of its kind.
void tehai_scan(const seki_rec& k, pai x, int& exact, int& kind) {
  for (int j = 0; j < USED_SLOTS; ++j) {
    exact += k.tehai[j] == x;
    kind += pai_kind(k.tehai[j]) == pai_kind(x);
  }
}

void naki_scan(const seki_rec& k, pai x, int& exact, int& kind) {
  for (int m = 0; m < naki_count(k); ++m)
    for (pai t : k.naki[m].hai) {
      exact += t == x;
      kind += t != 0 && pai_kind(t) == pai_kind(x);
    }
}

// Some seat holds x, or four or more tiles of its kind, in the hand, the
// melds or both together.
int seat_holds(pai x, bool in_hand, bool in_melds) {
  if (pai_kind(x) == 0) return 0;
  for (int i = 0; i < seat_count(); ++i) {
    int exact = 0, kind = 0;
    if (in_hand) tehai_scan(rk3()->seki[i], x, exact, kind);
    if (in_melds) naki_scan(rk3()->seki[i], x, exact, kind);
    if (exact > 0 || kind >= 4) return 1;
  }
  return 0;
}

// The visible copies one exact tile contributes; shared by hai_seen_cnt and
// the repair so both judge the table alike.
int hai_seen_one(pai x) {
  int n = dora_hai_shown(x);
  int where = kawa_hai_where(x);
  if (where != 0) n += 1;
  n += tehai_hai_chk(x);
  if (where != 2) n += naki_hai_chk(x);
  return n;
}

int hidden_cells() {
  int n = 0;
  for (const yama_cell& y : rk3()->yama) n += y.state == YAMA_HIDDEN;
  return n;
}

// Steps 1-4 of the repair: the tiles nowhere in sight, lower copies first.
int repair_free_list(pai* list) {
  uint8_t seen[256] = {};
  int kcnt[64] = {};
  for (int c = 0; c < 4; ++c)
    for (int k = 1; k <= PAI_KINDS; ++k) {
      pai x = pai_make(k, c);
      int n = hai_seen_one(x);
      // A destroyed tile is out of play; it must not come back into the wall.
      if (n == 0 && hai_brk_chk(x)) n = 1;
      seen[x] = uint8_t(n);
      kcnt[k] += n;
    }
  int len = 0;
  for (int c = 0; c < 4; ++c)
    for (int k = 1; k <= PAI_KINDS; ++k) {
      pai x = pai_make(k, c);
      if (kcnt[k] >= 4 || seen[x] != 0) continue;
      list[len++] = x;
      kcnt[k]++;
    }
  return len;
}

}  // namespace

int kawa_hai_where(pai x) {
  const rk3_sys* s = rk3();
  if (x == 0) return 0;
  for (int i = 0; i < s->kawa_num && i < KAWA_MAX; ++i)
    if (s->kawa[i].hai == x) return kawa_st_taken(kawa_st(s->kawa[i])) ? 2 : 1;
  return 0;
}

int tehai_hai_chk(pai x) { return seat_holds(x, true, false); }

int naki_hai_chk(pai x) { return seat_holds(x, false, true); }

int seki_hai_chk(pai x) { return seat_holds(x, true, true); }

int hai_brk_chk(pai x) {
  const rk3_sys* s = rk3();
  for (int i = 0; i < s->destroyed_num && i < DESTROYED_MAX; ++i)
    if (s->destroyed[i] == x) return 1;
  return 0;
}

int hai_seen_cnt(int kind) {
  if (kind < 1 || kind > PAI_KINDS) return 0;
  int n = 0;
  for (int c = 0; c < 4; ++c) n += hai_seen_one(pai_make(kind, c));
  return n;
}

pai yama_hai_free(int kind) {
  if (kind < 1 || kind > PAI_KINDS) return 0;
  for (const yama_cell& y : rk3()->yama) {
    if (y.state != YAMA_HIDDEN || pai_kind(y.hai) != kind) continue;
    if (dora_hai_shown(y.hai) || kawa_hai_where(y.hai) || seki_hai_chk(y.hai) || hai_brk_chk(y.hai)) continue;
    return y.hai;
  }
  return 0;
}

void hai_seen_map(uint8_t out[256], const seki_rec* seat, int all_hands) {
  std::memset(out, 0, 256);
  for (int c = 0; c < 4; ++c)
    for (int k = 1; k <= PAI_KINDS; ++k) {
      pai x = pai_make(k, c);
      int held = all_hands ? seki_hai_chk(x) : naki_hai_chk(x);
      if (dora_hai_shown(x) || kawa_hai_where(x) || held) out[x] = 1;
    }
  if (!seat) return;
  for (int j = 0; j < USED_SLOTS; ++j) out[seat->tehai[j]] = 1;
}

void hai_unseen_cnt(uint8_t out[256], const seki_rec* seat, int all_hands) {
  uint8_t map[256];
  hai_seen_map(map, seat, all_hands);
  std::memset(out, 0, 256);
  for (int x = 0; x < 256; ++x)
    if (map[x]) out[x & PAI_KIND_MASK]++;
  out[0] = 0;
  for (int k = 1; k <= PAI_KINDS; ++k) out[k] = uint8_t(4 - out[k]);
}

int yama_repair() {
  pai list[PAI_TOTAL];
  bool used[PAI_TOTAL] = {};
  int n = repair_free_list(list);
  if (hidden_cells() > n) return 0;
  for (yama_cell& y : rk3()->yama) {
    if (y.state != YAMA_HIDDEN) continue;
    int i = (game_rand() + 1) % n;
    while (used[i]) i = (i + 1) % n;
    used[i] = true;
    y.hai = list[i];
  }
  return 1;
}
