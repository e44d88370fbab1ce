// Tile counts by kind and the shape tests: ready and complete hands in the
// three winning shapes, and the suit-by-suit set enumeration under them.
// Every test works on shared arrays and is not reentrant.
#pragma once
#include <cstdint>

#include "rules/pai.h"
#include "rules/rk3_sys.h"

inline constexpr int HAI_CNT_SIZE = 35;
inline constexpr int MENTU_KUMI_MAX = 16;

// Count of each kind; entry 0 stays 0. hai_cnt/hai_cnt_naki fill it, and
// every shape test overwrites it as its own work array.
extern uint8_t hai_cnt_tbl[HAI_CNT_SIZE];

enum : uint8_t { KUMI_SYUNTU = 2, KUMI_KOTU = 4 };

// One set combination for the rest of a hand.
struct mentu_kumi {
  uint8_t num;
  uint8_t type[5];     // KUMI_SYUNTU or KUMI_KOTU
  uint8_t hai[5][4];   // kinds: k, k+1, k+2, 0 or k, k, k, 0
};
static_assert(sizeof(mentu_kumi) == 26);

// The buffer nokori_mentu_kumi fills for the decomposition builder.
extern mentu_kumi mentu_kumi_buf[MENTU_KUMI_MAX];

void hai_cnt(const seki_rec* k);
void hai_cnt_naki(const seki_rec* k);

int tenpai_chk(seki_rec* k);
int kokusi_tenpai_chk(const seki_rec* k);
int titoi_tenpai_chk(const seki_rec* k);
int mentu_tenpai_chk(seki_rec* k);
int mentu_machi_chk(pai* tehai, const seki_rec* k);
int mentu_sute_chk(pai* tehai, const seki_rec* k);

int kokusi_agari_chk(const seki_rec* k);
int titoi_agari_chk(const seki_rec* k);
int mentu_agari_chk(const seki_rec* k);

int nokori_mentu_chk(const pai* rest, const seki_rec* k);
int nokori_mentu_kumi(const pai* rest, const seki_rec* k, mentu_kumi* buf);
int mentu_kumi_all(const uint8_t* cnt, mentu_kumi* buf, const uint8_t* kouho);
int mentu_kumi_make(const uint8_t* cnt, mentu_kumi* kumi, const uint8_t* kotu);

// Helpers shared with the decomposition builder.
// Counts the 16 hand slots into cnt (35 entries, cleared first).
void tehai_cnt16(const pai* tehai, uint8_t* cnt);
// Adds the melds as sets: four for a kan, one each for a chi, three for a pon.
void naki_cnt_add(const seki_rec* k, uint8_t* cnt);
inline bool pai_is_yaochu(int kind) { return kind >= 1 && kind <= PAI_KINDS && pai_class_tbl[kind] != 0; }
