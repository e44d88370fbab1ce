/*
 * Holds the fixed character lists and answers questions about them: who can be chosen, who has
 * been beaten, and who may stand together. Selectable characters and win totals are read from the
 * character records through the lists. The pairing checks share one rule, that two ids can be
 * forms of one person, and they expand a special entry into its members before comparing. They
 * return 1 when the choice is allowed and 0 when it clashes.
 */
#include "techniques/chr_list.h"

#include "base/gameflag.h"
#include "techniques/chr_rec.h"

const int32_t vs_list[20] = {1, 2, 5, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16, 19, 3, 9, 14, 17, 20, -1};
const int32_t sp_list[13] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, -1};
const int32_t story_list[21] = {1, 2, 5, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16, 19, 3, 9, 14, 17, 18, 20, -1};
const int32_t sp_member_tbl[SP_ENTRY_LAST - SP_ENTRY_FIRST + 1][4] = {
    {1, 2, -1, -1},   {5, 8, -1, -1},   {6, 7, -1, -1},   {19, 5, -1, -1},
    {4, 10, -1, -1},  {10, 12, -1, -1}, {13, 11, -1, -1}, {15, 16, -1, -1},
    {15, 6, -1, -1},  {3, 17, -1, -1},  {9, 15, -1, -1},  {9, 20, -1, -1},
};

int vssel_kind;

namespace {

// Two ids that are forms of one person.
bool same_person(int a, int b) {
  static constexpr int kPairs[3][2] = {{2, 4}, {14, 21}, {17, 18}};
  for (const auto& p : kPairs)
    if ((a == p[0] && b == p[1]) || (a == p[1] && b == p[0])) return true;
  return false;
}

// The members of a special entry; null for an id with no row.
const int32_t* sp_members(int entry) {
  if (entry < SP_ENTRY_FIRST || entry > SP_ENTRY_LAST) return nullptr;
  return sp_member_tbl[entry - SP_ENTRY_FIRST];
}

// Writes from index n and returns the new length without the end mark, so a second call overwrites
// the mark of the first.
int list_copy(const int32_t* src, int32_t* out, int n) {
  int k = 0;
  for (; src[k] != -1; ++k) out[n + k] = src[k];
  out[n + k] = -1;
  return n + k;
}

bool is_hero(int id) {
  const chr_rec* rec = chr_rec_get(id);
  return rec && rec->hero_ok;
}

// Wins of one hero over one opponent, kept as DIFF_SLOTS counts in a row. A negative d sums the
// row, capped at POINT_CAP; a d past the last slot gives 0.
int32_t wins_of(int hero, int opp, int d) {
  const chr_rec* rec = chr_rec_get(hero);
  if (!rec || opp < 0 || opp >= CHR_REC_NUM) return 0;
  if (d >= 0) return d < DIFF_SLOTS ? rec->teki_win[opp * DIFF_SLOTS + d] : 0;
  int64_t sum = 0;
  for (int s = 0; s < DIFF_SLOTS; ++s) sum += rec->teki_win[opp * DIFF_SLOTS + s];
  return sum > POINT_CAP ? POINT_CAP : int32_t(sum);
}

// A win by any character of vs_list counts, since hero -1 is passed; a single opponent without one
// fails the list.
bool all_beaten(const int32_t* list, int d) {
  for (int k = 0; list[k] != -1; ++k)
    if (win_count(-1, list[k], d) == 0) return false;
  return true;
}

}  // namespace

// The inner copy runs first and its length places the second list. 19 and 12 ids plus the end mark
// fill exactly the CHR_LIST_MAX entries a caller provides.
int chr_list_all(int32_t* out) { return list_copy(sp_list, out, list_copy(vs_list, out, 0)); }

int vs_list_get(int32_t* out) { return list_copy(vs_list, out, 0); }

