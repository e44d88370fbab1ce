/*
 * Keeps one checked copy of a binary table file in memory and serves rows, numbers and texts from
 * it by id. A load tests the header, the extent of the three tables and the text terminators on
 * the incoming bytes, and only then copies them and replaces the shared record. Readers go through
 * the row functions, which answer null for an id outside the table or when nothing is loaded; the
 * field readers turn that null into 0 or an empty string. Pointers handed out lead into the shared
 * buffer, so they end with the next successful load or with para_dat_free.
 */
#include "techniques/para_dat.h"

#include <cstdio>
#include <cstring>

#include "base/filectrl.h"
#include "base/log.h"
#include "base/mem.h"

para_dat_rec para_dat;

namespace {

constexpr const char* kLabel = "DID_SV_PARA_DAT";
char para_err[160];

// Returns 0, the failure result of both loaders, so a check can report and leave in one statement.
// A reason too long for the buffer is cut, not overrun.
int para_fail(const char* why) {
  std::snprintf(para_err, sizeof para_err, "%s: %s", kLabel, why);
  log_print("%s\n", para_err);
  return 0;
}

bool has_nul(const uint8_t* p, int max) { return std::memchr(p, 0, size_t(max)) != nullptr; }

// A table must lie wholly inside the file, after the header.
bool table_fits(uint32_t size, int32_t num, int32_t off, int row) {
  if (num < 0 || off < PARA_HEAD_SIZE) return false;
  // The sum is formed in 64 bits because a large count times the row size would wrap in 32 and
  // seem to fit. For 286 technique rows at offset 32 it is 32 + 286 * 9572 = 2737624, and a file
  // of exactly that size passes.
  return uint64_t(uint32_t(off)) + uint64_t(uint32_t(num)) * uint64_t(row) <= size;
}

// Returns the reason, or null when the texts are good. It reads rows without bounds checks, so
// both tables must have passed table_fits first. The name and description readers return bare C
// strings and rely on this scan to stay inside their fields.
const char* texts_bad(const uint8_t* img, int32_t waza_num, int32_t waza_off, int32_t item_num, int32_t item_off) {
  for (int32_t i = 0; i < waza_num; ++i) {
    const uint8_t* row = img + waza_off + size_t(i) * PARA_WAZA_ROW;
    if (!has_nul(row + PWAZA_NAME, PWAZA_NAME_MAX)) return "a technique name is not terminated";
    for (int v = 0; v < PWAZA_VAR_NUM; ++v)
      if (!has_nul(row + PWAZA_VAR + v * PWAZA_VAR_SIZE + PVAR_DESC, PVAR_DESC_MAX))
        return "a technique description is not terminated";
  }
  for (int32_t i = 0; i < item_num; ++i) {
    const uint8_t* row = img + item_off + size_t(i) * PARA_ITEM_ROW;
    if (!has_nul(row + PITEM_NAME, PITEM_NAME_MAX) || !has_nul(row + PITEM_DESC, PITEM_DESC_MAX))
      return "an item text is not terminated";
  }
  return nullptr;
}

}  // namespace

int para_dat_load() {
  uint32_t size = 0;
  void* data = cls_filectrl_load_label_size(kLabel, &size);
  if (!data) return para_fail("no archive holds the label");
  int ok = para_dat_load_image(data, size);
  // The image loader keeps its own copy, so the loaded bytes are released whether it accepted them
  // or not.
  mem_free(data);
  return ok;
}

int para_dat_load_image(const void* data, uint32_t size) {
  const auto* img = static_cast<const uint8_t*>(data);
  if (!img || size < uint32_t(PARA_HEAD_SIZE)) return para_fail("shorter than its header");
  const int32_t chr_num = para_le32(img + 8), chr_off = para_le32(img + 12);
  const int32_t waza_num = para_le32(img + 16), waza_off = para_le32(img + 20);
  const int32_t item_num = para_le32(img + 24), item_off = para_le32(img + 28);
  if (!table_fits(size, chr_num, chr_off, PARA_CHR_ROW)) return para_fail("character table does not fit the file");
  if (!table_fits(size, waza_num, waza_off, PARA_WAZA_ROW)) return para_fail("technique table does not fit the file");
  if (!table_fits(size, item_num, item_off, PARA_ITEM_ROW)) return para_fail("item table does not fit the file");
  if (const char* why = texts_bad(img, waza_num, waza_off, item_num, item_off)) return para_fail(why);

  // Everything that can fail comes before para_dat_free, so a refused image or a failed allocation
  // leaves the current data in use.
  auto* buf = static_cast<uint8_t*>(mem_alloc(size, kLabel));
  if (!buf) return para_fail("out of memory");
  std::memcpy(buf, img, size);
  para_dat_free();
  // The table pointers are built from the copy, since the caller may release its own bytes after
  // the call.
  para_dat = {buf, size, chr_num, waza_num, item_num, buf + chr_off, buf + waza_off, buf + item_off};
  para_err[0] = 0;
  return 1;
}

