// The computer's calls on the last discard, its riichi, concealed and added
// kans, and self-drawn wins.
#include "match/cpu.h"
#include "match/seat_lookup.h"
#include "rules/game_rand.h"
#include "rules/naki.h"
#include "rules/riti.h"

namespace {

// Answers the last discard and makes the own-turn choices of riichi, kan and win. For a discard,
// cpu_naki_chk tries ron first, then asks cpu_naki_wish which calls are wanted and turns chi or
// pon into an answer, with the chosen tiles in opt_sel. While the aim is normal a call depends on
// a percent roll by style. wish_normal may then store an open-hand aim in chr->cpu, and later
// discards skip the roll and follow that aim.
constexpr int ONI_TEN_MIN = 50001;
constexpr int RITI_TEN_MIN = 1100;
constexpr int YAKUHAI_GROUP = 12;

int naki_chance(const mjgamechr* chr) {
  const seki_rec* k = chr->hand;
  switch (chr->cpu.naki_style) {
    case NAKI_RND: return 20;
    case NAKI_AHO: return 60;
    case NAKI_SPD: return 33;
    // This style calls only when ahead of its starting points and holding at least 50001.
    case NAKI_ONI: return k->ten > k->ten_start && k->ten >= ONI_TEN_MIN ? 15 : 0;
    default: return 0;
  }
}

bool value_honour(const seki_rec* k, pai x) {
  uint8_t kinds[PAI_KINDS + 1];
  waza_hai_mask(k, YAKUHAI_GROUP, kinds);
  return kinds[pai_kind(x)] != 0;
}

// Call bits while the aim is still open.
int wish_normal(mjgamechr* chr, const bunseki_kekka& a, pai last) {
  seki_rec* k = chr->hand;
  bool aim_now = false;
  // One open triplet, one concealed triplet and two pairs add up to 4, enough to commit to
  // triplets.
  if (a.open_kotu + a.ankan + a.open_kan + a.kotu + a.toitu + a.atama >= 4) {
    chr->cpu.aim = AIM_NAKI_TOITOI;
    aim_now = true;
  }
  int bits = 0;
  bool value_pon = false;
  if (value_honour(k, last)) {
    if (pon_opt(k)) bits |= NAKI_F_PON, value_pon = true;
    if (minkan_chk(k)) bits |= NAKI_F_MINKAN;
  }
  const uint32_t style = chr->cpu.naki_style;
  if (style == NAKI_RND || style == NAKI_AHO) {
    if (tiichk(k)) bits |= NAKI_F_CHI;
    if (pon_opt(k)) bits |= NAKI_F_PON;
    if (minkan_chk(k)) bits |= NAKI_F_MINKAN;
    // This replaces a triplet aim set above, so later calls are limited to value honours.
    if (style == NAKI_RND && value_pon) chr->cpu.aim = AIM_NAKI_YAKUHAI;
    return bits;
  }
  // A hand that has just turned to triplets calls this discard only if it is a value honour. The
  // next one goes through the AIM_NAKI_TOITOI branch of cpu_naki_wish.
  if (aim_now) return bits;
  if (pon_opt(k)) bits |= NAKI_F_PON;
  if (minkan_chk(k)) bits |= NAKI_F_MINKAN;
  if (bits) chr->cpu.aim = AIM_NAKI_TOITOI;
  return bits;
}

int riti_seats() {
  int n = 0;
  for (int i = 1; i < mj_client.chr_num && i < CHR_MAX; ++i) {
    const mjgamechr* o = mj_client.chr[i];
    n += o && o->hand && o->hand->riti;
  }
  return n;
}

bool win_allowed(const mjgamechr* chr) { return !win_stop_chk(chr); }

}  // namespace

int cpu_naki_wish(mjgamechr* chr) {
  if (!chr || !chr->hand || !chr->team) return 0;
  chr->cpu.naki_style = chr->team->naki_style;
  const rk3_sys* s = rk3();
  if (s->kawa_num <= 0 || s->kawa_num > KAWA_MAX) return 0;
  const pai last = s->kawa[s->kawa_num - 1].hai;
  if (!last) return 0;
  seki_rec* k = chr->hand;
  bunseki_kekka a;
  tehai_bunseki(k, &a);
  // A forced call returns before the hand shape, the style roll and the aim are looked at.
  if (const int forced = naki_kano_chk(k, chr->team->waza.kouka_slot)) return forced;
  // Seven pairs or thirteen orphans in reach.
  if (a.toitu_kind >= 5 || a.yaochu >= 10) return 0;
  int chance = naki_chance(chr);
  // A chance of 20 passes for remainders 0 to 19.
  if (chance > 0 && int(game_rand() % 100) >= chance) chance = 0;
  const uint32_t aim = chr->cpu.aim;
  // Aims 21 and up need no roll. Aims 1 to 14 may pass it but match no branch below, so they still
  // end in 0.
  if (aim >= AIM_NAKI_TOITOI) chance = 100;
  else if (chance == 0 || aim > 14) return 0;
  if (aim == AIM_NORMAL) return wish_normal(chr, a, last);
  if (aim == AIM_NAKI_TOITOI) {
    if (pon_opt(k)) return NAKI_F_PON;
    return minkan_chk(k) ? NAKI_F_MINKAN : 0;
  }
  if (aim == AIM_NAKI_YAKUHAI) {
    int bits = pon_opt(k) ? NAKI_F_PON : 0;
    if (minkan_chk(k)) bits = NAKI_F_MINKAN;
    return value_honour(k, last) ? bits : 0;
  }
  return 0;
}

