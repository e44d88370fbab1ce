/*
 * Recognises the yaku of one reading of a winning hand and appends them to the result record. The
 * reading, a list of sets with types and tiles, must already be in the agari_kekka; the checks
 * take it from there, together with the seat record and the round state. Most of them first reduce
 * the sets to tallies by kind and then compare these with fixed totals, such as 14 tiles. Findings
 * go through yaku_add without a look at what is already listed, so overlapping yaku can stand side
 * by side. Checks that work on a plain tile count also have an overload that takes one ready made.
 */
#include "rules/yaku.h"

#include <cstring>
#include <initializer_list>

#include "rules/hai_cnt.h"

const char yaku_name_tbl[YAKU_ID_NUM][20] = {
    "無し", "ノーテン", "テンパイ", "フリテン", "チョンボ", "リーチ", "Ｗリーチ", "一発", "ツモ",
    "海底撈月", "河底撈魚", "嶺山開花", "役牌", "平和", "タンヤオ", "一盃口", "対々和", "三色同順",
    "一気通貫", "七対子", "チャンタ", "混一色", "三暗刻", "三連刻", "小三元", "純チャンタ", "二盃口",
    "混老頭", "三色同刻", "三槓子", "清一色", "槍槓", "流し満貫", "人和", "一色三順", "十三不塔",
    "ドラ", "国士無双", "国士無双１３面待ち", "八連荘", "四暗刻", "四暗刻単騎", "四連刻", "大三元",
    "大車輪", "小四喜", "大四喜", "四槓子", "字一色", "清老頭", "緑一色", "九蓮宝燈", "純正九蓮宝燈",
    "天和", "地和"};

const uint8_t yaku_flag_tbl[YAKU_ID_NUM] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0-9
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 10-19
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 20-29
    0, 0, 0, 1, 0, 0, 0, 1, 2, 1,  // 30-39
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 40-49
    1, 1, 2, 1, 1};

// Entries past the 32nd are dropped silently, which keeps the array in bounds. Duplicates are not
// filtered out.
void yaku_add(agari_kekka* e, int id, int value) {
  if (e->yaku_num >= 32) return;
  e->yaku[e->yaku_num].id = id;
  e->yaku[e->yaku_num].value = value;
  ++e->yaku_num;
}

// The winning tile is taken to be the last filled slot of the hand, so it must stay there until
// the checks have run. Sorting it in would change which tile the wait tests look at.
pai agari_pai(const seki_rec* k) {
  for (int i = HAND_SLOTS - 1; i >= 0; --i)
    if (k->tehai[i]) return k->tehai[i];
  return 0;
}

namespace {

int kind_sum(const uint8_t* cnt, int lo, int hi) {
  int n = 0;
  for (int kind = lo; kind <= hi; ++kind) n += cnt[kind];
  return n;
}

// The terminal kinds (1 and 9 of each suit), and the lowest kinds of the
// runs that hold a terminal (1 and 7).
constexpr int kTerminalKinds[6] = {1, 9, 10, 18, 19, 27};
constexpr int kRunEndKinds[6] = {1, 7, 10, 16, 19, 25};

int set_kind(const agari_kekka* e, int i) { return pai_kind(e->mentu_pai[i][0]); }
bool type_open(int t) { return t >= MENTU_CHI && t <= MENTU_KAKAN; }
bool type_kotu(int t) { return t == MENTU_ANKAN || t == MENTU_PON || t == MENTU_MINKAN || t == MENTU_KAKAN || t == MENTU_ANKO; }
int set_num(const agari_kekka* e) { return e->mentu_num < 0 ? 0 : e->mentu_num > 14 ? 14 : e->mentu_num; }
// A kind beyond the table becomes 0, so the result can index a count array. Slot 0 collects such
// strays, and the tallies clear it after counting.
int kind_at(const agari_kekka* e, int i, int j) {
  int k = pai_kind(e->mentu_pai[i][j]);
  return k <= PAI_KINDS ? k : 0;
}
bool is_terminal(int kind) { return kind >= 1 && kind < PAI_TON && (pai_num(kind) == 1 || pai_num(kind) == 9); }
bool is_dragon(int kind) { return kind >= PAI_HAKU && kind <= PAI_TYUN; }
int round_wind() { return pai_wind(rk3()->bakaze); }
int seat_wind(const seki_rec* k) { return pai_wind(k->kaze); }
bool is_value(int kind, const seki_rec* k) { return is_dragon(kind) || kind == round_wind() || kind == seat_wind(k); }

// Takes the lowest kind whatever the order of the tiles, so 5, 3, 4 gives 3. The 99 stands for no
// tile yet and turns into 0.
int run_low(const agari_kekka* e, int i) {
  int lo = 99;
  for (int j = 0; j < 3; ++j)
    if (kind_at(e, i, j) && kind_at(e, i, j) < lo) lo = kind_at(e, i, j);
  return lo == 99 ? 0 : lo;
}

}  // namespace

