/*
 * Turns one line of JSON into a scored hand. The reader fills a plain situation from the text, the
 * set-up code copies that into the round state behind rk3() with the winner in seat 0, and
 * answer() runs the win test and the scoring on that seat and prints the result. Complaints from
 * reading and set-up travel as one exception type, which handscore_situation turns into null and a
 * message. The returned seat record points into the shared round state, so it holds its situation
 * only until the next line is set up.
 */
#include "handscore.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "rules/agari.h"
#include "rules/rk3_sys.h"
#include "rules/seisan.h"
#include "rules/ten.h"

namespace {

// A type of its own lets the handler catch complaints about the line alone; other exceptions, such
// as a failed allocation, pass through.
struct bad_input : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Hands out a distinct copy number per kind, refusing a fifth tile.
struct copy_pool {
  // Indexed by kind, which starts at 1, hence the extra entry. The count is also the next copy
  // number, so the third tile of a kind gets copy 2.
  int used[PAI_KINDS + 1] = {};
  pai take(int kind) {
    if (used[kind] >= 4) throw bad_input("more than four tiles of kind " + std::to_string(kind));
    return pai_make(kind, used[kind]++);
  }
  // Indicators are shown tiles too, but a crowded kind must not refuse the line.
  pai take_any(int kind) { return used[kind] < 4 ? take(kind) : pai_make(kind, 3); }
};

struct meld_in {
  int type = 0;
  std::vector<int> kinds;
};

// One line as read; every value already has the type its key asks for.
struct situation {
  // These tell a key that was absent from one that was given, which an empty list could not.
  bool has_concealed = false, has_win = false;
  std::vector<int> concealed, dora, ura;
  int win = 0;
  std::vector<meld_in> melds;
  // The reader limits riichi to 0..2, the winds to 0..3 and honba and sticks to 0..255, so the
  // later casts to uint8_t lose nothing.
  int riichi = 0, round_wind = 0, seat_wind = 0, honba = 0, sticks = 0;
  bool tsumo = false, ippatsu = false, first = false, rinshan = false, chankan = false;
  bool haitei = false, houtei = false;
};

// A strict reader of JSON text (RFC 8259) that keeps only what a situation
// needs: keys it does not know are read and dropped.
class json_reader {
 public:
  // Keeps pointers into the caller's text, which must outlive the reader. The text needs no
  // terminator, since reads are checked against end_.
  json_reader(const char* p, size_t n) : p_(p), end_(p + n) {}

  // Keys may come in any order and absent ones keep their defaults, so the two required keys can
  // be checked only after the whole object is read.
  situation read_line() {
    situation st;
    ws();
    if (!at('{')) throw bad_input("a line must hold one JSON object");
    object([&](const std::string& key) { situation_key(st, key); });
    ws();
    if (p_ != end_) throw bad_input("text after the object");
    if (!st.has_concealed || !st.has_win) throw bad_input("concealed and win are required");
    return st;
  }

 private:
  const char* p_;
  const char* end_;
  int depth_ = 0;

