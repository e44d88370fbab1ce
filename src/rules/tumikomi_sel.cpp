// Stacking patterns of the starting technique and the yaku stack chosen for
// a two-seat hand.
#include "base/log.h"
#include "match/mjbtlteam.h"
#include "rules/game_rand.h"
#include "rules/yamamake.h"

namespace {

// END is negative so that it cannot collide with a pattern number or a shot id. A list needs at
// least one entry before it, since the pickers divide by the entry count.
constexpr int END = -1;

// Types 1..4: one list per level pair 0-1 .. 8-9, 10.
constexpr int kPat1[6][17] = {
    {1, 1, 1, 11, END},
    {1, 1, 1, 11, 11, 11, END},
    {1, 1, 1, 1, 1, 26, 21, 16, 11, 11, 11, END},
    {1, 1, 1, 11, 11, 31, 2, 2, END},
    {1, 1, 1, 11, 6, 2, 2, 28, 32, END},
    {1, 1, 28, 1, 1, 23, 1, 7, 1, 1, 18, 1, 12, 1, 1, 6, END},
};
constexpr int kPat2[6][17] = {
    {2, 2, 1, 1, 31, END}, {1, 2, 2, 2, END},       {2, 2, 2, 2, END},
    {2, 2, 2, 2, 32, END}, {2, 2, 2, 2, 3, 6, END}, {2, 2, 3, 3, 6, 7, END},
};
constexpr int kPat3[6][17] = {
    {1, 2, 2, 2, 3, END},          {2, 2, 2, 2, 3, END},          {2, 2, 2, 2, 3, 3, 6, END},
    {2, 2, 2, 2, 3, 3, 3, 6, END}, {2, 3, 3, 3, 3, 13, 13, 6, END}, {2, 3, 3, 3, 3, 13, 6, 7, END},
};
constexpr int kPat4[6][17] = {
    {2, 2, 2, 3, 3, END},
    {2, 2, 3, 3, 3, 3, END},
    {2, 2, 3, 3, 3, 3, 3, 6, END},
    {2, 2, 2, 3, 3, 3, 3, 3, 4, END},
    {2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 7, 8, END},
    {2, 2, 3, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9, END},
};
// Type 5: one list per level 0..10.
constexpr int kPat5[11][19] = {
    {3, 3, 3, 3, 3, 3, 3, 3, 13, 6, 6, 6, 7, END},
    {3, 3, 3, 3, 3, 3, 3, 13, 13, 6, 6, 6, 7, 7, 7, END},
    {3, 3, 3, 3, 3, 3, 13, 13, 7, 7, 7, 7, 7, END},
    {3, 3, 3, 3, 3, 3, 3, 4, 13, 13, 14, 7, 7, 7, 8, 8, END},
    {3, 3, 3, 3, 4, 4, 4, 13, 13, 14, 7, 7, 7, 8, 8, 8, END},
    {3, 3, 3, 3, 4, 4, 13, 13, 13, 14, 7, 8, 8, 8, 8, END},
    {3, 3, 3, 3, 3, 4, 4, 13, 13, 13, 14, 7, 8, 8, 8, 9, 9, 9, END},
    {3, 3, 3, 3, 4, 4, 5, 13, 14, 8, 8, 9, 9, 9, 9, END},
    {3, 3, 3, 4, 5, 13, 14, 8, 8, 9, 9, 9, 9, 10, END},
    {3, 4, 5, 13, 14, 8, 8, 9, 9, 9, 10, 10, END},
    {3, 4, 5, 13, 14, 8, 8, 9, 9, 9, 9, 10, 10, 10, END},
};
constexpr int kPat6[] = {TUMI_YAKUMAN, END};

using shot_w = tumi_weight;
// The second value is a chance tested on its own at each visit, not a share of a total, so the
// weights of a list need not add up to 100.
constexpr shot_w kListA[] = {{20, 10}, {23, 10}, {21, 10}, {22, 10}, {25, 10}, {26, 10}, {35, 10}, {END, 0}};
constexpr shot_w kListB[] = {{20, 5},  {23, 5}, {34, 10}, {22, 5}, {25, 5}, {30, 10}, {35, 5},
                             {32, 5},  {27, 5}, {26, 5},  {33, 7}, {21, 5}, {28, 5},  {END, 0}};
constexpr shot_w kListC[] = {{26, 10}, {30, 10}, {34, 10}, {29, 10}, {27, 10}, {36, 10}, {END, 0}};
constexpr shot_w kListD[] = {{37, 10}, {38, 10}, {39, 10}, {40, 10}, {41, 10},
                             {42, 10}, {43, 10}, {44, 10}, {45, 10}, {END, 0}};
constexpr shot_w kListE[] = {{39, 10}, {41, 10}, {42, 10}, {END, 0}};
constexpr shot_w kListF[] = {{21, 10}, {22, 10}, {27, 10}, {25, 10}, {26, 10}, {END, 0}};
constexpr shot_w kListG[] = {{20, 8}, {23, 8}, {34, 5}, {22, 5}, {25, 5}, {35, 5}, {30, 5},
                             {32, 5}, {27, 5}, {26, 5}, {33, 5}, {21, 5}, {28, 5}, {END, 0}};
constexpr shot_w kListH[] = {{26, 10}, {34, 10}, {29, 10}, {27, 10}, {36, 10}, {END, 0}};
constexpr shot_w kListK[] = {{41, 10}, {42, 10}, {37, 10}, {END, 0}};
// Lists I and J hold the same entries as D and E.
const shot_w* const kListI = kListD;
const shot_w* const kListJ = kListE;

// The tile count carried with the yaku stack of pattern p; 0 for the full
// hand of pattern 37.
int stack_cnt(int p, bool own) {
  auto r = [] { return int(game_rand()); };
  switch (p) {
    case 1: return own ? 6 + (r() & 1) : 6;
    case 2: return 9 + (r() & 1);
    case 3: return 9 + r() % 3;
    case 4: return own ? 9 + (r() & 3) : 9 + r() % 3;
    case 5: return own ? 10 + (r() & 3) : 9 + r() % 3;
    case 6: return own ? 9 + (r() & 3) : 8 + (r() & 1);
    case 7: return own ? 9 + (r() & 3) : 8 + r() % 3;
    case 8:
    case 9: return own ? 10 + r() % 3 : 9 + (r() & 3);
    // The own seat gets 10 to 13 tiles, the others 8 to 11. A count of 13 is special to
    // stack_count in tumikomi_rand.cpp: for a shot marked full it asks for 13 tiles instead of
    // stopping at the shot's max.
    case 10: return own ? 10 + (r() & 3) : 8 + (r() & 3);
    // Patterns outside 1 to 10 carry no count, and the caller then leaves the count request unset.
    default: return 0;
  }
}

// Visits from a random entry; weight w is taken with chance (w + 1) / 100.
int weighted_pick(const shot_w* list) {
  int n = 0;
  while (list[n].shot != END) ++n;
  int i = game_rand() % n;
  // An entry missed on one lap is tried again on the next. Seven entries of weight 10 get 38
  // visits at 11 in 100, so roughly one pick in 84 takes none and falls back to the first entry.
  for (int v = 0; v < 4 * n + 10; ++v, i = (i + 1) % n)
    if (list[i].weight >= int(game_rand() % 100)) return list[i].shot;
  return list[0].shot;
}

// Trace labels of the patterns and of the yaku stacks.
const char* const tumi_pat_name_tbl[38] = {
    "TUMIKOMI_OFF",
    "TUMIKOMI_RND_1", "TUMIKOMI_RND_2", "TUMIKOMI_RND_3", "TUMIKOMI_RND_4", "TUMIKOMI_RND_5",
    "TUMIKOMI_SAIKYO_1", "TUMIKOMI_SAIKYO_2", "TUMIKOMI_SAIKYO_3", "TUMIKOMI_SAIKYO_4", "TUMIKOMI_SAIKYO_5",
    "TUMIKOMI_ONAJI_1", "TUMIKOMI_ONAJI_2", "TUMIKOMI_ONAJI_3", "TUMIKOMI_ONAJI_4", "TUMIKOMI_ONAJI_5",
    "TUMIKOMI_MANZU_1", "TUMIKOMI_MANZU_2", "TUMIKOMI_MANZU_3", "TUMIKOMI_MANZU_4", "TUMIKOMI_MANZU_5",
    "TUMIKOMI_PINZU_1", "TUMIKOMI_PINZU_2", "TUMIKOMI_PINZU_3", "TUMIKOMI_PINZU_4", "TUMIKOMI_PINZU_5",
    "TUMIKOMI_SOUZU_1", "TUMIKOMI_SOUZU_2", "TUMIKOMI_SOUZU_3", "TUMIKOMI_SOUZU_4", "TUMIKOMI_SOUZU_5",
    "TUMIKOMI_JIHAI_1", "TUMIKOMI_JIHAI_2", "TUMIKOMI_JIHAI_3", "TUMIKOMI_JIHAI_4", "TUMIKOMI_JIHAI_5",
    "", "",
};
// Id 0 lies below the first shot id, so tumikomi_rand stacks nothing after this. The request and
// the count are cleared with it, so neither survives from an earlier hand.
void tumi_clear(mjbtlteam* team) {
  team->waza.tumi_id = 0;
  team->waza.tumi_req = 0;
  team->waza.tumi_cnt = 0;
}

}  // namespace