void kekka_tile_cnt(const agari_kekka* e, uint8_t* cnt) {
  std::memset(cnt, 0, HAI_CNT_SIZE);
  for (int i = 0; i < set_num(e); ++i) {
    int t = e->mentu_type[i];
    if (t < 1 || t == 6 || t > 9) continue;
    // Kans count as three tiles, so four sets and a pair total 14 however many kans they hold. The
    // callers test for that figure.
    for (int j = 0; j < (t == MENTU_TOITU ? 2 : 3); ++j) ++cnt[kind_at(e, i, j)];
  }
  cnt[0] = 0;
}

bool kekka_is_open(const agari_kekka* e) {
  for (int i = 0; i < set_num(e); ++i)
    if (type_open(e->mentu_type[i])) return true;
  return false;
}

void tenho_chk(agari_kekka* e, const seki_rec* k) {
  if (k->sute_num != 0 || !k->first_turn || k->naki_num != 0) return;
  if (k->tumo)
    yaku_add(e, k->oya_flag == 0 ? YAKU_TENHOU : YAKU_TIIHOU, YAKU_V_YAKUMAN);
  else
    yaku_add(e, YAKU_RENHOU, YAKU_V_MANGAN);
}

void jokyo_yaku_chk(agari_kekka* e, const seki_rec* k) {
  if (!kekka_is_open(e)) {
    if (k->riti) {
      if (k->writi_ok && k->riti_sute_num == 0)
        yaku_add(e, YAKU_WRITI, 2);
      else
        yaku_add(e, YAKU_RITI, 1);
      // The chance lasts until the seat's next discard: with riti_sute_num 5 the win must come
      // while sute_num is 6, and at 7 it is gone.
      if (k->ippatsu && k->sute_num == k->riti_sute_num + 1) yaku_add(e, YAKU_IPPATU, 1);
    }
    if (k->tumo && !k->chankan) yaku_add(e, YAKU_TUMO, 1);
  }
  if (rk3()->drawable - rk3()->drawn <= 0) {
    if (k->tumo)
      yaku_add(e, YAKU_HAITEI, 1);
    else if (!k->rinsyan)
      yaku_add(e, YAKU_HOUTEI, 1);
  }
  if (k->rinsyan) yaku_add(e, YAKU_RINSYAN, 1);
  if (k->chankan) yaku_add(e, YAKU_TYANKAN, 1);
}

void tanyao_chk(agari_kekka* e) {
  int n = 0;
  for (int i = 0; i < set_num(e); ++i)
    for (int j = 0; j < 3; ++j) n += pai_simple_tbl[kind_at(e, i, j)];
  if (n >= 14) yaku_add(e, YAKU_TANYAO, 1);
}

void iro_yaku_chk(agari_kekka* e) {
  uint8_t cnt[HAI_CNT_SIZE];
  kekka_tile_cnt(e, cnt);
  iro_yaku_chk(e, cnt);
}

