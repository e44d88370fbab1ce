// The computer's own conditions for using a technique it could use.
#include "base/gameflag.h"
#include "rules/game_rand.h"
#include "rules/riti.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_cpu.h"

namespace {

struct jouken_ctx {
  waza_rec* rec;
  mjbtlteam* team;
  seki_rec* hand;
  mjbtlteam* aite;
  seki_rec* aite_hand;
  // Earlier uses of this technique as counted in the team's waza_use, 0 when its id is out of
  // range.
  uint32_t uses;
};

bool riti(const seki_rec* h) { return h && h->riti; }
bool at_seat0(const mjbtlteam* t) { return t->seat == 0; }
int dora_shown() { return rk3() ? rk3()->dora_num : 0; }

int difficulty() { return gameflag.buf ? gameflag_i32(GF_DIFFICULTY) : 0; }

// Owner SP in percent of its maximum; an owner without SP room has none.
int sp_ratio(const jouken_ctx& c) {
  const btl_member* m = waza_mem_get(c.rec, c.team);
  if (!m || m->sp_max == 0) return 0;
  // The product is taken in 64 bits so that a large SP value cannot overflow; 30 of 120 gives 25.
  return int(uint64_t(m->sp) * 100 / m->sp_max);
}

int hand_tiles(const seki_rec* h) {
  int n = 0;
  for (int s = 0; s < 14; ++s) n += h->tehai[s] != 0;
  return n;
}

// Allows one use, and none once the own hand is in riichi. An opponent's riichi or two shown dora
// indicators make it certain, as does difficulty 0 away from seat 0; otherwise the SP percentage
// is the chance.
int fam11(const jouken_ctx& c) {
  if (c.uses > 0 || riti(c.hand)) return 0;
  if (riti(c.aite_hand) || dora_shown() >= 2) return 1;
  if (!at_seat0(c.team) && difficulty() == 0) return 1;
  return rand100_get() < sp_ratio(c) ? 1 : 0;
}

// Family 5 by effect code; -1 sends the code on to the general table.
int fam5(const jouken_ctx& c) {
  switch (c.rec->code) {
    case 39: return 0;
    case 42: return c.uses < (riti(c.hand) ? 5u : 3u);
    case 43: return c.uses < 2;
    case 76: return c.uses == 0 && !riti(c.hand);
    case 91: return !riti(c.hand);
    case 92: return !riti(c.aite_hand) && riti(c.hand);
    case 99: {
      const int n = c.aite_hand ? hand_tiles(c.aite_hand) : 0;
      // The n == 0 test comes first because it covers both a null opponent hand and a division by
      // zero. Of 13 tiles, 5 marked give 38 and pass, 6 give 46 and do not.
      return n == 0 || c.aite_hand->mark_num * 100 / n < 40;
    }
    default: return -1;
  }
}

// Chance of technique 84: 50 per opponent member of characters 1, 2 and 4,
// more on the easy difficulties.
int waza84_rate(const jouken_ctx& c) {
  int s = 0;
  for (int k = 0; k < team_member_num(c.aite); ++k) {
    const uint32_t id = c.aite->member[k].chr_id;
    if (id == 1 || id == 2 || id == 4) s += 50;
  }
  // Seat 0 gets 3, a value that adds nothing below. Elsewhere, one matching opponent on difficulty
  // 0 gives 50 + 20 = 70.
  const int d = at_seat0(c.team) ? 3 : difficulty();
  return s + (d == 1 ? 10 : d == 0 ? 20 : 0);
}

int general(const jouken_ctx& c) {
  // Effect codes are tested before technique ids, so a code with a case here never reaches the id
  // rules.
  switch (c.rec->code) {
    case 44: return c.uses > 0 ? 0 : sp_ratio(c) < 50;
    case 79: return !c.hand->sute_num && !(c.aite_hand && c.aite_hand->sute_num);
    case 85: case 106: return 1;
    default: break;
  }
  switch (c.rec->waza_id) {
    // Away from seat 0 only, once the points are down to a quarter of the start: 6250 or less from
    // 25000.
    case 63: return !at_seat0(c.team) && c.hand->ten <= c.hand->ten_start * 25 / 100;
    case 84: return rand100_get() < waza84_rate(c);
    case 102: return c.hand->ten <= c.hand->ten_start * 50 / 100;
    default: return 1;
  }
}

int by_family(const jouken_ctx& c) {
  const int id = c.rec->waza_id;
  switch (c.rec->kind) {
    case 4: case 7: case 8: case 9: case 10: case 16: case 17: case 23: return 1;
    case 11: return fam11(c);
    case 12: case 14: return c.uses < 3;
    case 13: return 0;
    case 15: return c.uses == 0;
    case 18: return riti(c.hand) ? 0 : riti_chk(c.hand) ? 1 : 0;
    case 19: return c.uses == 0 && !(id >= 0 && id < WAZA_ID_NUM && c.team->waza.kouka_cnt[id]);
    // Below a JK_TENPAI bonus of 50 it may be repeated; from 50 on, only a first use is allowed.
    case 21: return riti(c.hand) ? 0 : c.team->waza.jk_bonus[JK_TENPAI] < 50 ? 1 : c.uses == 0;
    case 22: return riti(c.hand) ? dora_shown() < 5 : c.uses == 0;
    case 5: {
      const int r = fam5(c);
      return r >= 0 ? r : general(c);
    }
    default: return general(c);
  }
}

}  // namespace

int cpu_waza_jouken(waza_rec* rec, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand) {
  // The rules read team and hand without further checks, so both are required here; the riichi
  // tests accept a null aite_hand.
  if (!rec || !team || !hand) return 0;
  const int id = rec->waza_id;
  const uint32_t uses = id >= 0 && id < WAZA_ID_NUM ? team->waza.waza_use[id] : 0;
  return by_family({rec, team, hand, aite, aite_hand, uses}) ? 1 : 0;
}
