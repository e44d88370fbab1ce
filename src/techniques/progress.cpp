/*
 * Turns the result of a match into save data and queues the news that follows from it.
 * progress_check reads the current hero, opponent and difficulty from the game flags; a loss is
 * counted and ends the pass, while a win is recorded first and then the searches for news run. A
 * news slot is a run of 32-bit words, a marker followed by its values, and the searches write only
 * into a slot whose marker is 0, so further news waits for a later pass. Opponent states are kept
 * twice, per hero and save-wide, and each copy advances on its own.
 */
#include "techniques/progress.h"

#include "base/gameflag.h"
#include "base/mes_dat.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"

namespace {

bool teki_ok(int o) { return o >= 0 && o < CHR_REC_NUM; }

// Index of (opponent, difficulty slot) in a record's battle arrays; -1 when
// the save holds an opponent or difficulty outside them.
int battle_idx(int o, int d) { return teki_ok(o) && d >= 0 && d < DIFF_SLOTS ? o * DIFF_SLOTS + d : -1; }

bool slot_free(int off) { return gameflag_i32(off) == 0; }

void slot_fill(int off, int32_t a) {
  gameflag_set_i32(off, 1);
  gameflag_set_i32(off + 4, a);
}

// The second value sits at +8. The one-value form does not touch that word, so a reader must know
// which slots carry two values.
void slot_fill(int off, int32_t a, int32_t b) {
  slot_fill(off, a);
  gameflag_set_i32(off + 8, b);
}

// Takes byte offsets and stops before the second one, so the slot starting there survives.
void slot_clear(int from, int to) {
  for (int off = from; off < to; off += 4) gameflag_set_i32(off, 0);
}

// Sets hero_state unconditionally, so calling this for a character who is already a hero resets
// the state. result_record and teki_open_all test hero_ok first for that reason.
void hero_make(int c, int state) {
  chr_rec* rec = chr_rec_get(c);
  if (!rec) return;
  rec->hero_ok = 1;
  rec->hero_state = state;
  rec->beaten = 1;
  teki_new_entry(c);
}

void record_loss(int h, int o, int d) {
  chr_rec* rec = chr_rec_get(h);
  const int k = battle_idx(o, d);
  if (rec && k >= 0) {
    count_add(rec->teki_lose[k], 1);
    rec->teki_fought[o] = 1;
  }
  // Cleared even when the ids were rejected, otherwise the same loss would be taken up again on
  // the next pass.
  gameflag_set_i32(GF_LOSE_FLAG, 0);
  gameflag_set_i32(GF_NEWS_MARK, 1);
}

// Clearing the win flag keeps a later pass from counting the match twice. The event and item slots
// are filled without asking slot_free, so this match's news replaces what they held.
void record_win(int h, int o, int d) {
  result_record(h, o);
  gameflag_set_i32(GF_WIN_FLAG, 0);
  gameflag_set_i32(GF_NEWS_MARK, 1);
  // The story-clear, hero-progress and fifty-wins news survive a new result.
  slot_clear(GF_INFO_EVENT, GF_INFO_CLEAR);
  slot_clear(GF_INFO_ALL_BEATEN, GF_INFO_END);
  const int32_t ev = mes_tbl_get2(h, o);
  if (ev >= 1) slot_fill(GF_INFO_EVENT, o, ev);
  const int item = item_get_chk(o, d);
  if (item > 0) slot_fill(GF_INFO_ITEM, item);
}

// The loop condition tests the slot again each time, so the lowest-numbered new opponent is
// announced and the search then ends.
void news_new_teki() {
  for (int i = 1; i <= ROSTER_NUM && slot_free(GF_INFO_NEW_TEKI); ++i)
    if (teki_state_get(i) == TEKI_NEW) slot_fill(GF_INFO_NEW_TEKI, i);
}

void news_heroes() {
  for (int k = 0; vs_list[k] != -1; ++k) {
    const int c = vs_list[k];
    const chr_rec* rec = chr_rec_get(c);
    if (!rec->hero_ok) continue;
    if (rec->hero_state == HERO_STATE_NEW && slot_free(GF_INFO_HERO)) slot_fill(GF_INFO_HERO, c);
    // Relies on the four MARK_ALL_EASY marks being consecutive, one per difficulty. The mark is
    // only read here; its index travels in the slot along with the character.
    for (int d = 0; d < 4 && slot_free(GF_INFO_ALL_BEATEN); ++d)
      if (!rec->mark[MARK_ALL_EASY + d] && hero_all_beaten(c, d))
        slot_fill(GF_INFO_ALL_BEATEN, c, MARK_ALL_EASY + d);
  }
}

void news_bonus() {
  if (!slot_free(GF_INFO_BONUS)) return;
  struct bonus_test {
    int kind;
    int (*chk)();
  };
  // The order is the priority: the first test that succeeds takes the single bonus slot. Story
  // stage 2 goes before them all, as bonus 1.
  static constexpr bonus_test kTests[] = {
      {2, bonus_chk_2},   {3, bonus_chk_3},   {4, bonus_chk_4},   {5, bonus_chk_5},
      {20, bonus_chk_20}, {21, bonus_chk_21}, {22, bonus_chk_22}, {23, bonus_chk_23},
      {30, bonus_chk_30}, {31, bonus_chk_31}, {32, bonus_chk_32}, {33, bonus_chk_33},
  };
  if (gameflag_u8(GF_STORY_STAGE) == 2) {
    slot_fill(GF_INFO_BONUS, 1);
    return;
  }
  for (const bonus_test& t : kTests)
    if (t.chk()) {
      slot_fill(GF_INFO_BONUS, t.kind);
      return;
    }
}

void news_progress() {
  for (int k = 0; vs_list[k] != -1; ++k) {
    const int c = vs_list[k];
    if (slot_free(GF_INFO_PROGRESS)) {
      const int mark = hero_progress_chk(c);
      if (mark != 0) slot_fill(GF_INFO_PROGRESS, c, mark);
    }
    if (slot_free(GF_INFO_WIN50) && win_total(c) >= 50 && !chr_rec_get(c)->mark[MARK_PARA_CAP])
      slot_fill(GF_INFO_WIN50, c, MARK_PARA_CAP);
  }
}

// Needs both lists beaten at difficulties 0, 1 and 2; difficulty 3 is not asked for. A busy item
// slot only delays the award, since the condition is tested afresh on each pass.
void news_item_40() {
  if (!slot_free(GF_INFO_ITEM) || item_slot_get(ITEM_CLV_10)->owned) return;
  for (int d = 0; d < 3; ++d)
    if (!vs_all_beaten(d) || !sp_all_beaten(d)) return;
  slot_fill(GF_INFO_ITEM, ITEM_CLV_10);
}

}  // namespace

