// Call options and calls: what a seat may do with the last discard or its
// own drawn tile (chi, pon, kans, ron, self-draw), the two collectors that
// fill the table's option list, and the call itself.
#pragma once
#include <cstdint>

#include "rules/naki_opt.h"
#include "rules/pai.h"
#include "rules/rk3_sys.h"

// Flags of the table's option list (rk3_sys::opt_flag).
enum naki_flag : int {
  NAKI_F_RON = 1,
  NAKI_F_CHI = 2,
  NAKI_F_PON = 4,
  NAKI_F_MINKAN = 8,
  NAKI_F_CHANKAN = 16,
};

// The status slot of a team that lets the call wish be asked at all.
inline constexpr int KOUKA_SLOT_NAKI_KANO = 21;

// The hand slot of the tile just drawn, for a seat with m melds.
inline int tumo_slot(const seki_rec* seat) { return 13 - 3 * seat->naki_num; }

// The n-th (0-based) tile of the kind among the 16 hand slots, or 0.
pai tehai_kind_nth(const seki_rec* seat, int kind, int n);

// Option tests. Those marked "cleared" empty the seat's list first.
int tiichk(seki_rec* seat);        // cleared; 1 when a chi was added
int pon_opt(seki_rec* seat);       // cleared; 1 when a pon was added
int minkan_opt(seki_rec* seat);    // 1 when an open kan was added
int kakan_opt(seki_rec* seat);     // 1 when an added kan was added
int ankan_opt(seki_rec* seat);     // number of concealed kans added
int minkan_chk(seki_rec* seat);    // cleared, then minkan_opt
int ankan_chk(seki_rec* seat);     // cleared, then ankan_opt and kakan_opt
int chankan_chk(seki_rec* seat);   // 1 when the seat may rob the added kan
int ron_chk(seki_rec* seat);       // 1 when the seat may win on the discard
int tumo_agari_chk(seki_rec* seat);

void naki_opt_all();
void chankan_opt_all();
// `kouka_slot` is the 64 status slots of the seat's team (its technique
// state); null reads as no team.
int naki_kano_chk(seki_rec* seat, const uint32_t* kouka_slot);
void naki_set(seki_rec* seat, const naki_opt* o);
void naki_kan_clear();
