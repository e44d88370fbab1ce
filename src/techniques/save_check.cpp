/*
 * Reads a save slot into the caller's buffer and decides whether it is empty, sound, damaged or
 * unreadable. save_slot_read drives the work: it finds the file, takes its size, loads it, has
 * save_image_fault test the fields and last compares the bytes with the check file. The field
 * tests share one Check, whose `why` receives the text of the test that failed; the callers stop
 * at the first failure, so that text names the first fault in test order. save_slot_sound runs the
 * same reading on a buffer of its own, and save_slot_keep moves a file aside without judging it
 * again.
 */
#include "techniques/save_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/file_io.h"
#include "base/gameflag.h"
#include "base/log.h"
#include "base/save.h"
#include "platform/kernel.h"
#include "techniques/chr_rec.h"
#include "techniques/para_dat.h"
#include "techniques/progress.h"

namespace {

// Copying the bytes lets a field be read at any offset without regard to alignment. The offset is
// not tested here, so the image must already be known to have its full size.
int32_t i32(const uint8_t* img, size_t off) {
  int32_t v;
  std::memcpy(&v, img + off, 4);
  return v;
}

// Each test returns true or writes `why` and returns false. Callers chain the tests so that
// nothing runs after a failure; a later failing test would overwrite the message.
struct Check {
  const uint8_t* img;
  std::string why;

