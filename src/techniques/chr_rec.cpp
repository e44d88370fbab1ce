/*
 * Computes what characters can do from the levels, items and flags in the save, and prices those
 * levels. Records, item slots and party sets are reached as pointers straight into the save
 * buffer, so writing through them changes the save itself. Derived fields are rebuilt from
 * scratch: chr_para_set first bounds the stored levels and counts, then calculates the parameters,
 * then sets the level caps. Who wears what is kept in the item slots, and item_owner_set must
 * rebuild the records' item lists before a calculation can reflect a change there.
 */
#include "techniques/chr_rec.h"

#include <cstring>
#include <initializer_list>

#include "base/log.h"
#include "techniques/para_dat.h"

namespace {

int32_t clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}
int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
int64_t clamp32_wide(__int128 v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int64_t(v); }

// A record read from a save slot holds what the game itself could have
// written: levels within their caps (-1 is "none"), counts within their
// lists, points within the adders' cap. A damaged slot is brought inside
// those bounds, as item ids outside the flag table are passed over.
void rec_bound(chr_rec* rec) {
  for (int32_t& lv : rec->para_lv) lv = clampi(lv, -1, 10);
  for (int32_t& lv : rec->waza_lv) lv = clampi(lv, -1, 10);
  rec->waza_num = clampi(rec->waza_num, 0, CHR_WAZA_MAX);
  rec->item_num = clampi(rec->item_num, 0, CHR_WEAR_MAX);
  if (rec->point > uint32_t(POINT_CAP)) rec->point = POINT_CAP;
}

// Item bonuses added to the sum of base and bonus (step 3 of chr_para_calc).
struct item_bonus {
  int8_t item;
  int8_t para;  // -1: parameters 1 to 4
  int32_t add;
};
constexpr item_bonus kItemBonus[] = {
    {1, PARA_CHARGE, 10}, {2, PARA_CHARGE, 20}, {3, PARA_CHARGE, 30}, {4, PARA_CHARGE, 40},
    {5, PARA_CHARGE, 50}, {8, PARA_HAIPAI, 10}, {9, PARA_TENPAI, 10}, {10, PARA_TUMO, 10},
    {11, PARA_RITI1, 10}, {12, PARA_HAIPAI, 20}, {13, PARA_TENPAI, 20}, {14, PARA_TUMO, 20},
    {15, PARA_RITI1, 20}, {16, PARA_HAIPAI, 30}, {17, PARA_TENPAI, 30}, {18, PARA_TUMO, 30},
    {19, PARA_RITI1, 30}, {20, -1, 10}, {21, -1, 20}, {ITEM_TEN_20000, PARA_TEN, 20000},
    {ITEM_SP_50, PARA_SPMAX, 50}, {ITEM_SP_500, PARA_SPMAX, 500},
};

// Item 20 has para -1 and so adds 10 to each parameter from PARA_HAIPAI to PARA_TUMO. An item
// without a row adds nothing here and may act through its flag alone.
void item_bonus_add(chr_rec* rec, int item) {
  for (const item_bonus& b : kItemBonus) {
    if (b.item != item) continue;
    if (b.para >= 0) {
      rec->bonus[b.para] += b.add;
    } else {
      for (int p = PARA_HAIPAI; p <= PARA_TUMO; ++p) rec->bonus[p] += b.add;
    }
  }
}

void item_scale(chr_rec* rec, int item, int para, int pct) {
  if (rec->item_flag[item]) rec->value[para] = clamp32(int64_t(rec->value[para]) * pct / 100);
}

// chr_para_calc does not call rec_bound itself, so the count is held within item_id here too.
int worn_count(const chr_rec* rec) { return clampi(rec->item_num, 0, CHR_WEAR_MAX); }

}  // namespace

// The bounds check lives in chr_rec_of; the cast only gives back write access to the live buffer.
// Callers get null for an id outside the table.
chr_rec* chr_rec_get(int id) { return const_cast<chr_rec*>(chr_rec_of(gameflag.buf, id)); }

const chr_rec* chr_rec_of(const uint8_t* save, int id) {
  if (!save || id < 0 || id >= CHR_REC_NUM) return nullptr;
  return reinterpret_cast<const chr_rec*>(save + GF_CHR_REC) + id;
}

item_slot* item_slot_get(int item) { return const_cast<item_slot*>(item_slot_of(gameflag.buf, item)); }

const item_slot* item_slot_of(const uint8_t* save, int item) {
  if (!save || item < 0 || item >= ITEM_ID_MAX) return nullptr;
  return reinterpret_cast<const item_slot*>(save + GF_ITEM_SLOTS) + item;
}

