/*
 * Fills the rules record and the per-seat team records for a match and resets the save's result
 * words. The two-seat set-up builds full teams: the human's from the hero's saved party, the
 * computer's from tables chosen by difficulty, with one temporary character record per opponent
 * turned into a battle member. The four-seat set-up writes just a name, points, a calling style
 * and one character id per seat. Both zero all team records first, so fields not written here
 * start at 0.
 */
#include "match/match_set.h"

#include <algorithm>
#include <cstring>

#include "base/gameflag.h"
#include "rules/game_rand.h"
#include "match/seat_lookup.h"
#include "techniques/chr_list.h"

namespace {

// The computer opponent's strength by difficulty.
struct diff_rec {
  int waza_level;
  uint32_t clv_max;
  uint32_t gauge;
};
// Indexed by the result of diff_of, so the rows must stay in the order EASY, NORMAL, HARD, EXPERT.
constexpr diff_rec kDiff[4] = {{0, 5, 0}, {0, 5, 0}, {5, 7, 500}, {10, 9, 1500}};
// Indexed by team size minus one: a team of three uses formation row 9.
constexpr int kFormDefault[4] = {1, 4, 9, 16};
constexpr int EXPERT = 3, HARD = 2, NORMAL = 1, EASY = 0;

int diff_of(int d) { return d < EASY ? EASY : d > EXPERT ? EXPERT : d; }

void team_head(mjbtlteam* t, const char* name, uint32_t cpu) {
  // The zeroed record also ends the name, since at most TEAM_NAME_MAX - 1 bytes are copied into
  // it.
  std::memset(t, 0, sizeof *t);
  std::strncpy(t->name, name, TEAM_NAME_MAX - 1);
  t->cpu_flag = cpu;
  t->in_use = 1;
}

void member_push(mjbtlteam* t, const btl_member& m) {
  // A member beyond TEAM_MEMBER_MAX is dropped without a report, and both counts stay as they are.
  if (t->member_num >= TEAM_MEMBER_MAX) return;
  t->member[t->member_num] = m;
  ++t->member_num;
  ++t->member_num2;
}

void rule_set(uint32_t seats, uint32_t mode, uint32_t bgm, uint32_t bgm_riti) {
  std::memset(&mj_rule, 0, sizeof mj_rule);
  mj_rule.seats = seats;
  mj_rule.mode = mode;
  mj_rule.bgm_now = mj_rule.bgm = bgm;
  mj_rule.bgm_riti = bgm_riti;
}

void vs4_result_clear() {
  for (int i = 0; i < 4; ++i) gameflag_set_i32(GF_VS4_RANK + 4 * i, -1);
}

// Step 1 of the human's team: hero, then the partners, without gaps.
int party_compact(party_set* ps, int hero, int* ids) {
  int m = 0;
  ids[m++] = hero;
  for (int32_t p : ps->pato)
    if (p > 0) ids[m++] = p;
  ps->hero = hero;
  // The save gets the closed-up order back: hero 5 with partners 0, 7, 9 gives ids 5, 7, 9, saved
  // partners 7, 9, 0 and a result of 3.
  for (int k = 0; k < 3; ++k) ps->pato[k] = k + 1 < m ? ids[k + 1] : 0;
  return m;
}

// Step 6 of chr_rec_init: the default formation for the opponent's size.
void form_default_apply(chr_rec* rec, int j, int n) {
  // n must be 1 to 4, because n - 1 picks the formation; j is the member's place in it.
  const formation_blk& b = formation_tbl[kFormDefault[n - 1]][j];
  for (int i = 0; i < CHR_VAL_NUM; ++i) {
    const int factor = i < 6 ? b.factor[i] : 100;
    // The product is taken in 64 bits so it cannot overflow. A PARA_TEN value of 12345 at factor
    // 110 gives 13579, which the next step cuts to 13500.
    int64_t v = int64_t(rec->value[i]) * factor / 100;
    if (i == PARA_TEN) v = v / 100 * 100;
    if (i == PARA_SPMAX && v > 999) v = 999;
    rec->factor[i] = factor;
    rec->formed[i] = rec->member_val[i] = int32_t(v);
  }
  for (int8_t k : b.kind)
    if (k > FORM_NONE && k < FORM_KIND_NUM) ++rec->form_cnt[k];
}

// Writes the member ids and returns their number. An id below SP_ENTRY_FIRST is a single
// character; one above SP_ENTRY_LAST gives 0, which leaves the computer's team without members.
int opponent_members(int opponent, int* ids) {
  if (opponent < SP_ENTRY_FIRST) {
    ids[0] = opponent;
    return 1;
  }
  if (opponent > SP_ENTRY_LAST) return 0;
  int n = 0;
  for (int32_t id : sp_member_tbl[opponent - SP_ENTRY_FIRST])
    if (id > 0) ids[n++] = id;
  return n;
}

}  // namespace