void iro_yaku_chk(agari_kekka* e, const uint8_t* cnt) {
  // Characters, bamboo and circles hold nine kinds each from kind 1 on,
  // the honours the last seven.
  int suit[4] = {kind_sum(cnt, 1, 9), kind_sum(cnt, 10, 18), kind_sum(cnt, 19, 27), kind_sum(cnt, PAI_TON, PAI_KINDS)};
  bool open = kekka_is_open(e);
  int yaochu = 0;
  for (uint32_t kind : pai_yaochu_tbl)
    if (cnt[kind] >= 2) yaochu += cnt[kind];
  int best = suit[0] > suit[1] ? suit[0] : suit[1];
  if (suit[2] > best) best = suit[2];
  // Eleven suit tiles and an honour triplet make 14. The honour minimum keeps out a one-suit hand,
  // which is scored as TINITU below. An all-honour hand passes here with best 0, and again for
  // HONROUTOU and TUUIISOU.
  if (suit[3] >= 2 && best + suit[3] >= 14) yaku_add(e, YAKU_HONITU, open ? 2 : 3);
  if (yaochu == 14) yaku_add(e, YAKU_HONROUTOU, 2);
  if (best >= 14) yaku_add(e, YAKU_TINITU, open ? 5 : 6);
  if (suit[3] >= 14) yaku_add(e, YAKU_TUUIISOU, YAKU_V_YAKUMAN);
}

void daisyarin_chk(agari_kekka* e) {
  int simple = 0, circles = 0;
  for (int i = 0; i < set_num(e); ++i) {
    if (e->mentu_type[i] != MENTU_TOITU) continue;
    for (int j = 0; j < 2; ++j) {
      int kind = kind_at(e, i, j);
      simple += pai_simple_tbl[kind];
      circles += kind >= 19 && kind <= 27;
    }
  }
  if (simple == 14 && circles == 14) yaku_add(e, YAKU_DAISYARIN, YAKU_V_YAKUMAN);
}

namespace {

// Step 1 of the triplet yaku: per-set tallies and the count C.
struct kotu_tally {
  int ankan, kan, pon, anko;
  int w_kotu, w_syun, w_toitu;  // copies of W's kind in triplets, runs, the pair
  uint8_t c[HAI_CNT_SIZE];      // C: triplets, kans (three each) and the pair
};

void kotu_tally_make(const agari_kekka* e, int wk, kotu_tally* t) {
  std::memset(t, 0, sizeof *t);
  for (int i = 0; i < set_num(e); ++i) {
    int ty = e->mentu_type[i];
    int same = 0;
    for (int j = 0; j < 3; ++j) same += kind_at(e, i, j) == wk;
    switch (ty) {
      // A concealed kan enters both counts: kan is the total of all kans, ankan the part that also
      // counts as concealed triplets.
      case MENTU_ANKAN: ++t->ankan, ++t->kan; break;
      case MENTU_MINKAN: case MENTU_KAKAN: ++t->kan; break;
      case MENTU_PON: ++t->pon; break;
      case MENTU_ANKO: ++t->anko, t->w_kotu += same; break;
      case MENTU_SYUNTU: t->w_syun += same; break;
      case MENTU_TOITU: t->w_toitu += (kind_at(e, i, 0) == wk) + (kind_at(e, i, 1) == wk); break;
      default: break;
    }
    if (type_kotu(ty))
      for (int j = 0; j < 3; ++j) ++t->c[kind_at(e, i, j)];
    if (ty == MENTU_TOITU) t->c[kind_at(e, i, 0)] += 1, t->c[kind_at(e, i, 1)] += 1;
  }
  t->c[0] = 0;
}

void yakuhai_chk(agari_kekka* e, const seki_rec* k, const uint8_t* c) {
  // A wind that is both round and seat wind is counted twice, so its triplet alone gives value 2.
  int n = (c[PAI_HAKU] == 3) + (c[PAI_HATU] == 3) + (c[PAI_TYUN] == 3) + (c[round_wind()] == 3) +
          (c[seat_wind(k)] == 3);
  if (n >= 1) yaku_add(e, YAKU_YAKUHAI, n);
}

void anko_chk(agari_kekka* e, const seki_rec* k, const kotu_tally& t, int wk) {
  int a = t.anko + t.ankan;
  // A triplet finished by a tile that was not self-drawn does not count as concealed. This applies
  // only if the winning kind sits in no concealed run or pair; otherwise the tile is credited
  // there and all three triplets keep their status.
  if (a == 3 && !(!k->tumo && t.w_kotu > 0 && t.w_syun == 0 && t.w_toitu == 0))
    yaku_add(e, YAKU_SANANKOU, 2);
  if (a != 4) return;
  // c holds 2 for the kind of the pair, so this means that the winning tile completed the pair.
  // Without a self-draw, a win that completed a triplet instead leaves three concealed ones and is
  // scored as SANANKOU.
  bool tanki = t.c[wk] == 2;
  if (!k->tumo)
    tanki ? yaku_add(e, YAKU_SUUANKOU_TANKI, YAKU_V_DOUBLE) : yaku_add(e, YAKU_SANANKOU, 2);
  else if (tanki && !k->hand_changed)
    yaku_add(e, YAKU_SUUANKOU_TANKI, YAKU_V_DOUBLE);
  else
    yaku_add(e, YAKU_SUUANKOU, YAKU_V_YAKUMAN);
}

void sangen_suusii_chk(agari_kekka* e, const uint8_t* c) {
  int d3 = 0, d2 = 0, w3 = 0, w2 = 0;
  for (int kind = PAI_HAKU; kind <= PAI_TYUN; ++kind) d3 += c[kind] >= 3, d2 += c[kind] == 2;
  for (int kind = PAI_TON; kind <= PAI_PEI; ++kind) w3 += c[kind] >= 3, w2 += c[kind] == 2;
  if (d3 == 2 && d2 == 1) yaku_add(e, YAKU_SYOUSANGEN, 2);
  if (d3 == 3) yaku_add(e, YAKU_DAISANGEN, YAKU_V_YAKUMAN);
  if (w3 == 3 && w2 == 1) yaku_add(e, YAKU_SYOUSUUSII, YAKU_V_YAKUMAN);
  if (w3 == 4) yaku_add(e, YAKU_DAISUUSII, YAKU_V_DOUBLE);
}

// Step 8: consecutive triplets and the same triplet in three suits.
void renkou_chk(agari_kekka* e) {
  uint8_t c[HAI_CNT_SIZE] = {};
  int sets = 0;
  for (int i = 0; i < set_num(e); ++i)
    if (type_kotu(e->mentu_type[i])) {
      ++sets;
      for (int j = 0; j < 3; ++j) ++c[kind_at(e, i, j)];
    }
  // Each of these yaku needs three kinds of three, one set each at least.
  if (sets < 3) return;
  int longest = 0;
  for (int base = 0; base < 27; base += 9) {
    for (int run = 0, n = 1; n <= 9; ++n) {
      // A gap resets the run, and it starts anew in each suit, so a 9 and the 1 of the next suit
      // are not neighbours.
      run = c[base + n] >= 3 ? run + 1 : 0;
      if (run > longest) longest = run;
    }
  }
  if (longest >= 3) yaku_add(e, YAKU_SANRENKOU, 2);
  if (longest >= 4) yaku_add(e, YAKU_SUURENKOU, YAKU_V_YAKUMAN);
  for (int n = 1; n <= 9; ++n)
    if (c[n] >= 3 && c[9 + n] >= 3 && c[18 + n] >= 3) {
      yaku_add(e, YAKU_SANSYOKU_DOUKOU, 2);
      break;
    }
}

}  // namespace