  // The int32 at `off` inside lo..hi; `what` names it in the message.
  bool in(size_t off, int64_t lo, int64_t hi, const char* what) {
    const int32_t v = i32(img, off);
    if (v >= lo && v <= hi) return true;
    char t[160];
    std::snprintf(t, sizeof t, "%s (+%zu) is %d, outside %lld..%lld", what, off, int(v), static_cast<long long>(lo),
                  static_cast<long long>(hi));
    why = t;
    return false;
  }
  bool one_of(size_t off, std::initializer_list<int32_t> set, const char* what) {
    const int32_t v = i32(img, off);
    for (int32_t s : set)
      if (v == s) return true;
    char t[160];
    std::snprintf(t, sizeof t, "%s (+%zu) is %d, not a value the game writes", what, off, int(v));
    why = t;
    return false;
  }
  bool byte_in(size_t off, int lo, int hi, const char* what) {
    if (img[off] >= lo && img[off] <= hi) return true;
    char t[160];
    std::snprintf(t, sizeof t, "%s (+%zu) is %d, outside %d..%d", what, off, int(img[off]), lo, hi);
    why = t;
    return false;
  }
  // Stops at the first byte that is neither 0 nor 1, and the message gives that byte's own offset,
  // not the start of the run.
  bool bytes_flag(size_t off, size_t n, const char* what) {
    for (size_t k = 0; k < n; ++k)
      if (!byte_in(off + k, 0, 1, what)) return false;
    return true;
  }
  // An announcement slot: a flag 0 or 1; while it is set, its values.
  bool slot(size_t off, const char* what, int64_t lo1, int64_t hi1, int64_t lo2 = 0, int64_t hi2 = -1) {
    // The slot is laid out as the flag at +0, the first value at +4 and the second at +8. Values
    // behind a cleared flag are not looked at, so leftovers there do not make a save damaged. The
    // default second range 0..-1 is empty and means that the slot has no second value to test.
    if (!in(off, 0, 1, what)) return false;
    if (i32(img, off) == 0) return true;
    return in(off + 4, lo1, hi1, what) && (hi2 < lo2 || in(off + 8, lo2, hi2, what));
  }
};

// The highest record index, used as the upper bound for fields that hold a character number. 0
// stays allowed in those fields.
constexpr int kChr = CHR_REC_NUM - 1;

bool head_sound(Check& c) {
  const uint8_t* img = c.img;
  // The name needs a zero byte before the mode word begins; otherwise reading it as a C string
  // would run on into the fields behind it.
  if (!std::memchr(img + SAVE_NAME, 0, SAVE_MODE - SAVE_NAME)) {
    c.why = "the player name (+12) has no end";
    return false;
  }
  return c.in(GF_DIFFICULTY, 0, 4, "the mode word") && c.in(SAVE_HOURS, 0, INT32_MAX, "the play time hours") &&
         c.in(SAVE_MINUTES, 0, 59, "the play time minutes") && c.in(SAVE_SECONDS, 0, 59, "the play time seconds") &&
         c.in(GF_VS_MATCH, 0, 1, "the versus mark") && c.in(GF_WIN_FLAG, 0, 1, "the win flag") &&
         c.in(GF_LOSE_FLAG, 0, 1, "the loss flag") && c.in(GF_NEWS_MARK, 0, 1, "the result mark") &&
         c.in(SAVE_NO_UPDATE, 0, 1, "the no-update flag") && c.in(SAVE_NO_SAVE, 0, 1, "the no-save flag") &&
         c.in(GF_HERO_START, 0, kChr, "the first hero") && c.in(GF_HERO_CUR, 0, kChr, "the hero") &&
         c.byte_in(GF_STORY_STAGE, 0, 10, "the story stage") && c.byte_in(GF_SP_OPEN, 0, 2, "the special matches") &&
         c.byte_in(GF_EXPERT_OPEN, 0, 1, "the expert level") &&
         c.bytes_flag(GF_CAP_RAISE_A, 3, "a parameter-cap raise") && c.bytes_flag(GF_VS_BONUS_PAID, 8, "a paid bonus");
}

// Covers the last opponent, the four-seat results, the opponent states and the news slots. A place
// may be -1, while a character number may not.
bool last_match_sound(Check& c) {
  if (!c.in(GF_VS_TEKI, 0, kChr, "the last opponent")) return false;
  for (size_t k = 0; k < 4; ++k)
    if (!c.in(GF_VS4_CHR + 4 * k, 0, kChr, "a four-seat character") ||
        !c.in(GF_VS4_RANK + 4 * k, -1, 3, "a four-seat place"))
      return false;
  for (size_t o = 0; o < CHR_REC_NUM; ++o)
    if (!c.one_of(GF_TEKI_STATE + 4 * o, {TEKI_HIDDEN, TEKI_NEW, TEKI_INFO, TEKI_FOUGHT}, "an opponent state"))
      return false;
  // The arguments after the text are the range of the first value and, where given, of the second.
  // With the event flag at 1, for example, the word at +4 must be 0..kChr and the word at +8 must
  // be 1..1023; with the flag at 0 both are ignored.
  return c.slot(GF_INFO_EVENT, "the event news", 0, kChr, 1, 1023) && c.slot(GF_INFO_NEW_TEKI, "the opponent news", 0, kChr) &&
         c.slot(GF_INFO_ITEM, "the item news", 0, ITEM_ID_MAX - 1) && c.slot(GF_INFO_PATO, "the partner news", 0, kChr) &&
         c.slot(GF_INFO_HERO, "the hero news", 0, kChr) && c.slot(GF_INFO_KAKUSEI, "the awakening news", 0, kChr) &&
         c.slot(GF_INFO_HERO_ADD, "the added-hero news", 0, kChr) && c.in(GF_INFO_STAFF, 0, 1, "the staff roll flag") &&
         c.slot(GF_INFO_BONUS, "the bonus news", 0, 99) && c.slot(GF_INFO_CLEAR, "the story-clear news", 0, kChr) &&
         c.slot(GF_INFO_PROGRESS, "the progress news", 0, kChr, 0, 63) &&
         c.slot(GF_INFO_WIN50, "the fifty-wins news", 0, kChr, 0, 63) &&
         c.slot(GF_INFO_ALL_BEATEN, "the all-beaten news", 0, kChr, 0, 63);
}

// Tests every item slot and both party sets, not only the set that GF_PARTY_SEL points to, so
// switching sets later cannot bring up an untested one.
bool items_and_parties_sound(Check& c) {
  for (size_t n = 0; n < ITEM_ID_MAX; ++n) {
    const size_t off = GF_ITEM_SLOTS + sizeof(item_slot) * n;
    if (!c.in(off, 0, 1, "an item's owned mark") || !c.in(off + 4, 0, 1, "an item's found mark") ||
        !c.in(off + 8, 0, kChr, "an item's wearer"))
      return false;
  }
  if (!c.in(GF_PARTY_SEL, 0, 1, "the party set")) return false;
  for (size_t s = 0; s < 2; ++s) {
    const size_t off = GF_PARTY_SET0 + sizeof(party_set) * s;
    if (!c.in(off + offsetof(party_set, num), 0, 4, "a party's size") ||
        !c.in(off + offsetof(party_set, hero), 0, kChr, "a party's hero"))
      return false;
    // The three partner entries are tested whatever the party's size says, so entries beyond the
    // size must hold valid numbers too.
    for (size_t k = 0; k < 3; ++k)
      if (!c.in(off + offsetof(party_set, pato) + 4 * k, 0, kChr, "a party's partner")) return false;
  }
  return true;
}

// Tests one character record. Its id may be the record's own index or 0, so for record 5 both 0
// and 5 pass and 4 does not.
bool chr_sound(Check& c, int id) {
  const size_t r = GF_CHR_REC + sizeof(chr_rec) * size_t(id);
  // Turns a field offset within the record into an offset within the whole image, which is also
  // the number the messages print.
  auto at = [&](size_t field) { return r + field; };
  if (!c.one_of(at(offsetof(chr_rec, id)), {0, id}, "a character's id") ||
      !c.in(at(offsetof(chr_rec, point)), 0, POINT_CAP, "a character's points") ||
      !c.one_of(at(offsetof(chr_rec, hero_state)), {0, HERO_STATE_NEW, HERO_STATE_KNOWN}, "a hero state") ||
      !c.in(at(offsetof(chr_rec, waza_num)), 0, CHR_WAZA_MAX, "a character's technique count") ||
      !c.in(at(offsetof(chr_rec, item_num)), 0, CHR_WEAR_MAX, "a character's worn-item count") ||
      !c.bytes_flag(at(offsetof(chr_rec, mark)), 64, "a progress mark"))
    return false;
  // Runs over the full capacity instead of waza_num, so unused entries must be in range as well. A
  // level of -1 is accepted here and for the parameters below.
  for (size_t k = 0; k < CHR_WAZA_MAX; ++k)
    if (!c.in(at(offsetof(chr_rec, waza_id) + 4 * k), 0, WAZA_ID_MAX - 1, "a technique id") ||
        !c.in(at(offsetof(chr_rec, waza_lv) + 4 * k), -1, 10, "a technique level"))
      return false;
  for (size_t p = 0; p < CHR_PARA_NUM; ++p)
    if (!c.in(at(offsetof(chr_rec, para_lv) + 4 * p), -1, 10, "a parameter level")) return false;
  for (size_t k = 0; k < CHR_WEAR_MAX; ++k)
    if (!c.in(at(offsetof(chr_rec, item_id) + 4 * k), 0, ITEM_ID_MAX - 1, "a worn item")) return false;
  for (size_t o = 0; o < CHR_REC_NUM; ++o)
    if (!c.one_of(at(offsetof(chr_rec, teki_state) + 4 * o), {TEKI_HIDDEN, TEKI_NEW, TEKI_INFO, TEKI_FOUGHT},
                  "an opponent state") ||
        !c.in(at(offsetof(chr_rec, pato_state) + 4 * o), 0, TEKI_INFO, "a partner state"))
      return false;
  return true;
}

}  // namespace