// The sum is taken in 64 bits before clamping, so neither end can wrap: 5 plus -8 gives 0, and
// 999999990 plus 20 gives 999999999.
void count_add(int32_t& v, int64_t n) {
  const int64_t r = int64_t(v) + n;
  v = r > POINT_CAP ? POINT_CAP : r < 0 ? 0 : int32_t(r);
}

void count_add(uint32_t& v, int64_t n) {
  const int64_t r = int64_t(v) + n;
  v = r > POINT_CAP ? POINT_CAP : r < 0 ? 0 : uint32_t(r);
}

int32_t teki_state_get(int o) { return teki_ok(o) ? gameflag_i32(GF_TEKI_STATE + 4 * o) : 0; }

void progress_check() {
  const int h = gameflag_i32(GF_HERO_CUR);
  const int o = gameflag_i32(GF_VS_TEKI);
  const int d = gameflag_i32(GF_DIFFICULTY);
  if (gameflag_i32(GF_LOSE_FLAG)) {
    record_loss(h, o, d);
    return;
  }
  if (gameflag_i32(GF_WIN_FLAG)) record_win(h, o, d);
  // Must come before news_new_teki, so that opponents opened now can be announced in the same
  // pass.
  teki_new_entry(h);
  // Only the answer 1 is news; 2 means that all three techniques are already owned.
  if (kakusei_waza_chk() == 1 && slot_free(GF_INFO_KAKUSEI)) slot_fill(GF_INFO_KAKUSEI, KAKUSEI_CHR);
  news_new_teki();
  news_heroes();
  news_bonus();
  news_progress();
  news_item_40();
}

