// Message data: the keyed message tables "DID_MES_00_DAT".."DID_MES_03_DAT",
// the message-key tables, the characters' speech lines, and full-width
// number and text fields.
#pragma once
#include <cstdint>

inline constexpr int kMesFiles = 8;
inline constexpr int kMesFilesUsed = 4;
inline constexpr int kMesKeyMax = 1024;
inline constexpr int kSerifuLineMax = 40;

struct mes_file_rec {
  int32_t used;
  uint8_t* data;
  const uint8_t* base;        // text offsets count from here
  const uint8_t* line_tbl;    // offset 16 of the data
  const uint8_t* index;       // the entry index
  uint32_t size;
  uint32_t entry_count;
};
extern mes_file_rec mes_file[kMesFiles];

struct mesx_rec {
  uint16_t file;
  uint16_t entry;
};
extern mesx_rec* mesx;

// Key names by key number, kMesKeyMax each.
extern const char* const* const mes_key_tbl;
extern const char* const* const mes_key_tbl2;

void mes_dat_init();
// Loads file f from its label; a missing or damaged file leaves it unused.
void mes_dat_load(int32_t f, const char* label);
// Takes an already loaded file (tracked block, owned afterwards); 0 when
// the data is refused. mes_dat_load goes through it.
int32_t mes_dat_set(int32_t f, uint8_t* data, uint32_t size);
int32_t mes_key_index(const char* name);
int32_t mes_key_find(const char* name);
// Line n of the entry that key m maps to; the empty text past its end,
// for a file that is not loaded and for numbers out of range.
const char* mes_line(int32_t m, int32_t n);
// The number of lines of the entry that key m maps to.
int32_t mes_line_count(int32_t m);
int32_t mes_tbl_get2(int32_t a, int32_t b);
int32_t mes_tbl_get(int32_t a, int32_t b, int32_t selector);
// Tests: another story-event table, ended by a negative key; null puts the
// program's own (empty) table back.
void mes_pair_tbl_set(const int32_t (*rows)[5]);
const char* serifu_line_get(int32_t partner, int32_t speaker, int32_t n);

void zen_num(int32_t value, uint16_t* out);
void zen_num_cat(char* dest, int32_t value, int32_t width);
void zen_str_cat(char* dest, const char* text, int32_t width);

// Frees the loaded files and the key map; tests.
void mes_dat_reset();