int cpu_naki_chk(mjgamechr* chr) {
  if (!chr || !chr->hand || !chr->team) return 0;
  seki_rec* k = chr->hand;
  if (!chr->team->waza.nullified && ron_chk(k) && win_allowed(chr)) return CPU_RON;
  const int bits = cpu_naki_wish(chr);
  if ((bits & NAKI_F_CHI) && tiichk(k)) {
    // The option check has just been repeated because cpu_naki_wish may have run other checks
    // since, and opt[0] must belong to this call.
    k->opt_sel = k->opt[0];
    return CPU_CHI;
  }
  if ((bits & NAKI_F_PON) && pon_opt(k)) {
    k->opt_sel = k->opt[0];
    return CPU_PON;
  }
  return 0;
}

int cpu_riti_chk(mjgamechr* chr) {
  if (!chr || !chr->hand) return 0;
  seki_rec* k = chr->hand;
  // Away from position 0 the seat needs at least 1101 points.
  if (!riti_chk(k) || (chr->pos != 0 && k->ten <= RITI_TEN_MIN)) return 0;
  if (riti_seats() >= 2) return 0;
  // Marks the discards that allow riichi, so it has to come before the loop reads riti_hai.
  riti_hai_chk(k);
  int slots[14], n = 0;
  bool ok[14] = {};
  for (int s = 0; s < 14; ++s) {
    if (!k->riti_hai[s] || (s == tehai_cnt(chr) && !k->tehai[s])) continue;
    if (kiken_hai_chk(chr, k->tehai[s])) continue;
    slots[n++] = s;
    ok[s] = true;
  }
  if (n == 0) return 0;
  chr->sel_slot = slots[game_rand() % n];
  uint32_t* miss = chr->team ? &chr->team->waza.kouka_slot[KSLOT_MISS] : nullptr;
  if (miss && *miss) {
    // A confused riichi lands on a neighbour of the chosen tile.
    *miss = 0;
    const int r = game_rand();
    // 12 + r % 5 modulo 14 shifts by -2 to +2, so slot 0 with r % 5 = 1 tests slot 13. The shifted
    // slot is only tested: if it qualifies too, sel_slot keeps the first choice.
    if (!ok[(chr->sel_slot + 12 + r % 5) % 14]) {
      chr->sel_slot = -1;
      return 0;
    }
  }
  // The + 1 keeps slot 0 apart from the answer 0, no riichi.
  return chr->sel_slot + 1;
}

int cpu_kan_chk(mjgamechr* chr) {
  if (!chr || !chr->hand || !chr->team) return 0;
  if (aite_team_chk(chr->team) || chr->cpu.aim == AIM_KOKUSI) return 0;
  seki_rec* k = chr->hand;
  if (!ankan_chk(k)) return 0;
  int first = -1;
  for (int i = 0; i < k->opt_num && i < SEKI_OPT_MAX && first < 0; ++i)
    if (pai_kind(k->opt[i].hai[0]) >= PAI_TON) first = i;
  if (first < 0) return 0;
  bunseki_kekka a;
  tehai_bunseki(k, &a);
  // Switching the aim keeps the honours in hand, and the test at the top then refuses later kans.
  if (a.yaochu >= 10 && chr->cpu.aim == AIM_NORMAL) {
    chr->cpu.aim = AIM_KOKUSI;
    return 0;
  }
  k->opt_sel = k->opt[first];
  return k->opt_sel.type == NAKI_KAKAN ? CPU_KAKAN : CPU_ANKAN;
}

int cpu_tumo_chk(mjgamechr* chr) {
  if (!chr || !chr->hand) return 0;
  // A win already declared is answered again without a new test or a rebuilt list.
  if (chr->tumo_decl) return CPU_TUMO;
  if (!tumo_agari_chk(chr->hand) || !win_allowed(chr)) return 0;
  chr->tumo_decl = 1;
  chr_list_make();
  return CPU_TUMO;
}