// Levels and techniques go in before chr_para_calc, the formation is applied to the calculated
// values, and the member is made last, from the finished record.
void chr_rec_init(chr_rec* rec, int id, int d, btl_member* member, int level, int waza_level, int j, int n,
                  int opponent) {
  std::memset(rec, 0, sizeof *rec);
  rec->id = id;
  rec->cpu_mark = 1;
  rec->para_lv_cap = 10;
  rec->clv_max = 5;
  for (int32_t& lv : rec->para_lv) lv = level;
  // These two levels lag behind the rest. Level 10 gives PARA_SPMAX 3 and PARA_CHARGE 5 on EASY, 5
  // and 8 on NORMAL, 5 and 10 above that.
  rec->para_lv[PARA_SPMAX] = d == EASY ? level / 3 : level / 2;
  rec->para_lv[PARA_CHARGE] = d == EASY ? level / 2 : d == NORMAL ? level * 8 / 10 : level;
  int32_t list[16] = {};
  const int w = chr_waza_def(id, list, d);
  for (int k = 0; k < w && k < CHR_WAZA_MAX; ++k) {
    rec->waza_id[k] = list[k];
    rec->waza_have[k] = 1;
    rec->waza_lv[k] = waza_level;
    rec->waza_num = k + 1;
  }
  chr_para_calc(rec);
  // Set again after chr_para_calc, so the member is made with these limits whatever the
  // calculation leaves in them.
  rec->para_lv_cap = 10;
  rec->clv_max = 5;
  for (int k = 0; k < 4; ++k) rec->form_def[k] = kFormDefault[k];
  form_default_apply(rec, j, n);
  // These bonuses add up with the EXPERT ones below: an EXPERT opponent from SP_ENTRY_FIRST up
  // gains 2 FORM_SP_RECOVER, 2 FORM_SP_COST and 1 FORM_GAUGE_COST.
  if (d >= HARD) {
    ++rec->form_cnt[FORM_SP_RECOVER];
    if (opponent >= SP_ENTRY_FIRST) ++rec->form_cnt[FORM_SP_COST];
  }
  if (d == EXPERT)
    for (int k : {FORM_SP_COST, FORM_SP_RECOVER, FORM_GAUGE_COST}) ++rec->form_cnt[k];
  btl_member_make(rec, member);
}

void team_a_set(mjbtlteam* t, int hero) {
  party_set* ps = party_get(hero);
  if (!ps) return;
  int ids[4];
  const int m = party_compact(ps, hero, ids);
  // Runs after the party is closed up and before party_sum is read for the team's points below.
  party_para_set(hero);
  team_head(t, "チームＡ", 0);
  // The party size picks the saved row. If that one is 0, all four rows go back to their defaults,
  // not just the one in use.
  if (ps->form[m - 1] == 0)
    for (int k = 0; k < 4; ++k) ps->form[k] = kFormDefault[k];
  t->form_row = uint32_t(ps->form[m - 1]);
  t->ten = chr_rec_get(hero)->party_sum[PARA_TEN];
  static btl_member scratch;
  for (int k = 0; k < m; ++k) {
    const chr_rec* rec = chr_rec_get(ids[k]);
    if (!rec) continue;
    btl_member_make(rec, &scratch);
    const uint64_t bonus = rec->value[VAL_CLV_BONUS] > 0 ? uint64_t(rec->value[VAL_CLV_BONUS]) : 0;
    // The starting level is the bonus capped at clv_max: with a cap of 5, a bonus of 3 starts at
    // level 3 and a bonus of 8 at level 5. A negative bonus counts as 0.
    const uint64_t gauge = std::min<uint64_t>(CLV_GAUGE * bonus, uint64_t(CLV_GAUGE) * scratch.clv_max);
    scratch.gauge = uint32_t(gauge);
    scratch.clv = scratch.gauge / CLV_GAUGE;
    member_push(t, scratch);
  }
}