// Every input yields a list: a type above 6 is read as 6, a type below 1 gets the first list of
// type 1, and the level is held to 0..10. Types 1 to 4 halve the level, so level 7 uses row 3 and
// level 10 the last row, 5.
const int* tumikomi_list(int type, int level) {
  if (type > 6) type = 6;
  if (level > 10) level = 10;
  if (level < 0) level = 0;  // levels come from technique data
  switch (type) {
    case 1: return kPat1[level / 2];
    case 2: return kPat2[level / 2];
    case 3: return kPat3[level / 2];
    case 4: return kPat4[level / 2];
    case 5: return kPat5[level];
    case 6: return kPat6;
    default: return kPat1[0];
  }
}

// u is a roll from 0 to 99 compared with rising limits. For pattern 4 a roll of 45 gives list C to
// the own seat, whose range for it is 30 to 59, but list B to the others. Null means that the
// pattern has no yaku stack.
const tumi_weight* tumi_yaku_list(int p, bool own, int u) {
  switch (p) {
    case 1: return kListA;
    case 2: return kListB;
    case 3: return u < (own ? 50 : 30) ? kListC : kListB;
    case 4:
      if (own) return u < 30 ? kListD : u < 60 ? kListC : kListB;
      return u < 10 ? kListD : u < 30 ? kListC : kListB;
    case 5:
      if (own) return u < 30 ? kListE : u < 60 ? kListD : kListC;
      return u < 10 ? kListE : u < 30 ? kListD : kListC;
    case 6: return kListF;
    case 7: return kListG;
    case 8: return u < (own ? 60 : 30) ? kListH : kListG;
    case 9: return u < (own ? 33 : 10) ? kListI : kListH;
    case 10:
      if (own) return u < 35 ? kListJ : u < 75 ? kListI : kListH;
      return u < 5 ? kListJ : u < 20 ? kListI : kListH;
    case TUMI_YAKUMAN: return kListK;
    default: return nullptr;
  }
}