void kotu_yaku_chk(agari_kekka* e, const seki_rec* k) {
  int wk = pai_kind(agari_pai(k));
  kotu_tally t;
  kotu_tally_make(e, wk, &t);
  yakuhai_chk(e, k, t.c);
  if (t.kan == 3) yaku_add(e, YAKU_SANKANTU, 2);
  if (t.kan == 4) yaku_add(e, YAKU_SUUKANTU, YAKU_V_YAKUMAN);
  anko_chk(e, k, t, wk);
  // t.kan already contains the concealed kans, so adding t.ankan would count them twice. With four
  // such sets, term reaches 14 only if the pair is terminal too: 4 * 3 + 2.
  if (t.kan + t.anko + t.pon == 4) {
    yaku_add(e, YAKU_TOITOI, 2);
    int term = 0;
    for (int kind = 1; kind < PAI_TON; ++kind)
      if (is_terminal(kind)) term += t.c[kind];
    if (term == 14) yaku_add(e, YAKU_TINROUTOU, YAKU_V_YAKUMAN);
  }
  sangen_suusii_chk(e, t.c);
  renkou_chk(e);
}

namespace {

// Step 1 of the run yaku: sets by kind, runs by their lowest kind.
struct syuntu_tally {
  uint8_t closed[HAI_CNT_SIZE];  // concealed kans, concealed triplets, pairs
  uint8_t run[HAI_CNT_SIZE];     // concealed runs
  uint8_t chi[HAI_CNT_SIZE];
  uint8_t open[HAI_CNT_SIZE];    // pons, open and added kans
};

void syuntu_tally_make(const agari_kekka* e, syuntu_tally* t) {
  std::memset(t, 0, sizeof *t);
  for (int i = 0; i < set_num(e); ++i) {
    switch (e->mentu_type[i]) {
      case MENTU_ANKAN: case MENTU_ANKO: case MENTU_TOITU: ++t->closed[set_kind(e, i)]; break;
      // A concealed run is filed under its first tile, which must therefore be its lowest; only
      // chis go through run_low.
      case MENTU_SYUNTU: ++t->run[set_kind(e, i)]; break;
      case MENTU_CHI: ++t->chi[run_low(e, i)]; break;
      case MENTU_PON: case MENTU_MINKAN: case MENTU_KAKAN: ++t->open[set_kind(e, i)]; break;
      default: break;
    }
  }
  t->closed[0] = t->run[0] = t->chi[0] = t->open[0] = 0;
}

// 2 when every start kind has a concealed run, 1 when some has only a chi,
// 0 when some has neither.
int runs_value(const syuntu_tally& t, const int* starts, int n) {
  int v = 2;
  for (int i = 0; i < n; ++i) {
    int s = starts[i];
    if (!t.run[s] && !t.chi[s]) return 0;
    if (!t.run[s]) v = 1;
  }
  return v;
}

void sansyoku_ittu_chk(agari_kekka* e, const syuntu_tally& t) {
  int best = 0;
  for (int n = 1; n <= 7; ++n) {
    int starts[3] = {n, 9 + n, 18 + n};
    int v = runs_value(t, starts, 3);
    if (v > best) best = v;
  }
  if (best) yaku_add(e, YAKU_SANSYOKU, best);
  best = 0;
  for (int base = 0; base < 27; base += 9) {
    // For base 9 the starts are 10, 13 and 16, the runs 123, 456 and 789 of the second suit.
    int starts[3] = {base + 1, base + 4, base + 7};
    int v = runs_value(t, starts, 3);
    if (v > best) best = v;
  }
  if (best) yaku_add(e, YAKU_ITTU, best);
}

void tyanta_chk(agari_kekka* e, const syuntu_tally& t) {
  int term = 0, honour = 0, open = 0;
  for (int kind : kTerminalKinds) term += t.closed[kind] + t.open[kind], open += t.open[kind];
  for (int kind : kRunEndKinds) term += t.run[kind] + t.chi[kind], open += t.chi[kind];
  for (int kind = PAI_TON; kind <= PAI_KINDS; ++kind) honour += t.closed[kind] + t.open[kind];
  // In a hand of four sets and a pair, five means that every group holds a terminal. The return
  // keeps TYANTA from being added as well.
  if (term == 5) {
    yaku_add(e, YAKU_JUNTYAN, open ? 2 : 3);
    return;
  }
  for (int kind = PAI_TON; kind <= PAI_TYUN; ++kind) open += t.open[kind];
  if (term > 0 && term + honour == 5) yaku_add(e, YAKU_TYANTA, open ? 1 : 2);
}

}  // namespace

