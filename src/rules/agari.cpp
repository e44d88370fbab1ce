/*
 * Finds the ways a seat's complete hand can be read and lists those that have a yaku. agari_chk
 * tests the shape first, then kekka_build clears the shared list and runs the builders for
 * thirteen orphans, seven pairs and the standard four sets with a pair. Each builder fills the
 * entry at kekka_num and raises that number only when the reading stands. Orphans must come first,
 * because that builder writes entry 0 and sets the number to 1 instead of adding to it. The next
 * build overwrites the list, so a caller that needs it longer has to copy it, as agari_kekka_cpu
 * does.
 */
#include "rules/agari.h"

#include <cstring>

#include "rules/hai_cnt.h"
#include "rules/yama.h"

// Only the first kekka_num entries are readings. A rejected one can leave its data in the entry
// just behind them until that entry is taken again or the next build clears it.
agari_kekka kekka_list[KEKKA_MAX];
int kekka_num;
agari_kekka kekka_work[KEKKA_MAX];
agari_kekka kekka_cpu[KEKKA_MAX];

namespace {

// Entries written since the last clear: clearing only those keeps every
// unused entry zero without wiping the whole list on each build.
int g_kekka_touched = KEKKA_MAX;

// Does not raise kekka_num; the caller does once the reading stands. The caller also keeps idx
// below KEKKA_MAX. The mark rises even for a reading that is dropped later, so the next build
// wipes that one too.
agari_kekka* kekka_take(int idx) {
  if (idx + 1 > g_kekka_touched) g_kekka_touched = idx + 1;
  agari_kekka* e = &kekka_list[idx];
  std::memset(e, 0, sizeof *e);
  return e;
}

int naki_count(const seki_rec* k) { return k->naki_num < 0 ? 0 : k->naki_num > 4 ? 4 : k->naki_num; }

// n is a size in bytes and at most 4, the width of one mentu_pai row. A set beyond the fourteenth
// is dropped without notice.
void set_push(agari_kekka* e, uint8_t type, const pai* hai, int n) {
  if (e->mentu_num >= 14) return;
  e->mentu_type[e->mentu_num] = type;
  std::memcpy(e->mentu_pai[e->mentu_num], hai, size_t(n));
  ++e->mentu_num;
}

void pair_push(agari_kekka* e, int kind) {
  pai p[4] = {pai(kind), pai(kind), 0, 0};
  set_push(e, MENTU_TOITU, p, 4);
}

// The dora counts of the hand a kekka_build is reading, counted once for
// all its readings (the hand does not change while it is read).
struct build_dora {
  bool known;
  int dora, ura;
} g_build_dora{};

// The builders can also be called outside kekka_build; the kept counts are not valid then, so the
// dora are counted afresh.
void dora_fill(agari_kekka* e, const seki_rec* k) {
  if (g_build_dora.known) {
    e->dora = g_build_dora.dora;
    e->ura = g_build_dora.ura;
    return;
  }
  e->dora = dora_cnt_get(k, 0);
  e->ura = dora_cnt_get(k, 1);
}

// One standard reading: melds, the combination's sets, the pair; then the
// wait readings and the yaku tests. True when the reading has a yaku.
bool mentu_entry(int idx, seki_rec* k, const mentu_kumi* kumi, int pair) {
  agari_kekka* e = kekka_take(idx);
  for (int i = 0; i < naki_count(k); ++i) set_push(e, k->naki[i].type, k->naki[i].hai, 4);
  if (kumi)
    for (int i = 0; i < kumi->num; ++i)
      set_push(e, kumi->type[i] == KUMI_SYUNTU ? MENTU_SYUNTU : MENTU_ANKO, kumi->hai[i], 4);
  pair_push(e, pair);
  dora_fill(e, k);
  // The waits are read from the sets, so this has to follow the last push.
  machi_kata_set(e, k);
  tenho_chk(e, k);
  jokyo_yaku_chk(e, k);
  tanyao_chk(e);
  uint8_t tiles[HAI_CNT_SIZE];
  kekka_tile_cnt(e, tiles);
  iro_yaku_chk(e, tiles);
  kotu_yaku_chk(e, k);
  syuntu_yaku_chk(e);
  ryuiso_tyuren_chk(e, k, tiles);
  pinfu_chk(e, k);
  return e->yaku_num > 0;
}

}  // namespace

