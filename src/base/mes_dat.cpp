/*
 * Loads the message files, checks each one in full, and then serves its texts by key number.
 * mes_dat_set links every entry whose name is in the key table to that key in mesx; mes_line
 * follows mesx to the file, the entry and the line's offset, and trusts offsets that mes_data_ok
 * has checked. The key map must exist before a file is set, or its entries stay unlinked. Speech
 * lines come from built-in tables instead, and the full-width helpers append to buffers whose size
 * the caller must guarantee.
 */
#include "base/mes_dat.h"

#include <cstring>

#include "base/bytes_le.h"
#include "base/data_err.h"
#include "base/filectrl.h"
#include "base/mem.h"
#include "mes_tables.h"

mes_file_rec mes_file[kMesFiles];
mesx_rec* mesx = nullptr;

const char* const* const mes_key_tbl = kMesKeyTbl;
// Nothing fills the second key table in this program.
static const char* const kMesKeyTbl2[kMesKeyMax] = {};
const char* const* const mes_key_tbl2 = kMesKeyTbl2;

namespace {

// Story-event pairs: five words a row, ended by -1; none in this program.
constexpr int32_t kMesPairTbl[][5] = {{-1, -1, -1, -1, -1}};
const int32_t (*g_pair_tbl)[5] = kMesPairTbl;
// Speech rows that replace a speaker's own row against a partner
// {row, speaker, partner}, ended by speaker -1; none in this program.
constexpr int32_t kSerifuPairTbl[][3] = {{-1, -1, -1}};

constexpr uint8_t kZenBlank[2] = {0x81, 0x40};

// Every offset must fall inside the data, and the data must end with a
// NUL, so that each text is terminated inside it.
bool mes_data_ok(const uint8_t* d, uint32_t size) {
  // The shortest accepted data is a 16-byte header and one closing zero. Testing the size first
  // also keeps an empty block from being read.
  if (size < 17 || d[size - 1] != 0) return false;
  uint32_t n = rd_le32(d + 4), idx = rd_le32(d + 12);
  // Dividing the room left avoids the overflow that 12 * n could have in 32 bits. With size 100
  // and idx 40, at most 5 entries fit.
  if (idx < 16 || idx > size || n > (size - idx) / 12) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = d + idx + 12 * i;
    // An entry is 12 bytes: its first line number, its line count and the offset of its name. The
    // 64-bit sum cannot wrap round and pass the check.
    uint64_t first = rd_le32(e), count = rd_le32(e + 4);
    if (rd_le32(e + 8) >= size || 16 + 4 * (first + count) > size) return false;
    for (uint64_t k = 0; k < count; ++k)
      if (rd_le32(d + 16 + 4 * (first + k)) >= size) return false;
  }
  return true;
}

const uint8_t* mes_entry(int32_t m) {
  if (!mesx || m < 0 || m >= kMesKeyMax) return nullptr;
  const mes_file_rec& f = mes_file[mesx[m].file % kMesFiles];
  // The entry number is checked again because mesx keeps its old links when a file is replaced by
  // one with fewer entries.
  if (!f.used || mesx[m].entry >= f.entry_count) return nullptr;
  return f.index + 12 * size_t(mesx[m].entry);
}

int32_t key_lookup(const char* const* tbl, const char* name) {
  if (!name || !name[0]) return -1;
  for (int32_t i = 0; i < kMesKeyMax; ++i)
    if (tbl[i] && tbl[i][0] && std::strcmp(tbl[i], name) == 0) return i;
  return -1;
}

// Checks only the row; n must already be below kSerifuLineMax. An empty line counts as none.
const char* serifu_row_line(int32_t row, int32_t n) {
  if (row < 0 || row >= int32_t(sizeof kSerifuTbl / sizeof kSerifuTbl[0])) return nullptr;
  const char* t = kSerifuTbl[row][n];
  return t && t[0] ? t : nullptr;
}

void cat_zen(char* dest, const uint8_t* two) {
  size_t n = std::strlen(dest);
  dest[n] = char(two[0]);
  dest[n + 1] = char(two[1]);
  dest[n + 2] = '\0';
}

}  // namespace

void mes_dat_reset() {
  for (mes_file_rec& f : mes_file) mem_free(f.data);
  std::memset(mes_file, 0, sizeof mes_file);
  mem_free(mesx);
  mesx = nullptr;
}

void mes_dat_init() {
  mes_dat_reset();
  // Allocated before the loads, since mes_dat_set links keys only while mesx exists.
  mesx = static_cast<mesx_rec*>(mem_alloc(sizeof(mesx_rec) * kMesKeyMax, "mesx"));
  std::memset(mesx, 0, sizeof(mesx_rec) * kMesKeyMax);
  static const char* const kLabels[kMesFilesUsed] = {"DID_MES_00_DAT", "DID_MES_01_DAT", "DID_MES_02_DAT",
                                                      "DID_MES_03_DAT"};
  for (int32_t f = 0; f < kMesFilesUsed; ++f) mes_dat_load(f, kLabels[f]);
}

void mes_dat_load(int32_t f, const char* label) {
  uint32_t size = 0;
  uint8_t* data = static_cast<uint8_t*>(cls_filectrl_load_label_size(label, &size));
  if (data && !mes_dat_set(f, data, size)) data_err("%s: message data is damaged and is not used", label);
}