// Value of one parameter at a level. For PARA_TEN with base 25000, level 3 gives 31000. Luck
// parameters come from a table whose two indexes are clamped to 0..10.
int32_t para_value(int kind, int base, int level) {
  int64_t v;
  if (kind == PARA_TEN) {
    v = int64_t(level) * 2000 + base;
  } else if (kind >= PARA_HAIPAI && kind <= PARA_TUMO) {
    v = luck_value_tbl[clampi(base, 0, 10)][clampi(level, 0, 10)];
  } else if (kind == PARA_SPMAX) {
    v = int64_t(level) * 50 + base;
  } else if (kind == PARA_CHARGE) {
    v = base + int64_t(level) * 5;
  } else {
    v = level;
  }
  // 128 bits: a level far past any cap cannot overflow, the result saturates.
  if (level > 10) v = int64_t(clamp32_wide(__int128(v) * level / 10));
  // Applied after the scaling above, so extra levels cannot lift these two past 999.
  if ((kind == PARA_SPMAX || kind == PARA_CHARGE) && v > 999) v = 999;
  return clamp32(v);
}

// The order is part of the result: levels give the base, worn items add flat bonuses, and
// percentages then act on the sum of both. Stored levels and item ids are read but not changed.
void chr_para_calc(chr_rec* rec) {
  if (!rec) return;
  for (int i = 0; i < 12; ++i) {
    rec->base[i] = rec->bonus[i] = rec->cleared[i] = rec->value[i] = rec->formed[i] = 0;
    rec->factor[i] = 100;
  }
  for (int p = 0; p < CHR_PARA_NUM; ++p) rec->base[p] = para_value(p, para_chr_base(rec->id, p), rec->para_lv[p]);
  // Flags are derived from the worn items on each run, so an item taken off loses its effect.
  std::memset(rec->item_flag, 0, sizeof rec->item_flag);
  for (int j = 0; j < worn_count(rec); ++j) {
    int n = rec->item_id[j];
    if (n <= 0 || n >= CHR_ITEM_FLAGS) continue;  // ids from the save are bounded by the flag table
    rec->item_flag[n] = 1;
    item_bonus_add(rec, n);
  }
  // Summed in 64 bits and saturated, as base and bonus together may pass the 32-bit range.
  for (int p = 0; p < CHR_PARA_NUM; ++p) rec->value[p] = clamp32(int64_t(rec->bonus[p]) + rec->base[p]);
  rec->value[VAL_COST_RATE] = rec->item_flag[ITEM_SP_COST] ? 80 : 100;
  // Percentages compound when both items are worn: 100 becomes 120, then 180.
  item_scale(rec, ITEM_SP_X12, PARA_SPMAX, 120);
  item_scale(rec, ITEM_SP_X15, PARA_SPMAX, 150);
  item_scale(rec, ITEM_CHARGE_X11, PARA_CHARGE, 110);
  item_scale(rec, ITEM_TEN_X2, PARA_TEN, 200);
  // The three items add up, giving 14 with all of them.
  rec->value[VAL_CLV_BONUS] = (rec->item_flag[ITEM_CLV_1] ? 1 : 0) + (rec->item_flag[ITEM_CLV_3] ? 3 : 0) +
                              (rec->item_flag[ITEM_CLV_10] ? 10 : 0);
  // The scaling can pass the limit that para_value applied: 700 at 150 percent is 1050 and is cut
  // to 999.
  if (rec->value[PARA_SPMAX] > 999) rec->value[PARA_SPMAX] = 999;
  // Copied last, so formed starts from the scaled and capped values.
  for (int i = 0; i < 12; ++i) rec->formed[i] = rec->value[i];
}

// Starts at 5, or 6 with the record's mark, and gains one per flag set; with all four flags that
// reaches the limit of 10.
int para_lv_max(int id) {
  const chr_rec* rec = chr_rec_get(id);
  int cap = rec && rec->mark[MARK_PARA_CAP] ? 6 : 5;
  for (int off : {GF_CAP_RAISE_A, GF_SP_OPEN, GF_CAP_RAISE_B, GF_CAP_RAISE_C})
    if (gameflag_u8(off)) ++cap;
  return cap > 10 ? 10 : cap;
}

// Three marks and one flag can raise the base of 5 to 9, which is also the limit. An id without a
// record can still gain the flag's step.
int clv_max_get(int id) {
  const chr_rec* rec = chr_rec_get(id);
  int cap = 5;
  if (rec) cap += (rec->mark[MARK_CLV_A] ? 1 : 0) + (rec->mark[MARK_CLV_B] ? 1 : 0) + (rec->mark[MARK_CLV_C] ? 1 : 0);
  if (gameflag_u8(GF_SP_OPEN)) ++cap;
  return cap > 9 ? 9 : cap;
}

void chr_para_set(int id) {
  chr_rec* rec = chr_rec_get(id);
  if (!rec) return;
  // Has to come first, because the levels it bounds are the input of the calculation.
  rec_bound(rec);
  chr_para_calc(rec);
  rec->para_lv_cap = para_lv_max(id);
  rec->clv_max = clv_max_get(id);
}