// Each indicator adds the number of tiles held of the kind it points to, so two equal indicators
// for a kind held three times give 6.
int dora_cnt_get(const seki_rec* k, int which) {
  if (which == 1 && !k->riti) return 0;
  uint8_t cnt[HAI_CNT_SIZE];
  tehai_cnt16(k->tehai, cnt);
  for (int i = 0; i < naki_count(k); ++i)
    for (int j = 0; j < 4; ++j)
      if (pai_kind(k->naki[i].hai[j]) <= PAI_KINDS) ++cnt[pai_kind(k->naki[i].hai[j])];
  // Empty slots were counted as kind 0, so that count is dropped before the indicators look
  // anything up.
  cnt[0] = 0;
  int shown = rk3()->dora_num < 0 ? 0 : rk3()->dora_num > 5 ? 5 : rk3()->dora_num;
  int sum = 0;
  for (int n = 0; n < shown; ++n) {
    int ind = pai_kind(which ? ura_hai_get(n) : dora_hai_get(n));
    if (ind <= PAI_KINDS) sum += cnt[dora_next_tbl[ind]];
  }
  return sum;
}

// Counts, for this one reading, the ways the winning tile can have completed a set. Several
// counters can be nonzero at once, as when the tile fits both the pair and a run. Melds match no
// case and add nothing.
void machi_kata_set(agari_kekka* e, const seki_rec* k) {
  e->machi_kantyan = e->machi_pentyan = e->machi_tanki = e->machi_syanpon = e->machi_ryanmen = 0;
  int wk = pai_kind(agari_pai(k));
  // 0 marks an honour tile, which no run can contain.
  int wn = wk >= 1 && wk < PAI_TON ? pai_num(wk) : 0;
  for (int i = 0; i < e->mentu_num && i < 14; ++i) {
    int lo = pai_kind(e->mentu_pai[i][0]);
    switch (e->mentu_type[i]) {
      case MENTU_ANKO: e->machi_syanpon += lo == wk; break;
      case MENTU_TOITU: e->machi_tanki += lo == wk; break;
      case MENTU_SYUNTU: {
        if (lo + 1 == wk) ++e->machi_kantyan;
        if (!wn || lo < 1 || lo >= PAI_TON || pai_suit_tbl[lo] != pai_suit_tbl[wk]) break;
        int ln = pai_num(lo);
        // A run 1-2-3 won on 3 was an edge wait and won on 1 a two-sided one; 7-8-9 mirrors this
        // with 7 and 9. In the other runs both ends are two-sided. A middle tile was already
        // counted above.
        if (ln == 1) {
          e->machi_pentyan += wn == 3;
          e->machi_ryanmen += wn == 1;
        } else if (ln == 7) {
          e->machi_pentyan += wn == 7;
          e->machi_ryanmen += wn == 9;
        } else {
          e->machi_ryanmen += wn == ln || wn == ln + 2;
        }
        break;
      }
      default: break;
    }
  }
}

int kokusi_kekka(seki_rec* k) {
  if (k->naki_num) return 0;
  agari_kekka* e = kekka_take(0);
  if (!kokusi_agari_chk(k)) return 0;
  int pair = 0;
  for (uint32_t kind : pai_yaochu_tbl)
    if (hai_cnt_tbl[kind] == 2) pair = int(kind);
  tenho_chk(e, k);
  // Winning on the paired kind means the thirteen tiles before it were all different, a wait on
  // thirteen kinds that earns the double value. A hand marked hand_changed gets the single one.
  if (pai_kind(agari_pai(k)) == pair && !k->hand_changed)
    yaku_add(e, YAKU_KOKUSI13, YAKU_V_DOUBLE);
  else
    yaku_add(e, YAKU_KOKUSI, YAKU_V_YAKUMAN);
  kekka_num = 1;
  return 1;
}