void team_b_set(mjbtlteam* t, int opponent, int difficulty) {
  const int d = diff_of(difficulty);
  team_head(t, "チームＢ", 1);
  t->ten = para_chr_ten(opponent, d);
  t->cpu_strength = uint32_t(para_chr_strength(opponent, d));
  t->cpu_level = uint32_t(para_chr_level(opponent, d));
  t->win_bonus = uint32_t(para_chr_bonus(opponent, d));
  const int hero = gameflag_i32(GF_HERO_CUR);
  // The bonus is doubled while win_count gives 0 for this pairing; the count is asked for with the
  // save's difficulty, not the clamped one.
  if (same_chr_chk(hero, opponent) && win_count(hero, opponent, gameflag_i32(GF_DIFFICULTY)) == 0)
    t->win_bonus *= 2;
  const int32_t s = int32_t(t->cpu_strength);
  // Strength below 2 gives style 2, 2 and 3 give style 1, and 4 or more gives style 0.
  t->naki_style = s < 2 ? 2 : s < 4 ? 1 : 0;
  int ids[4];
  const int n = opponent_members(opponent, ids);
  static chr_rec rec;
  static btl_member scratch;
  for (int j = 0; j < n; ++j) {
    int id = ids[j];
    // The swap comes before the record is made and before the slot_bit test, so on EXPERT
    // character 17 plays as 18 and gets the slot bit too.
    if (d == EXPERT) id = id == 14 ? 21 : id == 17 ? 18 : id;
    chr_rec_init(&rec, id, d, &scratch, para_chr_level(opponent, d), kDiff[d].waza_level, j, n, opponent);
    // Written after chr_rec_init, which fills the member from the record; set earlier, these
    // values could be overwritten.
    scratch.clv_max = kDiff[d].clv_max;
    scratch.gauge = kDiff[d].gauge;
    scratch.clv = kDiff[d].gauge / CLV_GAUGE;
    if (d == EXPERT && (id == 3 || id == 18 || id == 20)) scratch.slot_bit = 1;
    member_push(t, scratch);
  }
}

void match_set_vs2(int /*hero*/, int opponent) {
  gameflag_set_i32(GF_VS_MATCH, 1);
  std::memset(gameflag.buf + GF_WIN_FLAG, 0, 12);
  vs4_result_clear();
  rule_set(2, 1, 2, 4);
  std::memset(team_set, 0, sizeof team_set);
  team_a_set(&team_set[TEAM_A], gameflag_i32(GF_HERO_CUR));
  team_b_set(&team_set[TEAM_B], opponent, gameflag_i32(GF_DIFFICULTY));
}

void match_set_vs4(int a, int b, int c, int d) {
  const int chr[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) gameflag_set_i32(GF_VS4_CHR + 4 * i, chr[i]);
  std::memset(gameflag.buf + GF_VS4_POINT, 0, 16);
  // Clears the GF_VS_MATCH word that match_set_vs2 sets to 1, along with the 12 bytes after it.
  std::memset(gameflag.buf + GF_VS_MATCH, 0, 16);
  rule_set(4, 2, 3, 5);
  std::memset(team_set, 0, sizeof team_set);
  static const char* const kName[4] = {"チームＡ", "チームＢ", "チームＣ", "チームＤ"};
  for (int i = 0; i < 4; ++i) {
    mjbtlteam* t = &team_set[i];
    team_head(t, kName[i], i == TEAM_A ? 0 : 1);
    t->ten = 25000;
    t->team_chr = uint32_t(chr[i]);
  }
  static constexpr int kCallChance[3] = {25, 50, 33};  // B, C, D
  // The draw is 0 to 99, so seat B gets style 1 on 0 to 24. Each of the three seats takes one
  // random number, in seat order.
  for (int i = 0; i < 3; ++i) team_set[i + 1].naki_style = (game_rand() & 0xFFFF) % 100 < kCallChance[i] ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    btl_member& m = team_set[i].member[0];
    m.in_use = 1;
    m.chr_id = uint32_t(chr[i]);
    team_set[i].member_num = team_set[i].member_num2 = 1;
  }
  vs4_result_clear();
}