void syuntu_yaku_chk(agari_kekka* e) {
  syuntu_tally t;
  syuntu_tally_make(e, &t);
  if (!kekka_is_open(e)) {
    int twice = 0;
    // Kinds are counted, not pairs of runs: 234 and 567 twice each give 2, while four copies of
    // one run give only 1.
    for (int kind = 1; kind <= PAI_KINDS; ++kind) twice += t.run[kind] >= 2;
    if (twice == 1) yaku_add(e, YAKU_IIPEIKOU, 1);
    if (twice == 2) yaku_add(e, YAKU_RYANPEIKOU, 3);
  }
  sansyoku_ittu_chk(e, t);
  tyanta_chk(e, t);
}

void ryuiso_tyuren_chk(agari_kekka* e, const seki_rec* k) {
  uint8_t c[HAI_CNT_SIZE];
  kekka_tile_cnt(e, c);
  ryuiso_tyuren_chk(e, k, c);
}

void ryuiso_tyuren_chk(agari_kekka* e, const seki_rec* k, const uint8_t* c) {
  // Kinds 11, 12, 13, 15 and 17 are 2, 3, 4, 6 and 8 of the second suit. PAI_HATU may be absent,
  // since only the total is tested.
  if (c[11] + c[12] + c[13] + c[15] + c[17] + c[PAI_HATU] >= 14) yaku_add(e, YAKU_RYUUIISOU, YAKU_V_YAKUMAN);
  int wk = pai_kind(agari_pai(k));
  for (int base : {0, 18, 9}) {
    // Nine gates holds all fourteen tiles in the one suit.
    if (kind_sum(c, base + 1, base + 9) < 14) continue;
    int sum = 0, extra = 0;
    bool all = true;
    for (int n = 1; n <= 9; ++n) {
      int v = c[base + n];
      bool edge = n == 1 || n == 9;
      all = all && v > 0;
      // extra is the kind held once more than 1112345678999 needs. With a second 5 the capped sum
      // is 3 + 7 + 3 = 13 and extra is the 5. If 5 was also the winning tile, the thirteen tiles
      // before it were the full pattern, and JUNSEI applies unless hand_changed is set.
      if ((edge && v == 4) || (!edge && v == 2)) extra = base + n;
      sum += edge ? (v > 3 ? 3 : v) : (v > 1 ? 1 : v);
    }
    if (!all || sum != 13 || !extra) continue;
    yaku_add(e, !k->hand_changed && wk == extra ? YAKU_JUNSEI_TYUUREN : YAKU_TYUUREN,
             !k->hand_changed && wk == extra ? YAKU_V_DOUBLE : YAKU_V_YAKUMAN);
  }
}

