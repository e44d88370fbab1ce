/*
 * Holds the constant tables that the rules index by tile kind, and turns tile bytes into short
 * names. Kinds run 1-9 characters, 10-18 bamboo, 19-27 circles and 28-34 honours, with entry 0 for
 * no tile.
 */
#include "rules/pai.h"

#include <cstdio>

const char* const pai_name_tbl[35] = {
    "--", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "S1", "S2",
    "S3", "S4", "S5", "S6", "S7", "S8", "S9", "P1", "P2", "P3", "P4", "P5",
    "P6", "P7", "P8", "P9", "東", "南", "西", "北", "白", "発", "中"};

const char* const pai_lname_tbl[35] = {
    "NOT  ", "MAN_1", "MAN_2", "MAN_3", "MAN_4", "MAN_5", "MAN_6", "MAN_7", "MAN_8",
    "MAN_9", "SOU_1", "SOU_2", "SOU_3", "SOU_4", "SOU_5", "SOU_6", "SOU_7", "SOU_8",
    "SOU_9", "PIN_1", "PIN_2", "PIN_3", "PIN_4", "PIN_5", "PIN_6", "PIN_7", "PIN_8",
    "PIN_9", "TON  ", "NAN  ", "SYA  ", "PEI  ", "HAKU ", "HATU ", "TYUN "};

// 1 marks the terminals, 2 the honours and 0 the rest.
const uint8_t pai_class_tbl[36] = {
    0, 1, 0, 0, 0, 0, 0, 0, 0, 1,  // characters
    1, 0, 0, 0, 0, 0, 0, 0, 1,     // bamboo
    1, 0, 0, 0, 0, 0, 0, 0, 1,     // circles
    2, 2, 2, 2, 2, 2, 2, 0};

const uint8_t pai_simple_tbl[36] = {
    0, 0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0};

const uint32_t pai_yaochu_tbl[13] = {1, 9, 10, 18, 19, 27, 28, 29, 30, 31, 32, 33, 34};

// Bit 4 means the tile can be the lowest of a run, 2 the middle, 1 the highest. Kind 2 has 6, so
// it fits 2-3-4 and 1-2-3.
const uint8_t pai_chi_tbl[36] = {
    0, 4, 6, 7, 7, 7, 7, 7, 3, 1,
    4, 6, 7, 7, 7, 7, 7, 3, 1,
    4, 6, 7, 7, 7, 7, 7, 3, 1,
    0, 0, 0, 0, 0, 0, 0, 0};

// Each group wraps within itself: 9 to 1, north (31) to east (28), and 34 to 32.
const uint8_t dora_next_tbl[35] = {
    0, 2, 3, 4, 5, 6, 7, 8, 9, 1,
    11, 12, 13, 14, 15, 16, 17, 18, 10,
    20, 21, 22, 23, 24, 25, 26, 27, 19,
    29, 30, 31, 28, 33, 34, 32};

const uint8_t pai_suit_tbl[36] = {
    4, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2,
    3, 3, 3, 3, 3, 3, 3, 0};

namespace {
char g_empty_name[2];
char g_empty_name_cp[2];
char g_name_cp[256][6];
}  // namespace

const char* pai_name(pai p) {
  int k = pai_kind(p);
  if (k > PAI_KINDS) {
    g_empty_name[0] = g_empty_name[1] = 0;
    return g_empty_name;
  }
  return pai_name_tbl[k];
}

const char* pai_name_cp(pai p) {
  int k = pai_kind(p);
  if (k > PAI_KINDS) {
    g_empty_name_cp[0] = g_empty_name_cp[1] = 0;
    return g_empty_name_cp;
  }
  // One buffer per byte value lets several names be held at once; byte 65 gives "M1B".
  char* buf = g_name_cp[p];
  std::snprintf(buf, sizeof g_name_cp[p], "%s%c", pai_name_tbl[k], 'A' + pai_copy(p));
  return buf;
}
