// One reading of a winning hand with its score.
#pragma once
#include <cstddef>
#include <cstdint>

struct yaku_ent {
  int32_t id;     // yaku_id
  int32_t value;  // han 1-6, 1000 mangan, 1001 yakuman, 1002 double yakuman
};

struct agari_kekka {
  int32_t ten;
  int32_t yakuman_num;
  int32_t fu;
  int32_t ten_rank;
  int32_t mentu_num;
  int32_t han;
  int32_t fan;
  uint8_t mentu_type[14];  // 1 ankan, 2 chi, 3 pon, 4 minkan, 5 kakan, 7 concealed triplet, 8 concealed run, 9 pair
  uint8_t mentu_pai[14][4];
  int32_t dora;
  int32_t ura;
  uint8_t yaku_num;
  yaku_ent yaku[32];
  uint8_t machi_kantyan;
  uint8_t machi_pentyan;
  uint8_t machi_tanki;
  uint8_t machi_syanpon;
  uint8_t machi_ryanmen;
};
static_assert(offsetof(agari_kekka, mentu_type) == 28);
static_assert(offsetof(agari_kekka, dora) == 100);
static_assert(offsetof(agari_kekka, yaku) == 112);
static_assert(offsetof(agari_kekka, machi_kantyan) == 368);
static_assert(sizeof(agari_kekka) == 376);