namespace {

// Step 4 of pinfu: W swapped for the kind three away still leaves runs only.
bool pinfu_ryanmen(const agari_kekka* e, int wk, int other) {
  uint8_t c[HAI_CNT_SIZE] = {};
  for (int i = 0; i < set_num(e); ++i)
    if (e->mentu_type[i] == MENTU_SYUNTU)
      for (int j = 0; j < 3; ++j) ++c[kind_at(e, i, j)];
  // Without W in a concealed run there is nothing to swap. The test also keeps the unsigned count
  // from wrapping below 0.
  if (!c[wk]) return false;
  --c[wk], ++c[other];
  for (int base : {0, 18, 9}) {
    // Taking runs from the lowest start upwards is enough, because the lowest remaining tile can
    // only belong to a run that starts with it.
    for (int s = base + 1; s <= base + 7; ++s)
      for (int t = 0; t < 4 && c[s] && c[s + 1] && c[s + 2]; ++t) --c[s], --c[s + 1], --c[s + 2];
  }
  for (int kind = 1; kind <= PAI_KINDS; ++kind)
    if (c[kind]) return false;
  return true;
}

}  // namespace

void pinfu_chk(agari_kekka* e, const seki_rec* k) {
  if (k->naki_num != 0 || k->hand_changed) return;
  int wk = pai_kind(agari_pai(k));
  if (wk < 1 || wk > PAI_KINDS || is_value(wk, k)) return;
  int runs = 0, pairs = 0, plain_pairs = 0;
  bool w_in_run = false;
  for (int i = 0; i < set_num(e); ++i) {
    if (e->mentu_type[i] == MENTU_SYUNTU) {
      ++runs;
      for (int j = 0; j < 3; ++j) w_in_run = w_in_run || kind_at(e, i, j) == wk;
    } else if (e->mentu_type[i] == MENTU_TOITU) {
      ++pairs;
      plain_pairs += !is_value(set_kind(e, i), k);
    }
  }
  if (runs < 4 || pairs != 1 || plain_pairs != 1 || !w_in_run || wk >= PAI_TON) return;
  int num = pai_num(wk);
  // A two-sided wait could have been finished at either end. Holding 4 and 5, a win on 6 swapped
  // for 3 still forms a run; holding 8 and 9, a win on 7 swapped for 4 does not. The limits on num
  // keep the swapped kind in the same suit.
  bool ok = (num >= 4 && pinfu_ryanmen(e, wk, wk - 3)) || (num <= 6 && pinfu_ryanmen(e, wk, wk + 3));
  if (ok) yaku_add(e, YAKU_PINFU, 1);
}
