// Readings of a winning hand: every decomposition of a seat's complete
// hand as one agari_kekka, with sets, dora, wait readings and yaku.
#pragma once
#include "rules/agari_kekka.h"
#include "rules/rk3_sys.h"
#include "rules/yaku.h"

inline constexpr int KEKKA_MAX = 64;

extern agari_kekka kekka_list[KEKKA_MAX];
extern int kekka_num;
extern agari_kekka kekka_work[KEKKA_MAX];  // the copy that scoring works on
extern agari_kekka kekka_cpu[KEKKA_MAX];   // the copy for the computer players

// 1 when the hand is complete in some shape and some reading has a yaku.
int agari_chk(seki_rec* k);
int kokusi_kekka(seki_rec* k);
int titoi_kekka(seki_rec* k);
int mentu_kekka(seki_rec* k);
void machi_kata_set(agari_kekka* e, const seki_rec* k);
// which: 0 dora, 1 ura-dora (counted only while the seat is in riichi).
int dora_cnt_get(const seki_rec* k, int which);
int agari_kekka_cpu(seki_rec* k);

// Clears the seat's kept reading and the list, then runs the three builders.
void kekka_build(seki_rec* k);