// Total price of the levels held. Level 0 has a price of its own, so level 2 adds three steps,
// while -1 adds none.
int32_t para_lv_cost(const chr_rec* rec) {
  if (!rec) return 0;
  int64_t sum = 0;
  for (int p = 0; p < CHR_PARA_NUM; ++p) {
    const int level = rec->para_lv[p];
    if (level < 0) continue;
    const bool power = p == PARA_TEN || p == PARA_SPMAX || p == PARA_CHARGE;
    // A percentage applied to the table price: a character base of 6 gives 80, so a price of 50
    // counts as 40. Division is done per step, so fractions are dropped step by step.
    const int64_t unit = power ? 100 : (int64_t(para_chr_base(rec->id, p)) + 10) * 5;
    for (int j = 0; j <= level && j <= 10; ++j) sum += unit * para_cost_tbl[p][j] / 100;
  }
  return clamp32(sum);
}

int32_t waza_lv_cost(const chr_rec* rec) {
  if (!rec) return 0;
  int64_t sum = 0;
  const int n = clampi(rec->waza_num, 0, CHR_WAZA_MAX);
  for (int k = 0; k < n; ++k) {
    const int cls = para_waza_cost_class(rec->waza_id[k]);
    // A level of -1 skips the loop, and the second test keeps the index within the price row even
    // if the record was not bounded.
    for (int j = 0; j <= rec->waza_lv[k] && j <= 10; ++j) sum += waza_cost_tbl[cls][j];
  }
  return clamp32(sum);
}

// Reads a row in which negative numbers mark where a difficulty stops. From 5, -1, 7, -2, 9, -100,
// difficulty 0 takes 5, difficulty 1 takes 5 and 7, and a difficulty outside 0..3 takes all three.
// The caller's array must have room for the ids of a whole row.
int chr_waza_def(int id, int32_t* out, int difficulty) {
  if (!out || id < 0 || id >= CHR_REC_NUM) return 0;
  int n = 0;
  for (int16_t v : waza_def_tbl[id]) {
    if (v <= -100) break;
    if (v == 0) continue;
    if (v > 0) {
      out[n++] = v;
    } else if (difficulty >= 0 && difficulty <= 3 && v == -(difficulty + 1)) {
      break;
    }
  }
  return n;
}

void chr_rec_init_all() {
  for (int c = 1; c <= ROSTER_NUM; ++c) {
    chr_rec* rec = chr_rec_get(c);
    if (rec->id == 0) rec->id = c;
    // A record that already has techniques keeps them, so running this on a filled save does not
    // reset them.
    if (rec->waza_num != 0) continue;
    for (int16_t v : waza_init_tbl[c]) {
      // Here 0 ends the row, whereas chr_waza_def skips over it; the small negative marks are
      // passed over.
      if (v == 0 || v < -100) break;
      if (v < 0) continue;
      if (rec->waza_num >= CHR_WAZA_MAX) break;
      const int k = rec->waza_num++;
      rec->waza_id[k] = v;
      rec->waza_have[k] = 1;
      rec->waza_lv[k] = 0;
      dbg_print("init %s \n", para_waza_name(v));
    }
  }
}

// Sets starting points and levels. The derived parameters are not recalculated here; that takes a
// call of chr_para_set.
void chr_rec_newgame(int id) {
  chr_rec* rec = chr_rec_get(id);
  if (!rec) return;
  rec->point = 100;
  for (int p = 0; p < CHR_PARA_NUM; ++p) rec->para_lv[p] = 2;
  const int n = clampi(rec->waza_num, 0, CHR_WAZA_MAX);
  for (int k = 0; k < n; ++k)
    if (rec->waza_have[k]) rec->waza_lv[k] = 2;
}

void item_owner_set() {
  // All lists are emptied before any is filled, so an item that changed wearer does not remain
  // with the old one.
  for (int c = 0; c < CHR_REC_NUM; ++c) {
    chr_rec* rec = chr_rec_get(c);
    rec->item_num = 0;
    for (int32_t& j : rec->item_id) j = 0;
  }
  for (int n = 0; n < ITEM_ID_MAX; ++n) {
    const item_slot* slot = item_slot_get(n);
    // Wearer 0 means nobody. Slots are visited by rising id, so a list comes out sorted by item
    // id.
    if (!slot->owned || slot->wearer == 0) continue;
    chr_rec* rec = chr_rec_get(slot->wearer);
    // The list has three places; a save naming more for one wearer keeps the first three.
    if (rec && rec->item_num < CHR_WEAR_MAX) rec->item_id[rec->item_num++] = n;
  }
}

party_set* party_get(int id) {
  if (!chr_rec_get(id)) return nullptr;
  // Two sets lie one after the other in the save, and a nonzero selector picks the second. The id
  // is checked for a record but does not influence which set is returned.
  const int off = gameflag_i32(GF_PARTY_SEL) ? GF_PARTY_SET0 + int(sizeof(party_set)) : GF_PARTY_SET0;
  return reinterpret_cast<party_set*>(gameflag.buf + off);
}

// Owned items of the table in thousandths, 25 for each: 30 owned give 750 and 40 give 1000. A
// table entry with a negative id has no slot and is not counted.
int comp_rate(const uint8_t* save) {
  int owned = 0;
  for (const auto& row : comp_item_tbl)
    for (int8_t item : row) {
      const item_slot* slot = item_slot_of(save, item);
      if (slot && slot->owned) ++owned;
    }
  return owned * 1000 / 40;
}
