// The computer work area, the waits after replacing a hand slot, the seat's
// own waits and the other seats' waits as danger tiles.
#include <cstddef>
#include <cstring>

#include "base/log.h"
#include "match/cpu.h"
#include "match/cpu_standin.h"
#include "rules/agari.h"
#include "rules/hai_seen.h"
#include "rules/ten.h"

// Finds waits by trial. Each kind in turn is put into a hand slot, the win test runs, and the slot
// is restored. Run on the seat's own hand this fills its wait table, and run on the other seats'
// real hands it fills the danger tiles. kiken_hai_chk reads those danger tiles while defence is
// on, and cpu_kind_sute asks it before it sets sel_slot, so atarihai has to run before a discard
// choice that should respect current waits.
const char* const cpu_aim_name_tbl[CPU_AIM_NAMES] = {
    "NORMAL", "4ANKO", "9REN", "RYUISO", "7TOITU", "JYUNTU", "KOUTU", "KOKUSI", "YAKUHAI", "TINITU",
    "HONITU", "TANYAO", "PINFU", "1TU", "3GEN", "3SYOKU", "1PEIKO", "2PEIKO", "TYANTA", "UBW_NORMAL",
    "UBW_4ANKO", "NAKI_TOITOI", "NAKI_TANYAO", "NAKI_TINITU", "NAKI_HONITU", "NAKI_YAKUHAI", "NAKI_1TU",
    "NAKI_3GEN",
};

namespace {

// The clamp keeps 13 - 3 x melds between 1 and 13, so it stays a usable slot index.
int naki_count(const seki_rec* k) { return k->naki_num < 0 ? 0 : k->naki_num > 4 ? 4 : k->naki_num; }

// Every test below puts trial tiles into one slot; the slot and the seat's
// kept reading are restored afterwards, so a wait computation leaves the
// seat record as it found it.
struct slot_trial {
  seki_rec* k;
  int s;
  pai was;
  agari_kekka kekka;
  slot_trial(seki_rec* seat, int slot) : k(seat), s(slot), was(seat->tehai[slot]), kekka(seat->kekka) {}
  // Being a destructor, this also restores the slot when a caller leaves its loop early.
  ~slot_trial() {
    k->tehai[s] = was;
    k->kekka = kekka;
  }
  void put(int kind) { k->tehai[s] = pai(kind); }
};

bool win_by_shape(seki_rec* k) { return agari_kekka_cpu(k) > 0; }

// Reads the points from the seat's kept reading, which is why slot_trial saves that reading too.
bool win_by_score(seki_rec* k) { return agari_ten_best(k) && k->kekka.ten > 0; }

void ten_slot(seki_rec* k, int s, int32_t* ten) {
  slot_trial t(k, s);
  for (int kind = 1; kind <= PAI_KINDS; ++kind) {
    t.put(kind);
    // The first slot that scores a kind fixes its value. The callers here test no more than
    // whether it is above zero.
    if (win_by_score(k) && ten[kind] == 0) ten[kind] = k->kekka.ten;
  }
}

// Points of the best win for each kind: over every slot of a 14-tile hand
// not in riichi, else over the drawn-tile slot alone.
void machi_ten_tbl(seki_rec* k, int32_t* ten) {
  std::memset(ten, 0, sizeof(int32_t) * 256);
  // n is the drawn-tile slot, for example 10 with one meld.
  const int n = 13 - 3 * naki_count(k);
  // With a drawn tile outside riichi any slot may still be discarded, so the result is the union
  // of the waits after each replacement. In riichi, or with no drawn tile, filling slot n gives
  // the wait of the hand as it stands.
  if (!k->riti && k->tehai[n]) {
    for (int s = 0; s <= n; ++s) ten_slot(k, s, ten);
  } else {
    ten_slot(k, n, ten);
  }
}

}  // namespace

int tehai_cnt(const mjgamechr* chr) { return chr && chr->hand ? 13 - 3 * naki_count(chr->hand) : 13; }

void cpu_reset(mjgamechr* chr) {
  if (!chr) return;
  std::memset(&chr->cpu, 0, sizeof chr->cpu);
  std::memset(chr->cpu_tbl, 0, sizeof chr->cpu_tbl);
  chr->cpu_word = 0;
}

