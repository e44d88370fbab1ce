/*
 * Scores a winning hand by trying every reading of it and keeping the best. agari_ten_best has the
 * readings built, runs ten_calc on a working copy of each and stores the winner in the seat's
 * kekka. ten_calc loads the yaku into a record indexed by id, settles which count together, adds
 * up the han and turns them into points. The yaku list is rebuilt from that record at the end, so
 * yaku dropped on the way do not show.
 */
#include "rules/ten.h"

#include <cstring>

#include "base/log.h"
#include "base/sys_save.h"
#include "rules/agari.h"
#include "rules/yaku.h"

const char ten_rank_name_tbl[TEN_RANK_NAMES][14] = {
    "符", "満貫", "跳満", "倍満", "三倍満", "役満", "Ｗ役満", "トリプル役満", "役満", "役満",
    "役満", "役満", "役満", "数え役満", "数え役満", "数え役満", "数え役満", "数え役満"};

// Dealer's points by rank. Each yakuman unit beyond the first adds 12000, and the last row pays
// the same as a single yakuman.
const int32_t ten_rank_pts_tbl[TEN_RANK_CLASSES] = {
    0, 12000, 18000, 24000, 36000, 48000, 60000, 72000, 84000, 96000, 108000, 120000, 132000, 48000};

int32_t ten_rank_pts(int rank, const seki_rec* k) {
  if (rank < 0) rank = 0;
  if (rank >= TEN_RANK_CLASSES) rank = TEN_RANK_CLASSES - 1;
  int32_t p = ten_rank_pts_tbl[rank];
  // A child gets two thirds of the dealer's points: 12000 becomes 8000.
  return k->oya_flag == 0 ? p : p / 3 * 2;
}

namespace {

bool is_yaochu_kind(int kind) { return kind >= 1 && kind <= PAI_KINDS && pai_class_tbl[kind] != 0; }

int pair_fu(int kind, const seki_rec* k) {
  int bakaze = pai_wind(rk3()->bakaze), jikaze = pai_wind(k->kaze);
  int fu = 0;
  if (kind >= PAI_HAKU && kind <= PAI_TYUN) fu += 2;
  if (kind == bakaze) fu += 2;
  // A wind that is both round and seat wind counts once, so such a pair gives 2 fu and not 4.
  if (kind == jikaze && jikaze != bakaze) fu += 2;
  return fu;
}

int set_fu(int type, int kind, const seki_rec* k) {
  bool y = is_yaochu_kind(kind);
  switch (type) {
    case MENTU_ANKAN: return y ? 32 : 16;
    case MENTU_MINKAN: case MENTU_KAKAN: return y ? 16 : 8;
    // A triplet completed on a discard still counts as concealed.
    case MENTU_ANKO: return y ? 8 : 4;
    case MENTU_PON: return y ? 4 : 2;
    case MENTU_TOITU: return pair_fu(kind, k);
    default: return 0;
  }
}

int fu_calc(const agari_kekka* e, const seki_rec* k, const ten_rec* rec) {
  // A concealed hand won on a discard starts 10 fu higher.
  int fu = !k->tumo && !kekka_is_open(e) ? 30 : 20;
  for (int i = 0; i < e->mentu_num && i < 14; ++i) fu += set_fu(e->mentu_type[i], pai_kind(e->mentu_pai[i][0]), k);
  if (k->tumo) fu += 2;
  if (!e->machi_ryanmen && !e->machi_syanpon) fu += 2;
  // Pinfu replaces the sum, as the 2 fu for the self-draw would otherwise lift 20 to 22 and round
  // it to 30.
  if (rec->v[YAKU_PINFU]) fu = k->tumo && rec->v[YAKU_TUMO] ? 20 : 30;
  // Fu round up to the next ten: 30 + 4 + 2 = 36 becomes 40.
  return (fu + 9) / 10 * 10;
}

// The ids present in a record, as a bit set, so that the steps below visit
// only the few yaku of a reading instead of every id.
using yaku_set = uint64_t;
// Ids must stay below 64 to fit the set.
inline yaku_set yaku_bit(int id) { return yaku_set(1) << id; }

template <class F>
void yaku_each(yaku_set s, F f) {
  // Clearing the lowest bit each time visits the ids in rising order, and the loop ends before the
  // bit scan could meet a zero.
  for (; s; s &= s - 1) f(__builtin_ctzll(s));
}

void yaku_drop_if(int32_t* v, yaku_set s, bool (*drop)(int id, int32_t value)) {
  yaku_each(s, [&](int id) {
    // Only the value is cleared. The id stays in the set, so later steps must read the value to
    // know whether the yaku still counts.
    if (drop(id, v[id])) v[id] = 0;
  });
}

// Steps 2-5: which yaku count together, and the dora.
void yaku_resolve(const seki_rec* k, ten_rec* rec, const agari_kekka* e, yaku_set s) {
  int32_t* v = rec->v;
  if (v[YAKU_HONROUTOU]) v[YAKU_TYANTA] = 0;
  // A yakuman ban has to act before the flagged test below; otherwise the ordinary yaku would be
  // dropped in favour of flagged ones that are then removed as well.
  if (k->bans[BAN_YAKUMAN]) yaku_drop_if(v, s, [](int id, int32_t) { return yaku_flag_tbl[id] != 0; });
  bool flagged = false;
  yaku_each(s, [&](int id) { flagged = flagged || (yaku_flag_tbl[id] && v[id]); });
  if (flagged) yaku_drop_if(v, s, [](int id, int32_t) { return yaku_flag_tbl[id] == 0; });
  v[YAKU_DORA] = rk3()->dora_off || k->bans[BAN_DORA] ? 0 : e->dora + e->ura;
}

struct han_tally {
  int units, han, fan;
  bool human, kazoe;
};

// Steps 6-7: yakuman units, the first-turn ron, the han total.
han_tally han_tally_make(ten_rec* rec, yaku_set s) {
  int32_t* v = rec->v;
  han_tally t{};
  s = (s | yaku_bit(YAKU_DORA)) & ~yaku_bit(0);
  yaku_each(s, [&](int id) {
    // Dora is a plain count, so however large it is, it adds han and never a yakuman unit.
    if (v[id] >= YAKU_V_YAKUMAN && id != YAKU_DORA)
      t.units += v[id] == YAKU_V_DOUBLE ? 2 : 1;
    else if (id == YAKU_RENHOU && v[id] == YAKU_V_MANGAN)
      t.human = true;
    else
      t.han += v[id];
  });
  if (t.units > 0) {
    yaku_drop_if(v, s, [](int, int32_t value) { return value < YAKU_V_YAKUMAN; });
    // The offset puts yakuman apart from ordinary totals in fan: two units give fan 1032 and han
    // 32.
    t.fan = 1000 + 16 * t.units;
    t.han = 16 * t.units;
    return t;
  }
  if (t.human) {
    // The first-turn ron stands in for a weaker hand and does not add to it: with 3 other han the
    // total becomes 5 and the rest, dora included, is dropped. With 6 other han it is dropped
    // itself and the 6 count.
    if (t.han < 5) {
      t.han = 5;
      yaku_drop_if(v, s, [](int id, int32_t) { return id != YAKU_RENHOU; });
    } else {
      v[YAKU_RENHOU] = 0;
    }
  }
  t.fan = t.han;
  // fan keeps the real total while han becomes 15, so 14 han are stored as fan 14 and han 15.
  if (t.han >= 13) t.kazoe = true, t.han = 15;
  return t;
}

int limit_class(int han) { return han >= 11 ? 4 : han >= 8 ? 3 : han >= 6 ? 2 : 1; }

}  // namespace