  [[noreturn]] static void fail() { throw bad_input("not a JSON object"); }
  void ws() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  // Peeks at the next token without consuming it. It skips white space first, so it must not be
  // used inside a string.
  bool at(char c) {
    ws();
    return p_ != end_ && *p_ == c;
  }
  void expect(char c) {
    if (!at(c)) fail();
    ++p_;
  }
  // Does not look at what follows the word: "truex" matches here and fails when the caller wants
  // ',' or a closing bracket.
  bool word(const char* w) {
    size_t n = std::strlen(w);
    if (size_t(end_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
    p_ += n;
    return true;
  }

  // The callback must consume exactly one value, because the loop then expects ',' or '}'. After a
  // comma a new key is required, so a trailing comma fails.
  template <class F>
  void object(F&& member) {
    expect('{');
    if (at('}')) {
      ++p_;
      return;
    }
    for (;;) {
      if (!at('"')) fail();
      std::string key = string();
      expect(':');
      member(key);
      if (at(',')) {
        ++p_;
        continue;
      }
      expect('}');
      return;
    }
  }

  // The element callback must consume one value. In "[1,]" it meets the ']' and throws, so a
  // trailing comma is refused here too.
  template <class F>
  void array(F&& element) {
    expect('[');
    if (at(']')) {
      ++p_;
      return;
    }
    for (;;) {
      element();
      if (at(',')) {
        ++p_;
        continue;
      }
      expect(']');
      return;
    }
  }

  // Example: 0x20AC takes the three-byte branch and becomes E2 82 AC.
  static void utf8_put(std::string& out, uint32_t c) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  uint32_t hex4() {
    if (end_ - p_ < 4) fail();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) fail();
      v = v * 16 + uint32_t(d);
    }
    return v;
  }
  // A well-formed UTF-8 sequence starting at p_ (its first byte >= 0x80).
  void utf8_copy(std::string& out) {
    auto b = [&](const char* q) { return uint8_t(*q); };
    uint8_t c = b(p_);
    // n is the number of continuation bytes. C0, C1 and anything above F4 cannot start a valid
    // sequence.
    int n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
    if (n < 0 || end_ - p_ <= n) fail();
    // Keeps the payload bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for n of 1, 2 or 3.
    uint32_t v = c & (0x3F >> n);
    for (int i = 1; i <= n; ++i) {
      if ((b(p_ + i) & 0xC0) != 0x80) fail();
      v = v << 6 | (b(p_ + i) & 0x3F);
    }
    // Smallest value allowed for each length, which refuses overlong forms: E0 80 80 decodes to 0,
    // below 0x800. Surrogates and values above 0x10FFFF fail as well.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (v < kMin[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) fail();
    out.append(p_, size_t(n + 1));
    p_ += n + 1;
  }
  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (p_ == end_) fail();
      char c = *p_;
      if (c == '"') {
        ++p_;
        return out;
      }
      if (uint8_t(c) < 0x20) fail();
      if (c != '\\' && uint8_t(c) < 0x80) {
        // c has already passed the same tests, so the run holds at least one byte and the outer
        // loop advances.
        const char* run = p_;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\' && uint8_t(*p_) >= 0x20 && uint8_t(*p_) < 0x80) ++p_;
        out.append(run, p_);
        continue;
      }
      if (uint8_t(c) >= 0x80) {
        utf8_copy(out);
        continue;
      }
      ++p_;  // a backslash
      if (p_ == end_) fail();
      c = *p_++;
      switch (c) {
        case '"': case '\\': case '/': out += c; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t u = hex4();
          // A low surrogate is valid only as the second half of a pair.
          if (u >= 0xDC00 && u <= 0xDFFF) fail();
          if (u >= 0xD800 && u <= 0xDBFF) {
            if (!word("\\u")) fail();
            uint32_t lo = hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) fail();
            // Example: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          }
          utf8_put(out, u);
          break;
        }
        default: fail();
      }
    }
  }

  // A number; true with v set when it is an integer that fits 64 bits.
  bool number(int64_t& v) {
    ws();
    const char* start = p_;
    if (p_ != end_ && *p_ == '-') ++p_;
    auto digits = [&] {
      const char* d = p_;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      return p_ - d;
    };
    if (p_ == end_) fail();
    // A leading zero stands alone: in "012" the number ends after the 0, and the caller then fails
    // on the 1.
    if (*p_ == '0') {
      ++p_;
    } else if (digits() == 0) {
      fail();
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (digits() == 0) fail();
      integer = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (digits() == 0) fail();
      integer = false;
    }
    // "1.0" and "1e2" are valid JSON but do not count as integers here, even though their values
    // are whole.
    if (!integer) return false;
    // The text is already checked, so from_chars can fail only on overflow, which is reported as
    // false.
    auto r = std::from_chars(start, p_, v);
    return r.ec == std::errc() && r.ptr == p_;
  }

  // Any value, read and dropped.
  void skip() {
    // Bounds the recursion through object() and array(): 512 levels pass and the next one throws.
    // A throw leaves depth_ raised, which does no harm because the reader is dropped with it.
    if (++depth_ > 512) throw bad_input("values nested too deeply");
    ws();
    if (p_ == end_) fail();
    switch (*p_) {
      case '{': object([&](const std::string&) { skip(); }); break;
      case '[': array([&] { skip(); }); break;
      case '"': string(); break;
      case 't': if (!word("true")) fail(); break;
      case 'f': if (!word("false")) fail(); break;
      case 'n': if (!word("null")) fail(); break;
      // Anything that starts no other value must be a number, or number() fails. Its result is
      // ignored, so fractions and huge values are skipped too.
      default: {
        int64_t v;
        number(v);
      }
    }
    --depth_;
  }

  // The typed readers name the key in their complaints. A value of the
  // wrong type is read whole first, so the complaint is about the type and
  // not about the text.
  bool flag(const char* key) {
    ws();
    if (word("true")) return true;
    if (word("false")) return false;
    skip();
    throw bad_input(std::string(key) + " must be true or false");
  }
  int integer(const char* key, const char* type_msg) {
    ws();
    int64_t v = 0;
    if (p_ == end_ || !(*p_ == '-' || (*p_ >= '0' && *p_ <= '9'))) {
      skip();
      throw bad_input(std::string(key) + type_msg);
    }
    // A value beyond 32 bits gets the type message, not the range one: honba 300 is "out of
    // range", while 3000000000 "must be an integer".
    if (!number(v) || v < INT32_MIN || v > INT32_MAX) throw bad_input(std::string(key) + type_msg);
    return int(v);
  }
  int int_in(const char* key, int lo, int hi) {
    int v = integer(key, " must be an integer");
    if (v < lo || v > hi) throw bad_input(std::string(key) + " out of range");
    return v;
  }
  int kind(const char* key) {
    int k = integer(key, ": tile kinds are integers 1..34");
    if (k < 1 || k > PAI_KINDS) throw bad_input(std::string(key) + ": tile kind out of range 1..34");
    return k;
  }
  std::vector<int> kinds(const char* key) {
    std::vector<int> out;
    if (!at('[')) {
      skip();
      throw bad_input(std::string(key) + " must be a list of tile kinds");
    }
    array([&] {
      // Stops an endless list early; the exact tile counts are checked later, when the number of
      // melds is known.
      if (out.size() >= 64) throw bad_input(std::string(key) + ": too many tiles");
      out.push_back(kind(key));
    });
    return out;
  }

  // The type and the kinds may come in either order, so size and shape are checked only after the
  // object is closed.
  meld_in meld() {
    if (!at('{')) {
      skip();
      throw bad_input("a meld needs a type");
    }
    std::string type;
    bool typed = false, has_kinds = false;
    meld_in out;
    object([&](const std::string& key) {
      if (key == "type") {
        if (!at('"')) {
          skip();
          throw bad_input("a meld needs a type");
        }
        type = string();
        typed = true;
      } else if (key == "kinds") {
        out.kinds = kinds("kinds");
        has_kinds = true;
      } else {
        skip();
      }
    });
    if (!typed) throw bad_input("a meld needs a type");
    static const struct { const char* name; int type, size; } kTypes[] = {
        {"ankan", NAKI_ANKAN, 4}, {"chi", NAKI_CHI, 3}, {"pon", NAKI_PON, 3},
        {"minkan", NAKI_MINKAN, 4}, {"kakan", NAKI_KAKAN, 4}};
    for (const auto& d : kTypes) {
      if (type != d.name) continue;
      out.type = d.type;
      if (!has_kinds) out.kinds.clear();
      if (int(out.kinds.size()) != d.size) throw bad_input(type + " needs " + std::to_string(d.size) + " kinds");
      // Lets the kinds be listed in any order: 5, 3, 4 is a valid chi. It also puts the lowest
      // tile first, which melds_set relies on for the key.
      std::sort(out.kinds.begin(), out.kinds.end());
      bool same = std::all_of(out.kinds.begin(), out.kinds.end(), [&](int k) { return k == out.kinds[0]; });
      // The size check above guarantees at least three kinds. The lowest must be a number tile of
      // 7 or less, so that a run cannot continue from one suit into the next.
      bool run = out.kinds[0] < PAI_TON && pai_num(out.kinds[0]) <= 7 && out.kinds[1] == out.kinds[0] + 1 &&
                 out.kinds[2] == out.kinds[0] + 2;
      if (d.type == NAKI_CHI ? !run : !same) throw bad_input(type + " kinds do not form the set");
      return out;
    }
    throw bad_input("unknown meld type " + type);
  }

  // A repeated key replaces the earlier value.
  void situation_key(situation& st, const std::string& key) {
    if (key == "concealed") {
      st.concealed = kinds("concealed");
      st.has_concealed = true;
    } else if (key == "win") {
      st.win = kind("win");
      st.has_win = true;
    } else if (key == "melds") {
      if (!at('[')) {
        skip();
        throw bad_input("melds must be a list of at most four");
      }
      // Without this a second "melds" key would add to the first list instead of replacing it.
      st.melds.clear();
      array([&] {
        if (st.melds.size() >= 4) throw bad_input("melds must be a list of at most four");
        st.melds.push_back(meld());
      });
    } else if (key == "dora_indicators") {
      st.dora = kinds("dora_indicators");
    } else if (key == "ura_indicators") {
      st.ura = kinds("ura_indicators");
    } else if (key == "riichi") {
      st.riichi = int_in("riichi", 0, 2);
    } else if (key == "round_wind") {
      st.round_wind = int_in("round_wind", 0, 3);
    } else if (key == "seat_wind") {
      st.seat_wind = int_in("seat_wind", 0, 3);
    } else if (key == "honba") {
      st.honba = int_in("honba", 0, 255);
    } else if (key == "sticks") {
      st.sticks = int_in("sticks", 0, 255);
    } else if (key == "tsumo") {
      st.tsumo = flag("tsumo");
    } else if (key == "ippatsu") {
      st.ippatsu = flag("ippatsu");
    } else if (key == "tenhou" || key == "chiihou" || key == "renhou") {
      // The first letter picks the slot. Separate slots keep a later "chiihou": false from undoing
      // an earlier "tenhou": true.
      first_flags_[key[0] == 't' ? 0 : key[0] == 'c' ? 1 : 2] = flag(key.c_str());
      st.first = first_flags_[0] || first_flags_[1] || first_flags_[2];
    } else if (key == "rinshan") {
      st.rinshan = flag("rinshan");
    } else if (key == "chankan") {
      st.chankan = flag("chankan");
    } else if (key == "haitei") {
      st.haitei = flag("haitei");
    } else if (key == "houtei") {
      st.houtei = flag("houtei");
    } else {
      skip();
    }
  }
  bool first_flags_[3] = {};
};

