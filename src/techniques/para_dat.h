// The parameter data "DID_SV_PARA_DAT": the rows of every character,
// technique and item, loaded once and kept read-only for the program's life.
// Every number is a little-endian i32; texts are NUL-terminated Shift-JIS.
#pragma once
#include <cstdint>

// Header: 0 magic, 4 version (neither read), then row count and table offset
// of the character, technique and item tables.
inline constexpr int PARA_HEAD_SIZE = 32;
inline constexpr int PARA_CHR_ROW = 416;
inline constexpr int PARA_WAZA_ROW = 9572;
inline constexpr int PARA_ITEM_ROW = 296;

// Rows the program's own tables address: character ids 0..127, technique
// ids 0..285, item ids 0..40.
inline constexpr int CHR_ID_MAX = 128;
inline constexpr int WAZA_ID_MAX = 286;
inline constexpr int ITEM_ID_MAX = 41;

// Character row.
inline constexpr int PCHR_NAME = 0;         // not read by the game: the source name
inline constexpr int PCHR_TEN = 324;        // + 4d: team points as an opponent
inline constexpr int PCHR_BONUS = 340;      // + 4d: bonus points for beating it
inline constexpr int PCHR_LEVEL = 356;      // + 4d: opponent level
inline constexpr int PCHR_STRENGTH = 372;   // + 4d: call strength
inline constexpr int PCHR_BASE = 388;       // + 4p: base value of parameter p

// Technique row.
inline constexpr int PWAZA_NAME = 0;
inline constexpr int PWAZA_NAME_MAX = 80;   // with its NUL
inline constexpr int PWAZA_VAR = 512;       // + 552v: variant block v
inline constexpr int PWAZA_VAR_SIZE = 552;
inline constexpr int PWAZA_VAR_NUM = 16;
inline constexpr int PWAZA_CLV = 9352;
inline constexpr int PWAZA_CODE = 9367;     // one byte
inline constexpr int PWAZA_MASK = 9368;     // four bytes, bits 0..3
inline constexpr int PWAZA_COST = 9504;
inline constexpr int PWAZA_SE = 9508;
inline constexpr int PWAZA_SERIFU = 9512;
inline constexpr int PWAZA_CPU_PRI = 9516;
inline constexpr int PWAZA_CPU_RATE = 9520;
inline constexpr int PWAZA_CPU_RATE_RITI = 9524;
inline constexpr int PWAZA_CPU_RATE_BONUS = 9528;
inline constexpr int PWAZA_CUTIN = 9532;

// Variant block.
inline constexpr int PVAR_DESC = 0;
inline constexpr int PVAR_DESC_MAX = 408;
inline constexpr int PVAR_SP_A = 408;
inline constexpr int PVAR_SP_B = 416;
inline constexpr int PVAR_GAUGE = 420;
inline constexpr int PVAR_PARA = 424;       // 32 x i32
inline constexpr int WAZA_PARA_NUM = 32;

// Item row.
inline constexpr int PITEM_NAME = 0;
inline constexpr int PITEM_DESC = 104;
inline constexpr int PITEM_NAME_MAX = 104;
inline constexpr int PITEM_DESC_MAX = PARA_ITEM_ROW - PITEM_DESC;

struct para_dat_rec {
  uint8_t* buf;        // the whole file, tracked under its label
  uint32_t size;
  int32_t chr_num;
  int32_t waza_num;
  int32_t item_num;
  const uint8_t* chr;
  const uint8_t* waza;
  const uint8_t* item;
};
extern para_dat_rec para_dat;

// Loads the file through the label file system; 1 when loaded.
int para_dat_load();
// Checks a byte image of the file and, when it is sound, keeps a tracked copy
// of it in place of the current data. 0 (the current data untouched, the
// reason in para_dat_error) when it is short, its counts or offsets do not
// fit, or a text field has no terminator.
int para_dat_load_image(const void* data, uint32_t size);
const char* para_dat_error();
// Releases the data (program end, and tests).
void para_dat_free();

inline int32_t para_le32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Rows by id; null when the id is outside the loaded table.
const uint8_t* para_chr_row(int id);
const uint8_t* para_waza_row(int id);
const uint8_t* para_item_row(int id);
// A technique's variant block; null when the id or the variant is out of range.
const uint8_t* para_waza_var(int id, int variant);

// Fields of a character row (0 for a missing row or an index out of range).
int32_t para_chr_base(int id, int p);
int32_t para_chr_ten(int id, int d);
int32_t para_chr_bonus(int id, int d);
int32_t para_chr_level(int id, int d);
int32_t para_chr_strength(int id, int d);

// Fields of a technique row (0 or "" for a missing row).
const char* para_waza_name(int id);
const char* para_waza_desc(int id, int variant);
int32_t para_waza_i32(int id, int off);
int para_waza_code(int id);
int para_waza_cost_class(int id);
const char* para_item_name(int id);
const char* para_item_desc(int id);