void ten_calc(const seki_rec* k, ten_rec* rec, agari_kekka* e) {
  std::memset(rec, 0, sizeof *rec);
  // Dora is added later, so a reading with an empty yaku list scores nothing from dora. Its own
  // score fields stay as they were.
  if (e->yaku_num == 0) return;
  yaku_set s = 0;
  for (int i = 0; i < e->yaku_num && i < 32; ++i) {
    int id = e->yaku[i].id;
    // The id serves as an array index and a shift count, so one out of range must not get through.
    if (id < 0 || id >= YAKU_ID_NUM) continue;
    rec->v[id] = e->yaku[i].value;
    s |= yaku_bit(id);
  }
  yaku_resolve(k, rec, e, s);
  han_tally t = han_tally_make(rec, s);
  bool ban = k->bans[BAN_YAKUMAN] != 0;
  int fu = 0, rank = 0;
  int32_t pts = 0;
  if (t.units > 0) {
    rank = 4 + t.units;
    // The cap applies to the points alone; the stored rank still grows with the units.
    pts = ten_rank_pts(rank > TEN_RANK_YAKUMAN_MAX ? TEN_RANK_YAKUMAN_MAX : rank, k);
  } else if (t.han >= 5) {
    rank = t.kazoe ? (ban ? TEN_RANK_SANBAIMAN : TEN_RANK_KAZOE) : limit_class(t.han);
    pts = ten_rank_pts(rank, k);
  } else if (rec->v[YAKU_TITOI]) {
    // Seven pairs below mangan are paid as 25 fu and shown as 50.
    fu = 50;
    // With 2 han this is 25 << 4 = 400, and times 4 makes 1600 for a child. Even 4 han reach only
    // 6400, so no mangan test is needed.
    pts = 25 << (t.han + 2);
    pts = (pts * (k->oya_flag == 0 ? 6 : 4) + 99) / 100 * 100;
  } else {
    fu = fu_calc(e, k, rec);
    // 30 fu and 3 han give 30 * 32 * 4 = 3840 for a child, rounded up to 3900.
    pts = (fu * (1 << (t.han + 2)) * (k->oya_flag == 0 ? 6 : 4) + 99) / 100 * 100;
    // 60 fu with 3 han and 30 fu with 4 han both come to 7700 for a child and stay below the
    // limit; the next step in fu would pass 8000.
    if ((t.han == 4 && fu >= 40) || (t.han == 3 && fu >= 70)) {
      rank = TEN_RANK_MANGAN;
      pts = ten_rank_pts(rank, k);
    }
  }
  // Doubling comes last, so the rank and han still describe the hand before it.
  if (k->double_ten) pts *= 2;
  rec->v[TEN_REC_FU] = e->fu = fu;
  rec->v[TEN_REC_RANK] = e->ten_rank = rank;
  rec->v[TEN_REC_HAN] = e->han = t.han;
  rec->v[TEN_REC_FAN] = e->fan = t.fan;
  rec->v[TEN_REC_TEN] = e->ten = pts;
  e->yakuman_num = t.units;
}