// Copy numbers come from the pool shared with the rest of the hand, so a kind used up in melds is
// refused among the concealed tiles. The reader has already limited the list to four.
void melds_set(seki_rec* k, const std::vector<meld_in>& melds, copy_pool& pool) {
  k->naki_num = int32_t(melds.size());
  for (size_t i = 0; i < melds.size(); ++i) {
    naki_opt& n = k->naki[i];
    n.type = uint8_t(melds[i].type);
    n.count = uint8_t(melds[i].kinds.size());
    // The winner sits in seat 0, so 1 names another seat as the source of a called tile; a kakan
    // names the winner's own seat.
    n.from = n.type == NAKI_ANKAN ? 0 : n.type == NAKI_KAKAN ? k->seat : 1;
    for (size_t j = 0; j < melds[i].kinds.size(); ++j) n.hai[j] = pool.take(melds[i].kinds[j]);
    n.key = n.type == NAKI_ANKAN ? 0 : n.hai[0];
  }
}

// Riichi, the first turn and the discard counts the yaku tests read.
void turn_state_set(seki_rec* k, const situation& st) {
  k->first_turn = st.first ? 1 : 0;
  // Later replaced when riichi is set, even on a first turn.
  k->sute_num = st.first ? 0 : 5;
  k->writi_ok = st.riichi == 2 ? 1 : 0;
  if (st.riichi) {
    k->riti = 1;
    k->riti_sute_num = int8_t(st.riichi == 2 ? 0 : 2);
    // The gap between riichi and the current discard count is 1 for ippatsu and 3 otherwise. Plain
    // riichi at 2 gives 3 or 5; riichi 2 starts at 0 and gives 1 or 3.
    k->sute_num = uint8_t(k->riti_sute_num + (st.ippatsu ? 1 : 3));
  }
  k->ippatsu = st.ippatsu ? 1 : 0;
  k->tumo = st.tsumo ? 1 : 0;
  // Exactly one of tumo and ron is set.
  k->ron = k->tumo ? 0 : 1;
  k->rinsyan = st.rinshan ? 1 : 0;
  k->chankan = st.chankan ? 1 : 0;
}

