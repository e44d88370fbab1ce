/*
 * Turns a character record into a match member. The member block is cleared, filled with the
 * record's numbers, and given its techniques one after another; cost reductions from items and
 * formations are then applied to the finished list. A technique copy joins a base row with the row
 * of its level, and its effect code is looked up in a table built at compile time to give its
 * family, which in turn selects a timing group.
 */
#include "techniques/btl_member.h"

#include <array>
#include <cstring>

#include "base/log.h"
#include "chr_tbl.h"

namespace {

constexpr int kKindCodes = 109;  // codes 109 and above have family 0

// Codes that no line below names keep family 0 from the empty initialiser; these are 0 and 1.
constexpr std::array<int8_t, kKindCodes> make_kind_tbl() {
  std::array<int8_t, kKindCodes> t{};
  auto set = [&t](std::initializer_list<int> codes, int kind) {
    for (int c : codes) t[size_t(c)] = int8_t(kind);
  };
  auto range = [&t](int lo, int hi, int kind) {
    for (int c = lo; c <= hi; ++c) t[size_t(c)] = int8_t(kind);
  };
  set({2}, 2);
  set({3, 36, 38, 43, 48, 49, 53, 54, 93, 96, 97, 101, 106}, 3);
  range(79, 85, 3);
  set({4}, 4);
  set({5, 39, 42, 44, 46, 50, 51, 52, 63, 94, 98, 99, 100, 102, 103, 104, 105, 107, 108}, 5);
  range(68, 78, 5);
  range(86, 92, 5);
  set({6}, 6);
  range(7, 11, 18);
  range(12, 18, 7);
  set({55}, 7);
  set({19}, 15);
  set({20}, 16);
  set({21}, 11);
  set({22}, 22);
  set({23}, 9);
  set({24}, 12);
  set({25}, 13);
  set({26}, 8);
  set({27}, 17);
  set({28}, 20);
  range(29, 33, 21);
  set({34, 35, 40, 41}, 14);
  range(56, 62, 14);
  set({37}, 19);
  set({45}, 23);
  set({47}, 24);
  set({64, 65}, 27);
  set({66}, 28);
  set({67}, 25);
  set({95}, 30);
  return t;
}
constexpr auto kKindTbl = make_kind_tbl();

// Timing group of each family 0..30.
constexpr int8_t kTimingTbl[31] = {0, 0, 0, 1, 6, 6, 8, 3, 4, 5, 5, 6, 6, 6, 6, 6,
                                   14, 9, 7, 1, 1, 13, 6, 10, 11, 15, 16, 17, 18, 0, 2};

// Multiplies in 64 bits so a large cost cannot wrap, then rounds down: 80 percent of 99 is 79.
uint32_t pct_of(uint32_t v, int pct) { return uint32_t(uint64_t(v) * uint32_t(pct) / 100); }

}  // namespace

int waza_kind_get(int code) { return code >= 0 && code < kKindCodes ? kKindTbl[size_t(code)] : 0; }

// Needs no range check of its own, because a code outside the table becomes family 0 and the
// families end at 30. Code 7 gives family 18, whose timing group is 7.
int waza_timing_get(int code) { return kTimingTbl[waza_kind_get(code)]; }