// Keeps the order of vs_list but ends with 0, where the plain copies end with -1, so a reader has
// to test for the right mark.
int hero_list_get(int32_t* out) {
  int n = 0;
  for (int k = 0; vs_list[k] != -1; ++k)
    if (is_hero(vs_list[k])) out[n++] = vs_list[k];
  out[n] = 0;
  return n;
}

int pato_list_get(int, int32_t* out) { return hero_list_get(out); }

int stat_chr_list(int32_t* out) { return hero_list_get(out); }

int hero_list_story(int32_t* out) {
  int n = 0;
  for (int k = 0; story_list[k] != -1; ++k) {
    const int c = story_list[k];
    if (is_hero(c)) out[n++] = c;
    if (c == 18 && is_hero(17)) out[n++] = 18;
  }
  out[n] = 0;
  return n;
}

// A negative hero means the total over vs_list, summed in 64 bits and capped again, because
// several capped counts can exceed the cap together.
int32_t win_count(int hero, int opponent, int difficulty) {
  if (hero >= 0) return wins_of(hero, opponent, difficulty);
  int64_t sum = 0;
  for (int k = 0; vs_list[k] != -1; ++k) sum += wins_of(vs_list[k], opponent, difficulty);
  return sum > POINT_CAP ? POINT_CAP : int32_t(sum);
}

// Counts opponents, not wins: ten wins over one opponent add 1. Difficulty -1 accepts a win at any
// difficulty slot.
int teki_count(int hero) {
  int n = 0;
  for (int k = 0; vs_list[k] != -1; ++k)
    if (win_count(hero >= 0 ? hero : -1, vs_list[k], -1) != 0) ++n;
  return n;
}

int vs_all_beaten(int difficulty) { return all_beaten(vs_list, difficulty) ? 1 : 0; }

int sp_all_beaten(int difficulty) { return all_beaten(sp_list, difficulty) ? 1 : 0; }

// An id from SP_ENTRY_FIRST up is compared member by member. For a = 4 and b = 40 the row holds 1
// and 2, and 2 is another form of 4, so the result is 0. An entry without a row clashes with
// nobody.
int same_chr_chk(int a, int b) {
  if (b < SP_ENTRY_FIRST) return a == b || same_person(a, b) ? 0 : 1;
  const int32_t* m = sp_members(b);
  if (!m) return 1;
  for (int k = 0; k < 4; ++k)
    if (m[k] == a || same_person(m[k], a)) return 0;
  return 1;
}

int pair_chk_vs(int a, int b) {
  if (b >= SP_ENTRY_FIRST || a == b || same_person(a, b)) return 0;
  return 1;
}

// Tests a candidate against the hero, the hero's other form and the ids already in the party set.
// One clashing member rejects a whole special entry. Without a party set the hero tests still
// apply.
int party_add_chk(int hero, int c) {
  const party_set* ps = party_get(hero);
  auto clash = [&](int m) {
    if (m == hero || same_person(hero, m)) return true;
    if (!ps) return false;
    return m == ps->hero || m == ps->pato[0] || m == ps->pato[1] || m == ps->pato[2];
  };
  if (c < SP_ENTRY_FIRST) return clash(c) ? 0 : 1;
  const int32_t* m = sp_members(c);
  if (!m) return 1;
  for (int k = 0; k < 4; ++k)
    if (clash(m[k])) return 0;
  return 1;
}

int pair_chk_sel(int hero, int c) {
  if (!same_chr_chk(hero, c)) return 0;
  // On the special match screen the first partner also plays, so the opponent must differ from
  // that partner as well as from the hero.
  if (vssel_kind != 1) return 1;
  const party_set* ps = party_get(hero);
  return same_chr_chk(ps ? ps->pato[0] : 0, c);
}

// The order sets the precedence: with the expert flag on, the result is 3 whatever the other two
// flags hold.
int game_mode_get() {
  if (gameflag_u8(GF_EXPERT_OPEN)) return 3;
  if (gameflag_u8(GF_STORY_STAGE) || gameflag_u8(GF_SP_OPEN)) return 2;
  return 1;
}