// Owns data from the call on and frees it on refusal, in which case the file held before stays in
// use. On success the old block is freed, so texts that mes_line returned from it are no longer
// valid.
int32_t mes_dat_set(int32_t f, uint8_t* data, uint32_t size) {
  if (f < 0 || f >= kMesFiles || !mes_data_ok(data, size)) {
    mem_free(data);
    return 0;
  }
  mes_file_rec& r = mes_file[f];
  mem_free(r.data);
  r = {1, data, data, data + 16, data + rd_le32(data + 12), size, rd_le32(data + 4)};
  for (uint32_t i = 0; i < r.entry_count && mesx; ++i) {
    int32_t k = mes_key_index(reinterpret_cast<const char*>(r.base + rd_le32(r.index + 12 * i + 8)));
    // A name found in several files ends up with the one set last.
    if (k >= 0) mesx[k] = {uint16_t(f), uint16_t(i)};
  }
  return 1;
}

int32_t mes_key_index(const char* name) { return key_lookup(mes_key_tbl, name); }
int32_t mes_key_find(const char* name) { return key_lookup(mes_key_tbl2, name); }

int32_t mes_line_count(int32_t m) {
  const uint8_t* e = mes_entry(m);
  return e ? int32_t(rd_le32(e + 4)) : 0;
}

const char* mes_line(int32_t m, int32_t n) {
  const uint8_t* e = mes_entry(m);
  if (!e || n < 0 || uint32_t(n) >= rd_le32(e + 4)) return "";
  const mes_file_rec& f = mes_file[mesx[m].file];
  // With a first line of 10 and n 2, the offset is read at line_tbl + 48. The result points into
  // the file's block and lives only as long as it.
  return reinterpret_cast<const char*>(f.base + rd_le32(f.line_tbl + 4 * (size_t(rd_le32(e)) + size_t(n))));
}

int32_t mes_tbl_get2(int32_t a, int32_t b) {
  for (const int32_t(*p)[5] = g_pair_tbl;; ++p) {
    const int32_t* row = *p;
    if (row[0] < 0) break;
    if (row[0] == a && row[1] == b) return row[2];
  }
  return -1;
}

// Unlike mes_tbl_get2, matches columns 1 and 2 and ends on a negative column 1. The selector picks
// column 3 or 4; above 1 it finds nothing and the result is -1.
int32_t mes_tbl_get(int32_t a, int32_t b, int32_t selector) {
  for (const int32_t(*p)[5] = g_pair_tbl;; ++p) {
    const int32_t* row = *p;
    if (row[1] < 0) break;
    if (row[1] != a || row[2] != b) continue;
    if (selector <= 0) return row[3];
    if (selector == 1) return row[4];
  }
  return -1;
}

// Only the pointer is kept, so the rows must outlive their use.
void mes_pair_tbl_set(const int32_t (*rows)[5]) { g_pair_tbl = rows ? rows : kMesPairTbl; }

// A partner row without a text for line n falls back to the speaker's own row.
const char* serifu_line_get(int32_t partner, int32_t speaker, int32_t n) {
  constexpr int32_t chars = int32_t(sizeof kSerifuRowTbl / sizeof kSerifuRowTbl[0]) - 1;
  if (speaker < 0 || speaker >= chars || n < 0 || n >= kSerifuLineMax) return nullptr;
  for (const auto& row : kSerifuPairTbl) {
    if (row[1] < 0) break;
    if (row[1] == speaker && row[2] == partner)
      if (const char* t = serifu_row_line(row[0], n)) return t;
  }
  return serifu_row_line(kSerifuRowTbl[speaker], n);
}

// Writes the magnitude without a sign; out needs 11 places for ten digits and the zero. 42 gives
// 0x5182 and then 0x5382, lowest digit first, and the swap below puts them in reading order.
void zen_num(int32_t value, uint16_t* out) {
  int64_t v = value < 0 ? -int64_t(value) : int64_t(value);
  int n = 0;
  do {
    out[n++] = uint16_t(0x82 | (0x4F + v % 10) << 8);  // lead byte first in memory
    v /= 10;
  } while (v);
  for (int i = 0; i < n / 2; ++i) {
    uint16_t t = out[i];
    out[i] = out[n - 1 - i];
    out[n - 1 - i] = t;
  }
  out[n] = 0;
}

// Blanks go in front: 42 at width 4 becomes two blanks and two digits. A number wider than the
// field is not cut.
void zen_num_cat(char* dest, int32_t value, int32_t width) {
  uint16_t digits[12];
  zen_num(value, digits);
  int32_t n = 0;
  while (digits[n]) ++n;
  for (int32_t i = n; i < width; ++i) cat_zen(dest, kZenBlank);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t two[2] = {uint8_t(digits[i]), uint8_t(digits[i] >> 8)};
    cat_zen(dest, two);
  }
}

void zen_str_cat(char* dest, const char* text, int32_t width) {
  std::strcat(dest, text);
  // Counts two bytes to a character, so the field lines up only for full-width text.
  int32_t used = int32_t(std::strlen(text) / 2);
  for (int32_t blanks = 0; used + blanks < width; ++blanks) cat_zen(dest, kZenBlank);
}