namespace {

void log_entry_yaku(const ten_rec& rec, const agari_kekka* e) {
  for (int id = 0; id < YAKU_ID_NUM; ++id) {
    if (!rec.v[id]) continue;
    // The dora value was worked out by yaku_resolve, so it is read from the record and not from
    // the reading's list.
    if (id == YAKU_DORA) {
      log_print("     #c_yaku %-16s %d\n", "ドラ", rec.v[id]);
      continue;
    }
    for (int i = 0; i < e->yaku_num; ++i)
      if (e->yaku[i].id == id) log_print("     #c_yaku %-16s %d\n", yaku_name_tbl[id], e->yaku[i].value);
  }
}

// Step 3: the kept reading's list in yaku_id order, dropped yaku left out.
// Only the reading's own ids and the dora can come out, so only those are
// visited, in id order.
void yaku_list_rebuild(agari_kekka* out, const agari_kekka* src, const ten_rec& rec) {
  out->yaku_num = 0;
  // The list is wiped before src is read, so out and src must be different objects.
  std::memset(out->yaku, 0, sizeof out->yaku);
  yaku_set ids = yaku_bit(YAKU_DORA);
  for (int i = 0; i < src->yaku_num; ++i)
    if (src->yaku[i].id >= 0 && src->yaku[i].id < YAKU_ID_NUM) ids |= yaku_bit(src->yaku[i].id);
  for (; ids; ids &= ids - 1) {
    const int id = __builtin_ctzll(ids);
    if (!rec.v[id]) continue;
    if (id == YAKU_DORA) {
      yaku_add(out, id, rec.v[id]);
      continue;
    }
    for (int i = 0; i < src->yaku_num; ++i)
      if (src->yaku[i].id == id) yaku_add(out, id, src->yaku[i].value);
  }
}

// The trace lines cost a pass over every yaku id per reading; skip the
// passes when the run log is off (log_print would drop the lines anyway).
bool trace_on() { return sys_save_i32(SYS_SAVE_RUN_LOG) != 0; }

bool kekka_better(const agari_kekka* a, const agari_kekka* kept) {
  if (a->ten != kept->ten) return a->ten > kept->ten;
  // On equal points either a higher fu or a higher fan is enough. A child's 60 fu 2 han and 30 fu
  // 3 han both pay 3900, so whichever is built later is kept.
  return a->fu > kept->fu || a->fan > kept->fan;
}

}  // namespace

int agari_ten_best(seki_rec* k) {
  kekka_build(k);
  // ten_calc writes its results into the reading, so it works on copies and kekka_list stays
  // unscored.
  std::memcpy(kekka_work, kekka_list, sizeof(agari_kekka) * size_t(kekka_num));
  int best = -1;
  bool trace = trace_on();
  ten_rec rec, best_rec;
  for (int i = 0; i < kekka_num; ++i) {
    ten_calc(k, &rec, &kekka_work[i]);
    // The record is saved with its index because rec is overwritten by the next reading.
    if (best < 0 || kekka_better(&kekka_work[i], &kekka_work[best])) best = i, best_rec = rec;
    if (!trace) continue;
    const agari_kekka* e = &kekka_work[i];
    log_print("   #ten:%8d fan:%3d fu::%3d  :%x:%x\n", e->ten, e->fan, e->fu, unsigned(i), unsigned(best));
    log_entry_yaku(rec, e);
  }
  // With no reading at all, the function returns before it writes the seat's kekka.
  if (best < 0) return 0;
  // The kept reading's record is the one its scoring made (scoring a
  // reading again gives the same record and fields).
  agari_kekka* e = &kekka_work[best];
  if (trace) log_print("#set_ten:%8d fan:%3d fu::%3d  :%x\n", e->ten, e->fan, e->fu, unsigned(best));
  k->kekka = *e;
  yaku_list_rebuild(&k->kekka, e, best_rec);
  for (int i = 0; trace && i < k->kekka.yaku_num; ++i) {
    const yaku_ent& y = k->kekka.yaku[i];
    log_print("#t_yaku %d %-16s %d ten:%d fu:%d fan:%d yt:%d\n", i,
              y.id == YAKU_DORA ? "ドラ" : yaku_name_tbl[y.id], y.value, e->ten, e->fu, e->fan, e->ten_rank);
  }
  return 1;
}