std::string save_image_fault(const uint8_t* img, uint64_t size) {
  // The size must be settled first, because the tests that follow read at fixed offsets up to the
  // end of the image.
  if (size != uint64_t(kGameflagSize)) {
    char t[96];
    std::snprintf(t, sizeof t, "%llu bytes, not %d", static_cast<unsigned long long>(size), kGameflagSize);
    return t;
  }
  // Every save the game writes has its mode word set; zeros are a file
  // that was made but never written.
  if (std::all_of(img, img + kGameflagSize, [](uint8_t b) { return b == 0; })) return "every byte is zero";
  Check c{img, ""};
  if (!head_sound(c) || !last_match_sound(c) || !items_and_parties_sound(c)) return c.why;
  for (int id = 0; id < CHR_REC_NUM; ++id)
    if (!chr_sound(c, id)) {
      // The field texts are the same for each character, so the record number is added to tell
      // which one failed.
      char t[32];
      std::snprintf(t, sizeof t, " in record %d", id);
      return c.why + t;
    }
  return "";
}

// The result starts as kEmpty, so the early return for a missing file needs no further setting. A
// damaged file leaves its bytes in the buffer; an unreadable one leaves zeros.
SlotRead save_slot_read(int32_t slot, uint8_t* buf) {
  std::memset(buf, 0, size_t(kGameflagSize));
  SlotRead r;
  const char* name = save_name_make(slot);
  if (!file_chk(name)) return r;
  // The path comes from a global, so it is copied before the other file calls are made.
  r.path = file_last_path;
  struct stat st;
  int error = 0;
  // A folder can pass stat, so it is caught separately and reported as EISDIR before loading is
  // tried. The load is limited to kGameflagSize bytes; a file that is too long shows only in
  // st_size, which is why stat is needed as well.
  if (stat(r.path.c_str(), &st) != 0) error = errno;
  else if (S_ISDIR(st.st_mode)) error = EISDIR;
  else file_try_load(name, buf, uint32_t(kGameflagSize), &error);
  if (error) {
    // A load that failed midway may have filled part of the buffer, so it is cleared again.
    std::memset(buf, 0, size_t(kGameflagSize));
    r.state = SlotState::kUnreadable;
    r.error = error;
    r.why = std::strerror(error);
    return r;
  }
  r.why = save_image_fault(buf, uint64_t(st.st_size));
  // The check file is consulted only when the fields passed, so a field fault keeps its more exact
  // message.
  if (r.why.empty() && save_sum_chk(name, buf) == 0) r.why = "its bytes differ from its check file";
  r.state = r.why.empty() ? SlotState::kSound : SlotState::kDamaged;
  return r;
}

// A folder has a text of its own; other errors are turned from errno into a Win32 code to get the
// system's wording. Meant for a result in state kUnreadable, since `error` stays 0 in the others.
std::string save_unreadable_reason(const SlotRead& r) {
  return r.error == EISDIR ? "ファイルではなく、フォルダです。" : error_text(win32_error_from_errno(r.error));
}

// An empty slot counts as sound here, so true does not mean that there is a game to continue.
bool save_slot_sound(int32_t slot) {
  std::vector<uint8_t> buf(static_cast<size_t>(kGameflagSize));
  const SlotState s = save_slot_read(slot, buf.data()).state;
  return s == SlotState::kEmpty || s == SlotState::kSound;
}

// Does not test the file: whatever lies in the slot is set aside, so the caller must have found it
// damaged first. A missing file gives "" without a log line, while a failed move gives "" and is
// logged.
std::string save_slot_keep(int32_t slot) {
  if (!file_chk(save_name_make(slot))) return "";
  const std::string path = file_last_path;
  const std::string kept = file_set_aside(path.c_str(), false);
  log_print("save slot damaged: %s kept as %s\n", path.c_str(), kept.empty() ? "(not kept)" : kept.c_str());
  return kept;
}