int titoi_kekka(seki_rec* k) {
  if (k->naki_num || kekka_num >= KEKKA_MAX) return 0;
  agari_kekka* e = kekka_take(kekka_num);
  dora_fill(e, k);
  uint8_t cnt[HAI_CNT_SIZE];
  tehai_cnt16(k->tehai, cnt);
  int pairs = 0;
  // A kind counts once however many are held, so four equal tiles are not two pairs: with five
  // other pairs they make 6 and fail.
  for (int kind = 1; kind <= PAI_KINDS; ++kind) pairs += cnt[kind] >= 2;
  if (pairs < 7) return 0;
  for (int kind = 1; kind <= PAI_KINDS; ++kind)
    if (cnt[kind] >= 2) pair_push(e, kind);
  tenho_chk(e, k);
  jokyo_yaku_chk(e, k);
  yaku_add(e, YAKU_TITOI, 2);
  tanyao_chk(e);
  iro_yaku_chk(e);
  daisyarin_chk(e);
  ++kekka_num;
  return 1;
}

// Tries each kind held at least twice as the pair and splits the remaining tiles into sets, so one
// hand can give several readings. Returns how many were added.
int mentu_kekka(seki_rec* k) {
  uint8_t cnt[HAI_CNT_SIZE];
  tehai_cnt16(k->tehai, cnt);
  pai save[HAND_SLOTS];
  std::memcpy(save, k->tehai, sizeof save);
  int n = 0;
  for (int i = 0; i < HAND_SLOTS; ++i) n += k->tehai[i] != 0;
  int m = naki_count(k);
  int added = 0;
  for (int p = 1; p <= PAI_KINDS; ++p) {
    if (cnt[p] < 2) continue;
    if (m >= 4) {
      // A single pair beside four melds: one reading at most.
      if (kekka_num < KEKKA_MAX && mentu_entry(kekka_num, k, nullptr, p)) ++kekka_num, ++added;
      break;
    }
    pai rest[HAND_SLOTS] = {};
    // Copies the hand without two tiles of the pair's kind, closing the gaps. Stopping at n relies
    // on the hand being packed from slot 0.
    for (int i = 0, r = 0, taken = 0; i < n && i < HAND_SLOTS; ++i) {
      if (taken < 2 && pai_kind(k->tehai[i]) == p) {
        ++taken;
        continue;
      }
      rest[r++] = k->tehai[i];
    }
    int combos = nokori_mentu_kumi(rest, k, mentu_kumi_buf);
    for (int c = 0; c < combos && kekka_num < KEKKA_MAX; ++c) {
      // Melds and concealed sets must come to four: with one meld, a split into two sets is
      // skipped.
      if (mentu_kumi_buf[c].num + m < 4) continue;
      if (mentu_entry(kekka_num, k, &mentu_kumi_buf[c], p)) ++kekka_num, ++added;
    }
  }
  // The helpers above get a writable k, so the hand is put back as it was on entry.
  std::memcpy(k->tehai, save, sizeof save);
  return added;
}

void kekka_build(seki_rec* k) {
  std::memset(&k->kekka, 0, sizeof k->kekka);
  std::memset(kekka_list, 0, sizeof(agari_kekka) * size_t(g_kekka_touched));
  g_kekka_touched = 0;
  kekka_num = 0;
  // Counted before the builders run and declared invalid after them, since the hand may change
  // before the next call.
  g_build_dora = build_dora{true, dora_cnt_get(k, 0), dora_cnt_get(k, 1)};
  kokusi_kekka(k);
  titoi_kekka(k);
  mentu_kekka(k);
  g_build_dora.known = false;
}

// A complete hand without a yaku also gives 0. When no shape fits, the build is skipped and the
// list still holds the previous result.
int agari_chk(seki_rec* k) {
  if (!kokusi_agari_chk(k) && !titoi_agari_chk(k) && !mentu_agari_chk(k)) return 0;
  kekka_build(k);
  return kekka_num != 0 ? 1 : 0;
}

// Copies only the valid entries; those behind them in kekka_cpu stay from earlier calls, so
// readers must go by the returned number.
int agari_kekka_cpu(seki_rec* k) {
  kekka_build(k);
  std::memcpy(kekka_cpu, kekka_list, sizeof(agari_kekka) * size_t(kekka_num));
  return kekka_num;
}