void indicators_set(rk3_sys* s, const situation& st, copy_pool& pool) {
  if (st.dora.size() > 5 || st.ura.size() > st.dora.size())
    throw bad_input("at most five dora indicators, and no more ura indicators than dora indicators");
  s->dora_pos = 126;
  s->dora_num = int32_t(st.dora.size());
  for (size_t n = 0; n < st.dora.size(); ++n) {
    // Each dora indicator takes every second cell from 126 and its ura the cell after it: the
    // third pair goes to 130 and 131, wrapped at YAMA_CELLS.
    s->yama[(126 + 2 * n) % YAMA_CELLS] = {pool.take_any(st.dora[n]), 2, NONE_OWNER, 0};
    if (n < st.ura.size()) s->yama[(127 + 2 * n) % YAMA_CELLS] = {pool.take_any(st.ura[n]), 1, NONE_OWNER, 0};
  }
}

// A four-seat round state with seat record 0 the winner, as a new round
// leaves it. Built once and copied for every line: setting up a round draws
// a random pool that scoring never reads.
rk3_sys* round_state_fresh() {
  static rk3_sys blank;
  static bool ready = false;
  // The flag and the saved copy have no lock, so calls must not overlap in several threads.
  if (!ready) {
    rk3_sys_init(2);
    seki_set(0, 1);
    // Saved before any situation is written, so every line starts from the same state and nothing
    // carries over from the line before.
    blank = *rk3();
    ready = true;
  }
  *rk3() = blank;
  return rk3();
}