void result_record(int h, int o) {
  chr_rec* rec = chr_rec_get(h);
  const int d = gameflag_i32(GF_DIFFICULTY);
  const int k = battle_idx(o, d);
  // Nothing is written before this test, so an invalid hero, opponent or difficulty leaves the
  // records whole. Past it, o and d can index the arrays below.
  if (!rec || k < 0) return;
  count_add(rec->win_total, 1);
  count_add(rec->win_diff[d], 1);
  rec->teki_beaten[k] = 1;
  count_add(rec->teki_win[k], 1);
  // Only 0 is raised to 1, so a state further on is not lowered by another win.
  if (rec->pato_state[o] == 0) rec->pato_state[o] = 1;
  chr_rec* orec = chr_rec_get(o);
  orec->beaten = 1;
  if (!orec->hero_ok) hero_make(o, HERO_STATE_NEW);
  if (const party_set* ps = party_get(h))
    for (int32_t p : ps->pato)
      if (p > 0)
        if (chr_rec* prec = chr_rec_get(p)) count_add(prec->pato_win, 1);
  rec->teki_fought[o] = 1;
}

// Moves only a hidden opponent, so one already announced or fought keeps its state in either copy.
void teki_new_set(int h, int o) {
  if (!teki_ok(o)) return;
  const int off = GF_TEKI_STATE + 4 * o;
  if (gameflag_i32(off) == TEKI_HIDDEN) gameflag_set_i32(off, TEKI_NEW);
  chr_rec* rec = chr_rec_get(h);
  if (rec && rec->teki_state[o] == TEKI_HIDDEN) rec->teki_state[o] = TEKI_NEW;
}

void teki_new_info(int h, int o) {
  if (!teki_ok(o)) return;
  chr_rec* rec = chr_rec_get(h);
  if (rec && rec->teki_state[o] == TEKI_NEW) rec->teki_state[o] = TEKI_INFO;
  const int off = GF_TEKI_STATE + 4 * o;
  if (gameflag_i32(off) == TEKI_NEW) gameflag_set_i32(off, TEKI_INFO);
}

// A hidden opponent stays hidden; any other state becomes TEKI_FOUGHT, whether or not TEKI_INFO
// was reached.
void teki_fought(int h, int o) {
  if (!teki_ok(o)) return;
  chr_rec* rec = chr_rec_get(h);
  if (rec && rec->teki_state[o] != TEKI_HIDDEN) rec->teki_state[o] = TEKI_FOUGHT;
  const int off = GF_TEKI_STATE + 4 * o;
  if (gameflag_i32(off) != TEKI_HIDDEN) gameflag_set_i32(off, TEKI_FOUGHT);
}

void hero_add_new(int c) { hero_make(c, HERO_STATE_NEW); }

void hero_add_known(int c) { hero_make(c, HERO_STATE_KNOWN); }

void teki_open_all() {
  for (int k = 0; sp_list[k] != -1; ++k) {
    const int e = sp_list[k];
    if (!chr_rec_get(e)->hero_ok) hero_make(e, HERO_STATE_NEW);
    // Every roster opponent but the storm form, then the special entries,
    // arrive already announced.
    for (int o = 1; o <= ROSTER_NUM; ++o) {
      if (o == 18) continue;
      teki_new_set(e, o);
      teki_new_info(e, o);
    }
    for (int s = SP_ENTRY_FIRST; s <= SP_ENTRY_LAST; ++s) {
      // The order matters, because teki_new_info moves only a state of TEKI_NEW: a hidden entry
      // goes 0, 1, 2, while a fought one stays at 10.
      teki_new_set(e, s);
      teki_new_info(e, s);
    }
  }
}
