// Formations and the party computation of a hero.
#include <array>

#include "techniques/btl_member.h"

namespace {

using form_row = std::array<formation_blk, 4>;

// Gives all seven parameters the same percentage: flat(60, 4) is seven factors of 60 with the
// kinds 4, 0, 0.
constexpr formation_blk flat(int f, int k0 = 0, int k1 = 0, int k2 = 0) {
  return {{int16_t(f), int16_t(f), int16_t(f), int16_t(f), int16_t(f), int16_t(f), int16_t(f)},
          {int8_t(k0), int8_t(k1), int8_t(k2)}};
}
constexpr formation_blk blk(std::array<int, 7> f, int k0 = 0, int k1 = 0, int k2 = 0) {
  formation_blk b{};
  for (int i = 0; i < 7; ++i) b.factor[i] = int16_t(f[size_t(i)]);
  b.kind[0] = int8_t(k0);
  b.kind[1] = int8_t(k1);
  b.kind[2] = int8_t(k2);
  return b;
}
// Entry 0 of a row belongs to the hero and entries 1 to 3 to the partners, who share one block
// here.
constexpr form_row same3(formation_blk hero, formation_blk pato) { return {hero, pato, pato, pato}; }

constexpr formation_blk kJakiHero = blk({100, 80, 150, 80, 80, 100, 100});
constexpr formation_blk kJakiP1 = blk({80, 50, 50, 150, 50, 80, 80});

// Every row first gets 100 percent for the hero and 80 for partners, so a row not assigned below,
// such as 1, 4, 9 or 16, keeps those values.
constexpr std::array<form_row, FORM_ROW_NUM> make_formations() {
  std::array<form_row, FORM_ROW_NUM> t{};
  for (auto& row : t) row = same3(flat(100), flat(80));
  t[2] = {kJakiHero, kJakiP1, flat(80), flat(80)};
  t[5] = {flat(90, 4), flat(90, 4), flat(60, 4), flat(70, 4)};
  t[11] = {flat(100, 4), flat(90, 4), flat(60, 4), flat(70, 4)};
  t[19] = {blk({100, 100, 100, 100, 100, 100, 110}, 4), flat(90, 4), flat(70, 4), flat(70, 4)};
  for (int r : {6, 12, 17})
    t[size_t(r)] = {kJakiHero, kJakiP1, blk({80, 150, 50, 50, 50, 80, 80}), blk({80, 80, 80, 80, 150, 80, 80})};
  t[10] = {blk({100, 100, 100, 100, 100, 80, 100}, 2), blk({60, 60, 60, 60, 60, 60, 150}), flat(60, 1),
           blk({60, 60, 60, 60, 60, 150, 60})};
  t[18] = {blk({100, 100, 100, 100, 100, 90, 90}, 2), blk({60, 60, 60, 60, 60, 60, 150}),
           blk({60, 60, 60, 60, 60, 60, 70}, 1), blk({60, 60, 60, 60, 60, 150, 70})};
  t[20] = same3(flat(100, 2, 1, 3), flat(50));
  t[21] = same3(blk({50, 50, 50, 50, 50, 100, 150}), blk({40, 40, 40, 40, 40, 80, 150}));
  t[22] = same3(flat(100, 5), flat(80, 5));
  t[23] = same3(flat(100, 6), flat(80, 6));
  t[25] = same3(blk({50, 50, 50, 50, 50, 100, 100}, 1), blk({40, 40, 40, 40, 40, 80, 80}, 1));
  t[26] = same3(blk({100, 100, 100, 100, 100, 100, 50}, 2), blk({80, 80, 80, 80, 80, 80, 40}, 2));
  return t;
}
constexpr auto kFormations = make_formations();

// Indexed by party size minus one: a lone hero forms with row 1, a party of four with row 16.
constexpr int kFormDefault[4] = {1, 4, 9, 16};

int32_t sat32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }
// Drops the last two digits by integer division, which cuts toward zero: 1299 becomes 1200 and
// -150 becomes -100.
int32_t floor100(int64_t v) { return sat32(v) / 100 * 100; }

