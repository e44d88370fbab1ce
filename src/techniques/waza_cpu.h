// Decision points at which techniques are offered, the candidate lists of a
// team's usable techniques, and the computer's choice among them.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

// Decision points; values not listed admit nothing.
enum waza_phase : int {
  WP_HAIPAI = 1,     // the two technique choices before the deal
  WP_SUTE = 2,       // the own discard
  WP_SEL3 = 3,       // selection windows only
  WP_RITI = 12,      // a riichi declaration at the own discard
  WP_GRD_RON = 13,
  WP_GRD_NAKI = 14,  // chi, pon or open kan
  WP_GRD_KAN = 15,   // concealed or added kan
  WP_HAIPAI1 = 16,   // the first technique choice after the deal
  WP_SEL17 = 17,
  WP_OPEN = 18,      // the state machine's technique-opening decisions
  WP_SEL19 = 19,
  WP_GRD_TUMO = 22,
  WP_GRD_RITI = 23,
  WP_HAIPAI2 = 24,   // the second technique choice after the deal
};

// One candidate. Lives only in the global list, never copied to a record.
struct waza_cand {
  uint32_t valid;
  int32_t pri;   // 10 - computer priority; 0..19 are examined, 0 first
  int32_t rate;  // chance in percent
  waza_rec* rec;
  btl_member* member;
  mjbtlteam* team;
  seki_rec* hand;
  mjbtlteam* aite;
  seki_rec* aite_hand;
};

inline constexpr int WAZA_CAND_MAX = 256;

// The list of the last build and the context chk_waza reads.
struct waza_cand_list_rec {
  int32_t num;
  waza_cand cand[WAZA_CAND_MAX];
  int32_t phase;
  mjbtlteam* team;
  seki_rec* hand;
  mjbtlteam* aite;
  seki_rec* aite_hand;
};
extern waza_cand_list_rec waza_cand_list;

int waza_timing_chk(int phase, const waza_rec* rec, mjbtlteam* team);
int waza_list(int phase, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand);
int add_waza(int phase, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand);
int grd_chk_waza(mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand);
waza_rec* chk_waza();
int cpu_waza_jouken(waza_rec* rec, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand);
int cpu_waza_phase(mjbtlteam* team, int phase);