// Trace labels of the shot ids; only 0 and the yaku stacks 20..45 occur.
const char* const tumi_name_tbl[TUMI_NAME_NUM] = {
    "なし",
    // 1..19: single kinds and suits
    "東牌弾", "南牌弾", "西牌弾", "北牌弾", "白牌弾", "發牌弾", "中牌弾",
    "萬子弾", "索子弾", "筒子弾", "一牌弾", "二牌弾", "三牌弾", "四牌弾",
    "五牌弾", "六牌弾", "七牌弾", "八牌弾", "九牌弾",
    // 20..45: the yaku stacks
    "役牌積", "平和積", "タンヤオ積", "一盃口積", "対々和積", "三色同順積", "一気通貫積",
    "七対子積", "チャンタ積", "混一色積", "三暗刻積", "小三元積", "純チャンタ積", "二盃口積",
    "混老頭積", "三色同刻積", "清一色積", "国士無双積", "四暗刻積", "大三元積", "大車輪積",
    "四喜和積", "字一色積", "清老頭積", "緑一色積", "九蓮宝燈積",
    // 46..71: the second set
    "役牌陣", "平和陣", "タンヤオ陣", "一盃口陣", "対々和陣", "三色同順陣", "一気通貫陣",
    "七対子陣", "チャンタ陣", "混一色陣", "三暗刻陣", "小三元陣", "純チャンタ陣", "二盃口陣",
    "混老頭陣", "三色同刻陣", "清一色陣", "国士無双陣", "四暗刻陣", "大三元陣", "大車輪陣",
    "四喜和陣", "字一色陣", "清老頭陣", "緑一色陣", "九蓮宝燈陣",
};