// Works from rec->value and not from an earlier result, so applying a formation again does not
// compound the percentages. A value of 1230 at 80 percent forms as 984, or as 900 for PARA_TEN.
void form_apply(chr_rec* rec, const formation_blk& b) {
  for (int i = 0; i < CHR_PARA_NUM; ++i) {
    rec->factor[i] = b.factor[i];
    const int64_t v = int64_t(rec->value[i]) * b.factor[i] / 100;
    rec->formed[i] = i == PARA_TEN ? floor100(v) : sat32(v);
  }
  for (uint8_t& c : rec->form_cnt) c = 0;
  for (int8_t k : b.kind)
    if (k >= 0 && k < FORM_KIND_NUM) ++rec->form_cnt[k];
  // Kinds are counted without regard to FORM_NONE, and its count is then wiped, so it reads 0
  // however many places held it.
  rec->form_cnt[FORM_NONE] = 0;
  for (int i = 0; i < CHR_VAL_NUM; ++i) rec->member_val[i] = rec->formed[i];
  // The cap touches member_val only: formed keeps the full figure, and the party sum, built from
  // up to four capped members, may pass 999.
  if (rec->member_val[PARA_SPMAX] > 999) rec->member_val[PARA_SPMAX] = 999;
  rec->member_val[PARA_TEN] = floor100(rec->member_val[PARA_TEN]);
}

}  // namespace

// Each row needs its own ROW entry. If FORM_ROW_NUM grows without one, the new row is zero-filled,
// and factors of 0 would bring every formed parameter to 0.
const formation_blk formation_tbl[FORM_ROW_NUM][4] = {
#define ROW(r) {kFormations[r][0], kFormations[r][1], kFormations[r][2], kFormations[r][3]}
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),  ROW(9),  ROW(10),
    ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17), ROW(18), ROW(19), ROW(20), ROW(21),
    ROW(22), ROW(23), ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29), ROW(30), ROW(31),
#undef ROW
};

// Refreshes each member's own values, applies one formation row to the whole party, then stores
// the totals in the hero's record. A party not yet set up is first initialised with the hero
// alone.
void party_para_set(int hero) {
  party_set* ps = party_get(hero);
  chr_rec* hero_rec = chr_rec_get(hero);
  if (!ps || !hero_rec) return;
  if (!ps->init) {
    ps->init = 1;
    ps->num = 1;
    ps->hero = hero;
    ps->pato[0] = ps->pato[1] = ps->pato[2] = 0;
  }
  int ids[4] = {hero};
  int m = 1;
  // Valid partners are packed behind the hero. With only pato[2] filled, that partner becomes
  // member 1 and takes block 1 of the row, and the party counts as two.
  for (int32_t p : ps->pato)
    if (p != 0 && chr_rec_get(p)) ids[m++] = p;  // partner ids from the save are bounded
  chr_rec* party[4] = {};
  for (int j = 0; j < m; ++j) {
    chr_para_set(ids[j]);
    party[j] = chr_rec_get(ids[j]);
  }
  // The save holds one row choice per party size. A 0 means not chosen, and then the choices for
  // all four sizes are set to their defaults.
  int row = ps->form[m - 1];
  if (row == 0) {
    for (int k = 0; k < 4; ++k) ps->form[k] = kFormDefault[k];
    row = kFormDefault[m - 1];
  }
  if (row < 0 || row >= FORM_ROW_NUM) row = kFormDefault[m - 1];  // a row outside the table forms as the default
  for (int j = 0; j < m; ++j) form_apply(party[j], formation_tbl[row][j]);
  for (int i = 0; i < CHR_VAL_NUM; ++i) {
    int64_t sum = 0;
    // Summed in 64 bits, so saturation happens once on the total and not on a partial sum.
    for (int j = 0; j < m; ++j) sum += party[j]->member_val[i];
    hero_rec->party_sum[i] = i == PARA_TEN ? floor100(sum) : sat32(sum);
  }
  hero_rec->party_mark = 100;
}
