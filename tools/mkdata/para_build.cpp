/*
 * Builds the parameter file as one zero-filled buffer: a 32-byte head, then the character,
 * technique and item tables with rows of fixed size. build_para_dat works out the offsets, and one
 * builder per table writes its source cells at fixed byte positions. Rows are placed by id, so
 * their order in the source is free and an id without a row keeps its zeros. Anything wrong stops
 * the build with file and line, except descriptions that cannot be laid out, which may be gathered
 * in refused.
 */
#include "mkdata/para_build.h"

#include <cctype>
#include <cstring>
#include <set>

#include "common/tsv.h"
#include "mkdata/chr_names.h"
#include "mkdata/para_expr.h"
#include "mkdata/text_layout.h"
#include "platform/codepage.h"

namespace qmtool {

namespace {

// Layout of the file the game reads (the game's own header names the same
// offsets; the builder keeps its own copy so that it needs no game code).
constexpr int kHead = 32, kChrRow = 416, kWazaRow = 9572, kItemRow = 296;
constexpr int kChrNum = 128, kWazaNum = 286, kItemNum = 41;
// Sixteen variant blocks of 552 bytes from 512 end at 9344, below the first row field at 9352. A
// block ends with its 32 parameters: 424 + 4 * 32 = 552.
constexpr int kLevels = 11, kVariants = 16, kVarBase = 512, kVarSize = 552, kParaNum = 32;

// Writes into a buffer it does not own and checks no offset, so the buffer must have its full size
// first. Numbers go in low byte first. text adds no NUL: the terminator is the zero already there,
// so callers must keep the text shorter than its field.
struct Image {
  std::vector<uint8_t>& b;
  void put32(size_t off, int32_t v) {
    for (int i = 0; i < 4; ++i) b[off + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
  }
  void text(size_t off, const std::string& s) { std::memcpy(b.data() + off, s.data(), s.size()); }
};

std::string where(const std::string& file, const TsvRow& r) { return file + ":" + std::to_string(r.line) + ": "; }

bool parse_int(const std::string& s, int lo, int hi, int& v) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  // A lone "-" is refused. Eleven characters hold "-2147483648" and are few enough that stoll
  // cannot overflow.
  if (i == s.size() || s.size() > 11) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  long long x = std::stoll(s);
  if (x < lo || x > hi) return false;
  v = int(x);
  return true;
}

// Accepts ids 0..max-1, each once per table; the id enters seen only when it is in range. Ids that
// are missing are not reported.
bool row_id(const std::string& file, const TsvRow& r, size_t cells, int max, std::set<int>& seen, int& id,
            std::string& err) {
  if (r.cells.size() != cells) {
    err = where(file, r) + "expected " + std::to_string(cells) + " columns, found " + std::to_string(r.cells.size());
    return false;
  }
  if (!parse_int(r.cells[0], 0, max - 1, id) || !seen.insert(id).second) {
    err = where(file, r) + "bad or repeated id \"" + r.cells[0] + "\"";
    return false;
  }
  return true;
}

// max_bytes counts the NUL, so a field of 104 takes 103 bytes. The limit is on converted bytes,
// where a full-width character takes two.
bool sjis_field(const std::string& utf8, size_t max_bytes, std::string& out, std::string& err) {
  if (!to_cp932(utf8, out, err)) return false;
  if (out.size() >= max_bytes) {
    err = "text longer than " + std::to_string(max_bytes - 1) + " bytes: \"" + utf8 + "\"";
    return false;
  }
  return true;
}

// Reads one table of data/para/ and hands each row with its checked id to
// `fn`; when `fn` refuses a row its message gets the file and line.
template <class Fn>
bool each_row(const std::string& dir, const char* name, size_t cells, int max, std::string& err, Fn fn) {
  const std::string file = dir + "/para/" + name;
  std::vector<TsvRow> rows;
  if (!read_tsv(file, rows, err)) return false;
  std::set<int> seen;
  for (const TsvRow& r : rows) {
    int id;
    if (!row_id(file, r, cells, max, seen, id, err)) return false;
    if (!fn(r, id)) {
      err = where(file, r) + err;
      return false;
    }
  }
  return true;
}

// data/para/chr.tsv: id, seven base values, then points, bonus, level and
// call strength for each of the four difficulties.
bool build_chr(const std::string& dir, const ChrNames& names, Image& img, std::string& err) {
  // Names come from their own source for all 128 ids, so a character without a row in chr.tsv
  // still has one.
  for (int id = 0; id < kChrNum; ++id) img.text(kHead + size_t(id) * kChrRow, names.name[size_t(id)]);
  return each_row(dir, "chr.tsv", 24, kChrNum, err, [&](const TsvRow& r, int id) {
    const size_t row = kHead + size_t(id) * kChrRow;
    // The start of the group each column belongs to; idx is the place inside it. Column index c =
    // 12 gives group 340 and idx 1, so cell 13 lands at 344.
    static constexpr int kOff[] = {388, 388, 388, 388, 388, 388, 388, 324, 324, 324, 324,
                                   340, 340, 340, 340, 356, 356, 356, 356, 372, 372, 372, 372};
    for (int c = 0; c < 23; ++c) {
      int v;
      const int idx = c < 7 ? c : (c - 7) % 4;
      if (!parse_int(r.cells[size_t(c) + 1], -1000000, 100000000, v)) {
        err = "column " + std::to_string(c + 2) + " is not a number";
        return false;
      }
      img.put32(row + size_t(kOff[c]) + 4 * size_t(idx), v);
    }
    return true;
  });
}

// data/para/item.tsv: id, name, description.
bool build_item(const std::string& dir, Image& img, size_t base, std::string& err) {
  return each_row(dir, "item.tsv", 3, kItemNum, err, [&](const TsvRow& r, int id) {
    std::string name, desc;
    // The name field ends at 104, which leaves 192 bytes for the description with its NUL.
    if (!sjis_field(r.cells[1], 104, name, err) || !sjis_field(r.cells[2], kItemRow - 104, desc, err)) return false;
    img.text(base + size_t(id) * kItemRow, name);
    img.text(base + size_t(id) * kItemRow + 104, desc);
    return true;
  });
}

// The order is the column order of waza.tsv, and W_COLS doubles as the number of cells a row must
// have. A new column needs its name at the same place here.
enum WazaCol {
  W_ID, W_NAME, W_CODE, W_CLV, W_MASK, W_COST, W_SE, W_SERIFU, W_PRI, W_RATE, W_RATE_RITI, W_RATE_BONUS,
  W_CUTIN, W_SP_A, W_SP_B, W_GAUGE, W_PARA, W_DESC, W_COLS
};

// A plain number column: its byte offset in the technique row and its allowed range, both ends
// included.
struct WazaInt {
  WazaCol col;
  int off, lo, hi;
};
constexpr WazaInt kWazaInts[] = {
    {W_CLV, 9352, 0, 99},     {W_COST, 9504, 0, 5},          {W_SE, 9508, 0, 99},
    {W_SERIFU, 9512, 0, 99},  {W_PRI, 9516, -100, 100},      {W_RATE, 9520, 0, 100},
    {W_RATE_RITI, 9524, 0, 100}, {W_RATE_BONUS, 9528, -100, 100}, {W_CUTIN, 9532, 0, 9999},
};

// The range of each effect parameter, as the game's effects clamp it:
// percentages, dora indicators per level, draw counts (200 is one hand),
// the first-member flag; every other parameter is an amount.
struct ParaRange {
  int lo, hi;
};
ParaRange para_range(int n) {
  switch (n) {
    case 0: case 1: case 2: case 4: case 7: case 8: case 9: return {0, 100};
    case 3: return {0, 10};
    case 6: case 12: case 18: return {0, 200};
    case 14: return {0, 1};
    default: return {0, 9999};
  }
}

// A description laid out for its cells; one that cannot be is refused,
// into `refused` when given (the build goes on to list them all), else as
// the row's error.
bool desc_lay_out(const TsvRow& r, int lv, const std::string& desc, std::string& laid,
                  std::vector<std::string>* refused, std::string& err) {
  std::string why;
  if (waza_desc_lay_out(desc, laid, why)) {
    // Laying out can lengthen a text that fitted before, so the size is checked again.
    if (laid.size() < 408) return true;
    why = "laid out, it is longer than its 407 bytes";
  }
  const std::string what = "technique " + r.cells[W_ID] + " \"" + r.cells[W_NAME] + "\" at level " +
                           std::to_string(lv) + ": \"" + cp932_to_utf8(desc) + "\": " + why;
  if (!refused) {
    err = "the description of " + what;
    return false;
  }
  // The variants above level 10 repeat it: its refusal is listed once.
  const std::string line = "data/para/waza.tsv: " + what;
  // Variants come in level order, so the repeats of level 10 follow each other and comparing with
  // the last entry is enough.
  if (refused->empty() || refused->back() != line) refused->push_back(line);
  // The text as it was, already known to fit, stands in so that the build can go on; the caller
  // has to reject the result when refused is not empty.
  laid = desc;
  return true;
}

// Parses the expressions once and evaluates them for each block. Each block's values are checked
// before any of it is written.
bool build_variants(const TsvRow& r, Image& img, size_t row, std::vector<std::string>* refused,
                    std::string& err) {
  LevelExprs ex;
  if (!parse_level_exprs(r.cells[W_SP_A], r.cells[W_SP_B], r.cells[W_GAUGE], r.cells[W_PARA], ex, err)) return false;
  for (int v = 0; v < kVariants; ++v) {
    // Blocks 0..10 take their own level and 11..15 take level 10.
    const int lv = v < kLevels ? v : kLevels - 1;  // blocks above level 10 repeat it
    const size_t var = row + kVarBase + size_t(v) * kVarSize;
    LevelValues lvv;
    if (!eval_level(ex, lv, lvv, err)) return false;
    for (int p = 0; p < kParaNum; ++p) {
      const ParaRange pr = para_range(p);
      const int32_t x = lvv.para[size_t(p)];
      if (x < pr.lo || x > pr.hi) {
        err = "technique " + r.cells[W_ID] + " \"" + r.cells[W_NAME] + "\": column " + std::to_string(W_PARA + 1) +
              " (effect parameters): parameter " + std::to_string(p) + " is " + std::to_string(x) + " at level " +
              std::to_string(lv) + ", outside " + std::to_string(pr.lo) + ".." + std::to_string(pr.hi);
        return false;
      }
    }
    // A result of 0 or more is the number of a parameter that the text names although it is 0 at
    // this level; such a row is refused.
    if (const int n = zero_named_para(r.cells[W_DESC], lvv); n >= 0) {
      err = "the description names {p" + std::to_string(n) + "}, which is 0 at level " + std::to_string(lv);
      return false;
    }
    std::string desc, laid;
    // The values are filled in before conversion and layout, since their digits count towards the
    // length.
    if (!sjis_field(fill_desc(r.cells[W_DESC], lvv, lv), 408, desc, err) ||
        !desc_lay_out(r, lv, desc, laid, refused, err))
      return false;
    img.text(var, laid);
    img.put32(var + 408, lvv.sp_a);
    img.put32(var + 416, lvv.sp_b);
    img.put32(var + 420, lvv.gauge);
    for (int p = 0; p < kParaNum; ++p) img.put32(var + 424 + 4 * size_t(p), lvv.para[size_t(p)]);
  }
  return true;
}

// data/para/waza.tsv: one technique a row (see the file's head for columns).
bool build_waza(const std::string& dir, Image& img, size_t base, std::vector<std::string>* refused,
                std::string& err) {
  return each_row(dir, "waza.tsv", W_COLS, kWazaNum, err, [&](const TsvRow& r, int id) {
    int code, mask;
    std::string name;
    const size_t row = base + size_t(id) * kWazaRow;
    if (!parse_int(r.cells[W_CODE], 0, 255, code) || !parse_int(r.cells[W_MASK], 0, 15, mask)) {
      err = "effect code must be 0..255 and member mask 0..15";
      return false;
    }
    if (!sjis_field(r.cells[W_NAME], 80, name, err)) return false;
    img.text(row, name);
    img.b[row + 9367] = uint8_t(code);
    // One byte per member, lowest bit first: mask 5 becomes 1, 0, 1, 0.
    for (int k = 0; k < 4; ++k) img.b[row + 9368 + size_t(k)] = uint8_t((mask >> k) & 1);
    for (const WazaInt& f : kWazaInts) {
      int v;
      if (!parse_int(r.cells[f.col], f.lo, f.hi, v)) {
        err = "column " + std::to_string(f.col + 1) + " must be " + std::to_string(f.lo) + ".." + std::to_string(f.hi);
        return false;
      }
      img.put32(row + size_t(f.off), v);
    }
    return build_variants(r, img, row, refused, err);
  });
}

}  // namespace

// True does not mean that each description was laid out: with a refused list given, the caller
// must check that it is empty. On failure out is left empty.
bool build_para_dat(const std::string& data_dir, std::vector<uint8_t>& out, std::string& err,
                    std::vector<std::string>* refused) {
  out.clear();
  ChrNames names;
  if (!read_chr_names(data_dir + "/chr/chr_names.tsv", names, err)) return false;
  const size_t chr_off = kHead;
  // With these sizes the techniques start at 53280, the items at 2790872, and the file is 2803008
  // bytes long.
  const size_t waza_off = chr_off + size_t(kChrNum) * kChrRow;
  const size_t item_off = waza_off + size_t(kWazaNum) * kWazaRow;
  // Sized and zeroed before any write: gaps, NULs and absent rows all rely on these zeros.
  out.assign(item_off + size_t(kItemNum) * kItemRow, 0);
  Image img{out};
  img.text(0, "QMPD");
  img.put32(4, 1);
  // From here the head holds a row count and a table offset for each table, in file order.
  img.put32(8, kChrNum);
  img.put32(12, int32_t(chr_off));
  img.put32(16, kWazaNum);
  img.put32(20, int32_t(waza_off));
  img.put32(24, kItemNum);
  img.put32(28, int32_t(item_off));
  if (build_chr(data_dir, names, img, err) && build_waza(data_dir, img, waza_off, refused, err) &&
      build_item(data_dir, img, item_off, err))
    return true;
  out.clear();
  return false;
}

}  // namespace qmtool