int tumikomi_sel(int type, int level) {
  const int* list = tumikomi_list(type, level);
  int n = 0;
  while (list[n] != END) ++n;
  // Each entry is equally likely, so repeats act as weights. Type 2 at level 0 holds 2, 2, 1, 1,
  // 31, which gives pattern 2 in two draws of five and pattern 31 in one.
  return list[game_rand() % n];
}

// Null covers each case without a usable stacking technique: no team, no technique set, no record,
// or a record of another kind.
const waza_rec* syo_waza_rec(mjbtlteam* team) {
  if (!team || team->waza.syo_waza == 0) return nullptr;
  const waza_rec* rec = waza_rec_get(team, team->waza.syo_waza);
  if (!rec || waza_kind_get(rec->code) != WAZA_KIND_TUMI) return nullptr;
  return rec;
}

// Clearing comes first, so each early return leaves the team without a stack. team must not be
// null, because the clear runs before syo_waza_rec tests it.
void magame_syo_waza_set(mjbtlteam* team) {
  tumi_clear(team);
  const waza_rec* rec = syo_waza_rec(team);
  if (!rec || rec->code == WAZA_CODE_RUNS) return;
  const int type = rec->para[WAZA_PARA_TUMI_TYPE];
  // Type 6 goes straight to pattern 10 and skips the draw in tumikomi_sel.
  const int p = type == 6 ? 10 : tumikomi_sel(type, rec->variant);
  if (p == TUMI_OFF) return;
  const bool own = team->seat == 0;
  // The roll is drawn before the count, whether the pattern uses it or not.
  const int u = game_rand() % 100;
  const tumi_weight* list = tumi_yaku_list(p, own, u);
  // The pattern lists also hold numbers such as 11 or 31 that have no yaku list; they end here
  // with the fields cleared.
  if (!list) return;
  // The count is drawn before the shot. Swapping the two would change which random values each of
  // them receives.
  const int cnt = stack_cnt(p, own);
  team->waza.tumi_id = weighted_pick(list);
  dbg_print("tumikomi %s %s\n", tumi_pat_name_tbl[p], tumi_name_tbl[team->waza.tumi_id]);
  // stack_cnt gives 0 for this pattern, so the count request below does not overwrite the full
  // one.
  if (p == TUMI_YAKUMAN) team->waza.tumi_req = TUMI_REQ_FULL;
  if (cnt) {
    team->waza.tumi_req = TUMI_REQ_CNT;
    team->waza.tumi_cnt = cnt;
  }
}

void ext_set(mjbtlteam* team) { tumi_clear(team); }
