// Which opponents open, chapter by chapter, for the save's starting hero.
#include "base/gameflag.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/progress.h"

namespace {

// Groups take their ids from the chapter's open_ids one after another, so `num` also decides where
// the next group starts.
struct teki_open_grp {
  int8_t num;        // ids of the group, negative ends the list
  int8_t threshold;  // opponents beaten before the group opens
};

// One chapter rule: it holds when any of its terms holds; unused terms
// are -1 (counts) or 0 (characters).
struct chap_rule {
  int8_t n, w, l;      // n >= n, W >= w, L >= l
  int8_t beat[2];      // beaten(beat[0]) and, when set, beaten(beat[1])
  int8_t wc_chr, wc_min;  // W(wc_chr) >= wc_min
  int8_t open[6];      // opened for the starting hero; 0 ends
};

// Holds what one starting hero needs: the opponents open from the outset, the ids that count
// towards a rule's n, and the rule table.
struct chapter {
  int8_t hero;
  // The last entry in use must be followed by one with a negative num, because the loop over the
  // groups has no other bound.
  teki_open_grp grp[2];
  int8_t open_ids[8];
  // The longest lists hold 13 ids, which leaves exactly the one 0 that ends them; a fourteenth id
  // would remove the end mark.
  int8_t count_set[14];  // 0 ends
  const chap_rule* rules;
  int8_t rule_num;
};

constexpr int8_t X = -1;  // a count term the rule does not use
// Closes each rule table. Its count equals the length of that chapter's count_set, 12 for hero 2
// and 13 for the others, so it opens only after the whole set is beaten. Changing a count_set
// means changing this count too.
#define LAST_OPEN {3, 9, 14, 17, 20}

// The second rule, for example, opens 8 and 6 after 3 counted opponents, 10 wins or 5 losses,
// whichever comes first.
constexpr chap_rule kRules1[] = {
    {1, X, X, {}, 0, 0, {4}},           {3, 10, 5, {}, 0, 0, {8, 6}},
    {5, 15, 15, {}, 0, 0, {10, 12, 13, 11}}, {8, 20, 20, {}, 0, 0, {15, 16}},
    {10, 30, 30, {}, 0, 0, {19}},       {13, X, X, {}, 0, 0, LAST_OPEN},
};
constexpr chap_rule kRules2[] = {
    {X, X, X, {5}, 0, 0, {8}},          {X, X, X, {10}, 0, 0, {11}},
    {X, X, X, {1}, 0, 0, {13}},         {X, X, X, {15}, 0, 0, {16}},
    {X, X, X, {19}, 0, 0, {7}},         {3, X, X, {}, 0, 0, {7, 8, 6}},
    {7, 20, 20, {}, 0, 0, {11, 13, 12}}, {10, 30, 30, {}, 0, 0, {16, 4}},
    {12, X, X, {}, 0, 0, LAST_OPEN},
};
// The fourth rule opens 19 at 7 counted opponents, 30 wins, 30 losses, or when both 15 and 16 are
// beaten. The sixth opens 2 as soon as character 4 has one win in its own record.
constexpr chap_rule kRules5[] = {
    {1, X, X, {}, 0, 0, {6}},           {3, 10, X, {}, 0, 0, {10, 11, 12, 13}},
    {5, 20, 20, {}, 0, 0, {15, 16}},    {7, 30, 30, {15, 16}, 0, 0, {19}},
    {10, X, X, {5}, 0, 0, {2, 1}},      {X, X, X, {}, 4, 1, {2}},
    {X, X, X, {}, 2, 1, {1}},           {13, X, X, {}, 0, 0, LAST_OPEN},
};
constexpr chap_rule kRules10[] = {
    {1, X, X, {}, 0, 0, {5}},           {3, 10, X, {}, 5, 3, {4, 6, 7, 8}},
    {5, 20, 20, {}, 0, 0, {15, 16}},    {7, 30, 30, {15, 16}, 0, 0, {19}},
    {10, X, X, {10}, 5, 5, {2, 1}},     {X, X, X, {}, 4, 1, {2}},
    {X, X, X, {}, 2, 1, {1}},           {13, X, X, {}, 0, 0, LAST_OPEN},
};
// The single-opponent rules form chains: beating 16 opens 19, then 19 opens 1, 1 opens 2 and 2
// opens 4. The count rules below open the same opponents for a player who leaves a chain.
constexpr chap_rule kRules15[] = {
    {X, X, X, {16}, 0, 0, {19}},        {X, X, X, {6}, 0, 0, {4}},
    {X, X, X, {11}, 0, 0, {13}},        {X, X, X, {4}, 0, 0, {7}},
    {X, X, X, {7}, 0, 0, {8}},          {X, X, X, {8}, 0, 0, {10}},
    {X, X, X, {10}, 0, 0, {4}},         {X, X, X, {12}, 0, 0, {10}},
    {X, X, X, {13}, 0, 0, {12}},        {X, X, X, {19}, 0, 0, {1}},
    {X, X, X, {2}, 0, 0, {4}},          {X, X, X, {1}, 0, 0, {2}},
    {5, 10, 5, {}, 0, 0, {13, 12, 10}}, {8, 15, 15, {}, 0, 0, {7, 8, 4}},
    {10, 20, 20, {}, 0, 0, {19, 2, 1}}, {12, 30, 30, {}, 0, 0, {5}},
    {13, X, X, {}, 0, 0, LAST_OPEN},
};
constexpr chap_rule kRules19[] = {
    {1, X, X, {}, 0, 0, {11}},          {3, 10, 5, {}, 0, 0, {12, 13, 16}},
    {6, 15, 15, {}, 0, 0, {1, 2}},      {8, 20, 20, {}, 0, 0, {10, 15}},
    {12, 30, 30, {}, 0, 0, {5}},        {13, X, X, {}, 0, 0, LAST_OPEN},
};
#undef LAST_OPEN

// Takes the length from the array type, so adding a rule to a table needs no count to be kept in
// step.
template <size_t N>
constexpr int8_t rule_num(const chap_rule (&)[N]) {
  return int8_t(N);
}

// The first group's num must match the number of ids in open_ids: 4 for hero 1, 6 for hero 2. A
// larger num would hand out the zeros that fill the array.
constexpr chapter kChapters[] = {
    {1, {{4, 0}, {-1, 0}}, {1, 2, 5, 7}, {4, 7, 8, 6, 10, 5, 11, 12, 13, 15, 16, 19, 2}, kRules1, rule_num(kRules1)},
    {2, {{6, 0}, {-1, 0}}, {2, 1, 5, 10, 15, 19}, {7, 8, 6, 10, 5, 11, 12, 13, 15, 16, 19, 1}, kRules2,
     rule_num(kRules2)},
    {5, {{4, 0}, {-1, 0}}, {5, 4, 7, 8}, {4, 7, 8, 6, 10, 11, 12, 13, 15, 16, 19, 2, 1}, kRules5, rule_num(kRules5)},
    {10, {{4, 0}, {-1, 0}}, {10, 11, 12, 13}, {4, 7, 8, 6, 5, 11, 12, 13, 15, 16, 19, 2, 1}, kRules10,
     rule_num(kRules10)},
    {15, {{4, 0}, {-1, 0}}, {15, 16, 6, 11}, {4, 7, 8, 6, 10, 5, 11, 12, 13, 16, 19, 2, 1}, kRules15,
     rule_num(kRules15)},
    {19, {{5, 0}, {-1, 0}}, {19, 4, 7, 8, 6}, {4, 7, 8, 6, 10, 5, 11, 12, 13, 15, 16, 2, 1}, kRules19,
     rule_num(kRules19)},
};

const chapter* chapter_of(int s) {
  for (const chapter& c : kChapters)
    if (c.hero == s) return &c;
  return nullptr;
}

bool beaten(int x) { return win_count(-1, x, -1) != 0; }

// The terms of the chapter rules, computed once per call.
struct chap_terms {
  int n;
  int32_t w, l;
};

// A term left out must be skipped before it is compared, since a count of 0 would already satisfy
// >= -1. The last term reads the record of wc_chr, not that of the starting hero.
bool rule_holds(const chap_rule& r, const chap_terms& t) {
  if (r.n >= 0 && t.n >= r.n) return true;
  if (r.w >= 0 && t.w >= r.w) return true;
  if (r.l >= 0 && t.l >= r.l) return true;
  if (r.beat[0] && beaten(r.beat[0]) && (!r.beat[1] || beaten(r.beat[1]))) return true;
  return r.wc_chr && teki_win_sum(r.wc_chr) >= r.wc_min;
}

void opening_set(const chapter& c, int h, int beaten_num) {
  const int8_t* id = c.open_ids;
  for (int g = 0; c.grp[g].num >= 0; ++g) {
    // The id pointer moves in the loop header, so it also advances past the ids of a group that is
    // still closed and the next group begins at its own ids.
    for (int k = 0; k < c.grp[g].num; ++k, ++id) {
      if (c.grp[g].threshold > beaten_num) continue;
      teki_new_set(h, *id);
      // The opening set arrives announced: it is no news.
      if (g == 0) teki_new_info(h, *id);
    }
  }
}

// Each rule that holds opens its opponents; the loop does not stop at the first. The terms are
// counted afresh on every call, so ids from rules met earlier are set again each time.
void chapter_rules(const chapter& c) {
  chap_terms t{0, teki_win_sum(c.hero), teki_lose_sum(c.hero)};
  for (int k = 0; c.count_set[k] != 0; ++k)
    if (beaten(c.count_set[k])) ++t.n;
  for (int k = 0; k < c.rule_num; ++k) {
    const chap_rule& r = c.rules[k];
    if (!rule_holds(r, t)) continue;
    // The bound of 6 is needed because a completely filled list has no 0 at its end.
    for (int j = 0; j < 6 && r.open[j] != 0; ++j) teki_new_set(c.hero, r.open[j]);
  }
}

}  // namespace

// Does nothing unless h has a record with hero_ok set and the starting hero has a chapter. The
// opening set goes to h, while the chapter rules count and open for the starting hero.
void teki_new_entry(int h) {
  const chr_rec* rec = chr_rec_get(h);
  const chapter* c = chapter_of(gameflag_i32(GF_HERO_START));
  if (!rec || !rec->hero_ok || !c) return;
  int32_t vs[CHR_LIST_MAX];
  const int beaten_num = teki_count(-1);
  // Once the beaten count reaches the length of the versus list there is nothing left to open. The
  // story stage is raised only from 0, so a later stage is not set back.
  if (beaten_num >= vs_list_get(vs)) {
    if (gameflag_u8(GF_STORY_STAGE) == 0) gameflag_set_u8(GF_STORY_STAGE, 1);
    return;
  }
  opening_set(*c, h, beaten_num);
  chapter_rules(*c);
}