seki_rec* situation_set(situation& st) {
  // The winning tile is not counted, and each meld stands for three tiles even when it is a kan:
  // two melds leave 7. With at most four melds the result is never below 1.
  if (int(st.concealed.size()) != 13 - 3 * int(st.melds.size()))
    throw bad_input("concealed must hold 13 - 3 x melds tiles");
  rk3_sys* s = round_state_fresh();
  s->bakaze = uint8_t(st.round_wind);
  s->honba = uint8_t(st.honba);
  s->riti_sticks = uint8_t(st.sticks);
  seki_rec* k = &s->seki[0];
  k->ten = k->ten_start = 25000;
  k->kaze = uint8_t(st.seat_wind);
  // 0 marks the dealer, and answer() tests for that value.
  k->oya_flag = st.seat_wind == 0 ? 0 : 1;
  copy_pool pool;
  melds_set(k, st.melds, pool);
  std::sort(st.concealed.begin(), st.concealed.end());
  for (size_t i = 0; i < st.concealed.size(); ++i) k->tehai[i] = pool.take(st.concealed[i]);
  // The winning tile goes right behind the sorted concealed ones, at index 13 for a hand without
  // melds.
  k->tehai[st.concealed.size()] = pool.take(st.win);
  turn_state_set(k, st);
  s->drawable = 70;
  // Only the flag that fits the way of winning counts: haitei for a tsumo, houtei for a ron. It
  // makes drawn equal to drawable; otherwise 20 leaves tiles to draw.
  s->drawn = (k->tumo ? st.haitei : st.houtei) ? 70 : 20;
  // Must come after the hand. take_any() uses up copies without refusing, so indicators placed
  // first could make take() reject valid hand tiles.
  indicators_set(s, st, pool);
  return k;
}

// Answers are written directly, keys in name order.
void put(std::string& out, int64_t v) {
  // An int64_t needs at most 20 characters with its sign, so to_chars cannot run out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

std::string answer(seki_rec* k) {
  // The scoring runs only when the win test passes. If either says no, the result record is not
  // printed: the numbers are 0 and the yaku list is empty.
  const bool agari = agari_chk(k) && agari_ten_best(k);
  const agari_kekka& e = k->kekka;
  int32_t oya = 0, ko = 0;
  // The split applies to a self-drawn win only; a ron reports [0,0] and its full value under
  // points.
  if (agari && k->tumo) tumo_shares(e.ten, k->oya_flag == 0, &oya, &ko);
  std::string out;
  out.reserve(160);
  out += agari ? "{\"agari\":true,\"fu\":" : "{\"agari\":false,\"fu\":";
  put(out, agari ? e.fu : 0);
  out += ",\"han\":";
  put(out, agari ? e.han : 0);
  out += ",\"points\":";
  put(out, agari ? e.ten : 0);
  out += ",\"rank\":";
  put(out, agari ? e.ten_rank : 0);
  out += ",\"tsumo_split\":[";
  put(out, oya);
  out += ',';
  put(out, ko);
  out += "],\"yaku\":[";
  for (int i = 0; agari && i < e.yaku_num; ++i) {
    out += i ? ",[" : "[";
    put(out, e.yaku[i].id);
    out += ',';
    put(out, e.yaku[i].value);
    out += ']';
  }
  out += "],\"yakuman\":";
  put(out, agari ? e.yakuman_num : 0);
  out += '}';
  return out;
}

// The message may quote text from the line, such as an unknown meld type. Quotes and backslashes
// are escaped and control characters become spaces, while other bytes pass unchanged because the
// reader has already checked them as UTF-8.
std::string error_answer(const char* what) {
  std::string out = "{\"error\":\"";
  for (const char* c = what; *c; ++c) {
    if (*c == '"' || *c == '\\') {
      out += '\\';
      out += *c;
    } else if (uint8_t(*c) < 0x20) {
      out += ' ';
    } else {
      out += *c;
    }
  }
  return out + "\"}";
}

}  // namespace

std::string handscore_line(const std::string& line) {
  std::string error;
  seki_rec* k = handscore_situation(line, &error);
  return k ? answer(k) : error_answer(error.c_str());
}

// Set-up complaints, such as a fifth tile or a wrong tile count, are caught here as well. The
// round state may then be half filled, which the next call clears by starting from the saved copy.
seki_rec* handscore_situation(const std::string& line, std::string* error) {
  try {
    situation st = json_reader(line.data(), line.size()).read_line();
    return situation_set(st);
  } catch (const bad_input& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}
