#include "match/sute_chg.h"

#include "match/mjgamechr.h"
#include "match/ser_mng.h"
#include "rules/game_rand.h"
#include "rules/hai_query.h"
#include "rules/yama.h"
#include "techniques/tumo_sel.h"

namespace {

// The other team in the server's order, and the client seat object
// registered with its id; either may be missing.
mjgamechr* other_chr(const mjbtlteam* team) {
  if (!ser_tbl) return nullptr;
  const uint32_t n = ser_tbl->team_num < TEAM_MAX ? ser_tbl->team_num : TEAM_MAX;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t id = ser_tbl->team[i].team_id;
    if (id == team->team_id) continue;
    for (int c = 0; c < mj_client.chr_num && c < CHR_MAX; ++c) {
      mjgamechr* chr = mj_client.chr[c];
      if (chr && chr->team && chr->team->team_id == id) return chr;
    }
    return nullptr;
  }
  return nullptr;
}

int wrap35(int v) { return v % 35 == 0 ? 1 : v % 35; }

}  // namespace

int sute_chg(seki_rec* seat, const mjbtlteam* team) {
  const pai x = seat->sel_pai;
  int s = -1;
  for (int j = 0; j < HAND_SLOTS; ++j)
    if (x != 0 && seat->tehai[j] == x) s = j;
  // A tile the seat does not hold lies somewhere else on the table; trading
  // it for a wall tile would move that tile instead.
  if (s < 0) return 0;
  int cnt[64] = {};
  for (pai h : seat->tehai) cnt[pai_kind(h)]++;
  if (mjgamechr* o = other_chr(team); o && o->hand) {
    int32_t waits[MACHI_TBL];
    machi_get(o->hand, waits);
    for (int b = 0; b < MACHI_TBL; ++b)
      if (waits[b]) cnt[pai_kind(pai(b))]++;
  }
  int k = wrap35(game_rand() & 255);
  bool found = false;
  for (int i = 0; i < 256 && !found; ++i) {
    found = cnt[k] == 0 && hai_in_yama_cnt(k) >= 1;
    if (!found) k = wrap35((k + 1) & 255);
  }
  if (!found) return 0;
  const pai t = yama_kind_next(k);
  if (!yama_swap(x, t)) return 0;
  seat->tehai[s] = t;
  seat->sel_pai = t;
  return 1;
}