const char* para_dat_error() { return para_err; }

void para_dat_free() {
  // Clearing the record also zeroes the counts and table pointers, so later lookups give null and
  // a second call does nothing.
  if (para_dat.buf) mem_free(para_dat.buf);
  para_dat = {};
}

const uint8_t* para_chr_row(int id) {
  return para_dat.chr && id >= 0 && id < para_dat.chr_num ? para_dat.chr + size_t(id) * PARA_CHR_ROW : nullptr;
}
const uint8_t* para_waza_row(int id) {
  return para_dat.waza && id >= 0 && id < para_dat.waza_num ? para_dat.waza + size_t(id) * PARA_WAZA_ROW : nullptr;
}
const uint8_t* para_item_row(int id) {
  return para_dat.item && id >= 0 && id < para_dat.item_num ? para_dat.item + size_t(id) * PARA_ITEM_ROW : nullptr;
}
// Variant 15 starts at 512 + 15 * 552 = 8792 and ends at 9344, still before the fields that follow
// the blocks.
const uint8_t* para_waza_var(int id, int variant) {
  const uint8_t* row = para_waza_row(id);
  if (!row || variant < 0 || variant >= PWAZA_VAR_NUM) return nullptr;
  return row + PWAZA_VAR + variant * PWAZA_VAR_SIZE;
}

namespace {
// Here n is the length of the field's array. Without that limit an index would slide into the next
// field: entry 4 of PCHR_TEN lies at 324 + 16 = 340, which is PCHR_BONUS.
int32_t chr_field(int id, int off, int idx, int n) {
  const uint8_t* row = para_chr_row(id);
  return row && idx >= 0 && idx < n ? para_le32(row + off + 4 * idx) : 0;
}
}  // namespace

int32_t para_chr_base(int id, int p) { return chr_field(id, PCHR_BASE, p, 7); }
int32_t para_chr_ten(int id, int d) { return chr_field(id, PCHR_TEN, d, 4); }
int32_t para_chr_bonus(int id, int d) { return chr_field(id, PCHR_BONUS, d, 4); }
int32_t para_chr_level(int id, int d) { return chr_field(id, PCHR_LEVEL, d, 4); }
int32_t para_chr_strength(int id, int d) { return chr_field(id, PCHR_STRENGTH, d, 4); }

const char* para_waza_name(int id) {
  const uint8_t* row = para_waza_row(id);
  return row ? reinterpret_cast<const char*>(row + PWAZA_NAME) : "";
}
const char* para_waza_desc(int id, int variant) {
  const uint8_t* var = para_waza_var(id, variant);
  return var ? reinterpret_cast<const char*>(var + PVAR_DESC) : "";
}
// Takes a byte offset into the row, not a field number. The highest one accepted is 9568, whose
// four bytes end the row.
int32_t para_waza_i32(int id, int off) {
  const uint8_t* row = para_waza_row(id);
  return row && off >= 0 && off + 4 <= PARA_WAZA_ROW ? para_le32(row + off) : 0;
}
int para_waza_code(int id) {
  const uint8_t* row = para_waza_row(id);
  return row ? row[PWAZA_CODE] : 0;
}
int para_waza_cost_class(int id) {
  int c = para_waza_i32(id, PWAZA_COST);
  return c >= 0 && c <= 5 ? c : 0;  // a class outside the cost table buys nothing
}
const char* para_item_name(int id) {
  const uint8_t* row = para_item_row(id);
  return row ? reinterpret_cast<const char*>(row + PITEM_NAME) : "";
}
const char* para_item_desc(int id) {
  const uint8_t* row = para_item_row(id);
  return row ? reinterpret_cast<const char*>(row + PITEM_DESC) : "";
}
