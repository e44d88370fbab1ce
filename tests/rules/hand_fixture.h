// Seats and situations for the shape and scoring tests, written in the
// usual short notation: "123m" characters, "456s" bamboo, "789p" circles,
// "1234567z" east, south, west, north, white, green, red.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "rules/agari.h"
#include "rules/rk3_sys.h"
#include "rules/yaku.h"

namespace hand {

// Kinds run from 1 to 34: m is 1-9, s 10-18, p 19-27 and z 28-34, so 5p is 18 + 5 = 23 and 7z is
// 34. A letter other than m, s or p counts as honours.
inline int kind_of(char suit, char digit) {
  int n = digit - '0';
  switch (suit) {
    case 'm': return n;
    case 's': return 9 + n;
    case 'p': return 18 + n;
    default: return 27 + n;
  }
}

// Digits wait until their suit letter arrives, so "23m1z" gives 2, 3, 28 in written order. Spaces
// are skipped, digits with no letter after them are dropped, and null gives an empty list.
inline std::vector<int> kinds(const char* s) {
  std::vector<int> out, digits;
  for (; s && *s; ++s) {
    if (*s >= '0' && *s <= '9') {
      digits.push_back(*s);
    } else if (std::strchr("mspz", *s)) {
      for (int d : digits) out.push_back(kind_of(*s, char(d)));
      digits.clear();
    }
  }
  return out;
}

// A four-seat table with seat record 0 as the winner (position 0).
struct table : ::testing::Test {
  rk3_sys sys;
  // Tiles handed out so far, indexed by kind. Hand, melds and indicators share the count through
  // take, so four tiles of a kind get different copy numbers; a fifth would repeat copy 0.
  int copies[35];
  seki_rec* k = nullptr;

  void SetUp() override {
    std::memset(&sys, 0, sizeof sys);
    std::memset(copies, 0, sizeof copies);
    ASSERT_TRUE(rk3_sys_push(&sys));
    sys.mode = 2;
    sys.seats = sys.seats_cp = 4;
    for (int i = 0; i < 4; ++i) sys.seat_map[i] = uint8_t(i), sys.seki[i].seat = uint8_t(i);
    sys.caller = sys.winner = NONE_POS;
    sys.drawable = 70;
    sys.drawn = 20;
    sys.dora_pos = 126;
    k = &sys.seki[0];
    seat_wind(1);
    k->ten = 25000;
    k->first_turn = 0;
    k->sute_num = 5;
  }
  void TearDown() override { rk3_sys_pop(); }

  pai take(int kind) { return pai_make(kind, copies[kind]++ & 3); }
  void seat_wind(int w) {
    k->kaze = uint8_t(w);
    // The flag is 0 for wind 0, the dealer, and 1 for the other winds.
    k->oya_flag = w == 0 ? 0 : 1;
  }
  // The concealed tiles, sorted, then the winning (or drawn) tile last.
  void tehai(const char* concealed, const char* win = nullptr) {
    std::memset(k->tehai, 0, sizeof k->tehai);
    std::vector<int> t = kinds(concealed);
    std::sort(t.begin(), t.end());
    // Added after the sort so that it stays in the last filled slot.
    if (win) t.push_back(kinds(win).at(0));
    for (size_t i = 0; i < t.size() && i < 16; ++i) k->tehai[i] = take(t[i]);
  }
  void naki(int type, const char* tiles) {
    naki_opt& n = k->naki[k->naki_num++];
    std::memset(&n, 0, sizeof n);
    n.type = uint8_t(type);
    std::vector<int> t = kinds(tiles);
    n.count = uint8_t(t.size());
    for (size_t i = 0; i < t.size() && i < 4; ++i) n.hai[i] = take(t[i]);
  }
  void dora(const char* indicators, const char* ura = nullptr) {
    std::vector<int> d = kinds(indicators), u = kinds(ura);
    sys.dora_num = int(d.size());
    // Upper and under indicators alternate from cell 126, the dora_pos of SetUp: 126, 128 and so
    // on, with ura on 127, 129. The modulo carries a sixth indicator from cell 136 round to cell
    // 0.
    for (size_t n = 0; n < d.size(); ++n) sys.yama[(126 + 2 * n) % 136].hai = take(d[n]);
    for (size_t n = 0; n < u.size(); ++n) sys.yama[(127 + 2 * n) % 136].hai = take(u[n]);
  }
  void riichi(bool ippatsu = false, bool dbl = false) {
    k->riti = 1;
    k->writi_ok = dbl;
    // The distance between the two counts carries the ippatsu state: an ordinary riichi gives 2
    // and then 3 with ippatsu or 5 without, a double riichi 0 and then 1 or 3.
    k->riti_sute_num = int8_t(dbl ? 0 : 2);
    k->sute_num = uint8_t(k->riti_sute_num + (ippatsu ? 1 : 3));
    k->ippatsu = ippatsu;
  }
  void tsumo() { k->tumo = 1, k->ron = 0; }
  void first_turn() { k->first_turn = 1, k->sute_num = 0; }
  void last_tile() { sys.drawn = sys.drawable; }
};

// "id:value" of every entry in list order.
inline std::string yaku_text(const agari_kekka& e) {
  std::ostringstream o;
  for (int i = 0; i < e.yaku_num; ++i) o << (i ? " " : "") << e.yaku[i].id << ':' << e.yaku[i].value;
  return o.str();
}

inline bool has_yaku(const agari_kekka& e, int id) {
  for (int i = 0; i < e.yaku_num; ++i)
    if (e.yaku[i].id == id) return true;
  return false;
}

}  // namespace hand
