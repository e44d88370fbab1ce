// The yaku and result states (yaku_id) and the tests that find the yaku of
// one reading of a winning hand. Each test appends {id, value} entries.
#pragma once
#include <cstdint>

#include "rules/agari_kekka.h"
#include "rules/rk3_sys.h"

enum yaku_id : int {
  YAKU_NASI = 0, YAKU_NOTEN = 1, YAKU_TENPAI = 2, YAKU_FURITEN = 3, YAKU_TYONBO = 4,
  YAKU_RITI = 5, YAKU_WRITI = 6, YAKU_IPPATU = 7, YAKU_TUMO = 8, YAKU_HAITEI = 9,
  YAKU_HOUTEI = 10, YAKU_RINSYAN = 11, YAKU_YAKUHAI = 12, YAKU_PINFU = 13, YAKU_TANYAO = 14,
  YAKU_IIPEIKOU = 15, YAKU_TOITOI = 16, YAKU_SANSYOKU = 17, YAKU_ITTU = 18, YAKU_TITOI = 19,
  YAKU_TYANTA = 20, YAKU_HONITU = 21, YAKU_SANANKOU = 22, YAKU_SANRENKOU = 23,
  YAKU_SYOUSANGEN = 24, YAKU_JUNTYAN = 25, YAKU_RYANPEIKOU = 26, YAKU_HONROUTOU = 27,
  YAKU_SANSYOKU_DOUKOU = 28, YAKU_SANKANTU = 29, YAKU_TINITU = 30, YAKU_TYANKAN = 31,
  YAKU_NAGASI = 32, YAKU_RENHOU = 33, YAKU_ISSYOKU_SANJUN = 34, YAKU_SIISAN_PUTAA = 35,
  YAKU_DORA = 36, YAKU_KOKUSI = 37, YAKU_KOKUSI13 = 38, YAKU_PAREN = 39, YAKU_SUUANKOU = 40,
  YAKU_SUUANKOU_TANKI = 41, YAKU_SUURENKOU = 42, YAKU_DAISANGEN = 43, YAKU_DAISYARIN = 44,
  YAKU_SYOUSUUSII = 45, YAKU_DAISUUSII = 46, YAKU_SUUKANTU = 47, YAKU_TUUIISOU = 48,
  YAKU_TINROUTOU = 49, YAKU_RYUUIISOU = 50, YAKU_TYUUREN = 51, YAKU_JUNSEI_TYUUREN = 52,
  YAKU_TENHOU = 53, YAKU_TIIHOU = 54,
  YAKU_ID_NUM = 55
};

// Set types of a reading (agari_kekka::mentu_type); 1-5 are the meld types.
enum mentu_type_id : uint8_t {
  MENTU_ANKAN = 1, MENTU_CHI = 2, MENTU_PON = 3, MENTU_MINKAN = 4, MENTU_KAKAN = 5,
  MENTU_ANKO = 7, MENTU_SYUNTU = 8, MENTU_TOITU = 9,
};

// Values written into a yaku list besides plain han.
inline constexpr int YAKU_V_MANGAN = 1000;
inline constexpr int YAKU_V_YAKUMAN = 1001;
inline constexpr int YAKU_V_DOUBLE = 1002;

extern const char yaku_name_tbl[YAKU_ID_NUM][20];  // Shift-JIS
extern const uint8_t yaku_flag_tbl[YAKU_ID_NUM];   // 1 yakuman, 2 double yakuman

// Appends one entry to the reading's list (ignored when the list is full).
void yaku_add(agari_kekka* e, int id, int value);
// The winning tile: the seat's last non-empty hand slot (0 when empty).
pai agari_pai(const seki_rec* k);
// A reading is open when it holds a chi, pon, open or added kan.
bool kekka_is_open(const agari_kekka* e);

// Tiles of a reading's sets by kind (HAI_CNT_SIZE counts): three per set,
// a kan counting three, two per pair.
void kekka_tile_cnt(const agari_kekka* e, uint8_t* cnt);

void tenho_chk(agari_kekka* e, const seki_rec* k);
void jokyo_yaku_chk(agari_kekka* e, const seki_rec* k);
void tanyao_chk(agari_kekka* e);
void iro_yaku_chk(agari_kekka* e);
void daisyarin_chk(agari_kekka* e);
void kotu_yaku_chk(agari_kekka* e, const seki_rec* k);
void syuntu_yaku_chk(agari_kekka* e);
void ryuiso_tyuren_chk(agari_kekka* e, const seki_rec* k);
// The same two tests with the reading's kekka_tile_cnt counts already made.
void iro_yaku_chk(agari_kekka* e, const uint8_t* cnt);
void ryuiso_tyuren_chk(agari_kekka* e, const seki_rec* k, const uint8_t* cnt);
void pinfu_chk(agari_kekka* e, const seki_rec* k);