int cpu_machi_slot(seki_rec* seat, int s, uint8_t* out) {
  // out needs room for 35 bytes, as index 0 is unused. It is cleared even when the slot is out of
  // range.
  std::memset(out, 0, PAI_KINDS + 1);
  if (!seat || s < 0 || s >= HAND_SLOTS) return 0;
  int found = 0;
  slot_trial t(seat, s);
  for (int kind = 1; kind <= PAI_KINDS; ++kind) {
    t.put(kind);
    if (win_by_shape(seat)) out[kind] = 1, found = 1;
  }
  return found;
}

void cpu_machi_all(seki_rec* seat, uint8_t* table) {
  std::memset(table, 0, CPU_KEEP_SIZE);
  if (!seat) return;
  const int n = 13 - 3 * naki_count(seat);
  for (int s = 0; s <= n; ++s) {
    // Slot 2 completed by kind 5 is flagged at 17 + 35 x 2 + 5 = 92, and entry 3 says that slot 2
    // has some wait.
    table[1 + s] = uint8_t(cpu_machi_slot(seat, s, table + CPU_KEEP_KINDS + 35 * s));
    if (table[1 + s]) table[0] = 1;
  }
}

void cpu_machi(mjgamechr* chr) {
  if (!chr) return;
  std::memset(chr->cpu.machi, 0, sizeof chr->cpu.machi);
  if (!chr->hand) return;
  int32_t ten[256];
  machi_ten_tbl(chr->hand, ten);
  for (int k = 1; k <= PAI_KINDS; ++k) chr->cpu.machi[k] = ten[k] > 0;
}

void atarihai(mjgamechr* chr) {
  if (!chr) return;
  std::memset(chr->cpu.danger, 0, sizeof chr->cpu.danger);
  const int n = mj_client.chr_num < CHR_MAX ? mj_client.chr_num : CHR_MAX;
  for (int i = 0; i < n; ++i) {
    mjgamechr* o = mj_client.chr[i];
    // Only the own seat is passed over; teams are not compared.
    if (!o || o == chr || !o->hand) continue;
    int32_t ten[256];
    machi_ten_tbl(o->hand, ten);
    for (int k = 1; k <= PAI_KINDS; ++k) {
      if (ten[k] <= 0) continue;
      chr->cpu.danger[0][k] = 1;
      dbg_print("<<atarihai>>  %d %s", k, o->team ? o->team->name : "");
    }
  }
}

int kiken_hai_chk(const mjgamechr* chr, pai x) {
  // With defence off no tile counts as dangerous, whatever the table holds.
  if (!chr || !chr->cpu.defence) return 0;
  const int k = pai_kind(x);
  for (const auto& layer : chr->cpu.danger)
    if (layer[k]) return 1;
  return 0;
}

int kiken_slot_chk(const mjgamechr* chr, int s) {
  if (!chr || s < 0 || s >= HAND_SLOTS) return -1;
  const pai x = chr->hand ? chr->hand->tehai[s] : 0;
  // -1 means there is no tile to judge, as opposed to 0 for a tile that is not dangerous.
  if (!x && s == tehai_cnt(chr)) return -1;
  return kiken_hai_chk(chr, x);
}

void cpu_hai_hist(const mjgamechr* chr, uint8_t cnt[35]) {
  std::memset(cnt, 0, 35);
  if (!chr || !chr->hand) return;
  for (int i = 0; i < 14; ++i) {
    const int k = pai_kind(chr->hand->tehai[i]);
    if (k >= 1 && k <= PAI_KINDS) ++cnt[k];
  }
}

void cpu_unseen(const mjgamechr* chr, uint8_t out[256]) {
  hai_unseen_cnt(out, chr ? chr->hand : nullptr, chr && cpu_view_chk(chr->team));
}

int cpu_view_chk(const mjbtlteam* team) {
  if (!team) return 0;
  if (team_view_mode(team)) return 1;
  const rk3_sys* s = rk3();
  // The counters and the slot below count at a two-seat table alone, while the view mode above
  // works with any number of seats.
  if (!s || s->seats != 2) return 0;
  const team_waza_blk& w = team->waza;
  return w.kouka_cnt[37] > 0 || w.kouka_cnt[108] > 0 || w.kouka_slot[KSLOT_VIEW] != 0;
}

int cpu_kind_sute(mjgamechr* chr, int kind) {
  if (!chr || !chr->hand || kind < 1 || kind > PAI_KINDS) return 0;
  for (int i = 0; i < 14; ++i) {
    const pai x = chr->hand->tehai[i];
    // When nothing qualifies sel_slot stays untouched, so a rule can go on to its next candidate.
    if (!x || pai_kind(x) != kind || kiken_hai_chk(chr, x)) continue;
    chr->sel_slot = i;
    return 1;
  }
  return 0;
}