void waza_rec_add(btl_member* member, int id, int variant) {
  if (!member || member->waza_num >= uint32_t(MEMBER_WAZA_MAX)) return;
  const uint8_t* row = para_waza_row(id);
  const uint8_t* var = para_waza_var(id, variant);
  if (!row || !var) return;  // ids and levels from the save are bounded by the data
  waza_rec* w = &member->waza[member->waza_num];
  // Clearing the slot also ends the name, since at most 79 of its 80 bytes are copied, and lets
  // the mask bits be OR-ed in from zero.
  std::memset(w, 0, sizeof *w);
  w->in_use = 1;
  for (int i = 0; i < WAZA_PARA_NUM; ++i) w->para[i] = para_le32(var + PVAR_PARA + 4 * i);
  std::strncpy(w->name, reinterpret_cast<const char*>(row + PWAZA_NAME), sizeof w->name - 1);
  w->waza_id = int16_t(id);
  w->variant = int16_t(variant);
  w->clv = uint32_t(para_le32(row + PWAZA_CLV));
  // The second factor is a percentage: 40 and 150 give 60 SP. The product is formed in 64 bits,
  // and a negative or too large result is held to the range of the unsigned field.
  const int64_t sp = int64_t(para_le32(var + PVAR_SP_A)) * para_le32(var + PVAR_SP_B) / 100;
  w->sp = uint32_t(sp < 0 ? 0 : sp > UINT32_MAX ? UINT32_MAX : sp);
  w->gauge = uint32_t(para_le32(var + PVAR_GAUGE));
  w->se = uint32_t(para_le32(row + PWAZA_SE));
  w->serifu = uint32_t(para_le32(row + PWAZA_SERIFU));
  w->code = row[PWAZA_CODE];
  w->kind = uint16_t(waza_kind_get(w->code));
  w->cpu_rate = uint32_t(para_le32(row + PWAZA_CPU_RATE));
  w->cpu_rate_riti = uint32_t(para_le32(row + PWAZA_CPU_RATE_RITI));
  w->cpu_rate_bonus = uint32_t(para_le32(row + PWAZA_CPU_RATE_BONUS));
  w->cpu_pri = uint32_t(para_le32(row + PWAZA_CPU_PRI));
  // Four separate bytes become bits 0 to 3, so the bytes 1, 0, 1, 0 give mask 5.
  for (int b = 0; b < 4; ++b)
    if (row[PWAZA_MASK + b]) w->mask |= 1u << b;
  // Raised last, so the count covers just those records that have been filled.
  ++member->waza_num;
}

void btl_member_make(const chr_rec* rec, btl_member* member) {
  if (!rec || !member) return;
  // Must come before the techniques are added, because waza_rec_add uses waza_num as the next free
  // slot.
  std::memset(member, 0, sizeof *member);
  member->in_use = 1;
  member->chr_id = uint32_t(rec->id);
  if (rec->id >= 0 && rec->id < CHR_NAME_NUM)
    std::strncpy(member->name, chr_name_tbl[rec->id], sizeof member->name - 1);
  member->clv_max = uint32_t(rec->clv_max);
  for (int k = 0; k < FORM_KIND_NUM; ++k) member->form_cnt[k] = rec->form_cnt[k];
  for (int i = 0; i < CHR_VAL_NUM; ++i) {
    member->value[i] = uint32_t(rec->value[i]);
    member->factor[i] = uint32_t(rec->factor[i]);
    member->member_val[i] = uint32_t(rec->member_val[i]);
  }
  dbg_print("act %s %d %d %d %d\n", member->name, int(member->member_val[1]), int(member->member_val[2]),
            int(member->member_val[4]), int(member->member_val[3]));
  // A member starts with full SP.
  member->sp = member->sp_max = member->member_val[PARA_SPMAX];
  const int n = rec->waza_num < 0 ? 0 : rec->waza_num > CHR_WAZA_MAX ? CHR_WAZA_MAX : rec->waza_num;
  for (int k = 0; k < n; ++k)
    if (rec->waza_have[k]) waza_rec_add(member, rec->waza_id[k], rec->waza_lv[k]);
  // Item and formation reductions stack, each rounding down: a cost of 100 becomes 80, then 64.
  // The loop depends on form_cnt having been copied above.
  for (uint32_t k = 0; k < member->waza_num; ++k) {
    waza_rec& w = member->waza[k];
    if (rec->item_flag[ITEM_SP_COST]) w.sp = pct_of(w.sp, 80);
    if (member->form_cnt[FORM_SP_COST]) w.sp = pct_of(w.sp, 80);
    if (member->form_cnt[FORM_GAUGE_COST]) w.gauge = pct_of(w.gauge, 80);
  }
  for (int i = 0; i < CHR_ITEM_FLAGS; ++i) member->item_flag[i] = uint32_t(rec->item_flag[i]);
}
