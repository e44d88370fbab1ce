// The client side of a match: the connection address block, the seat
// endpoint `mjgamepkt`, the seat object `mjgamechr` and the client's seat
// and endpoint lists. Seat objects live only in the client; they hold
// pointers, and only their team copies travel.
#pragma once
#include <cstddef>
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

struct mj_pkt;  // the client session of the message layer

// The 32-byte address block of a connection, kept by the client session, the
// server slot and every message header.
struct pkt_addr {
  uint32_t seat;        // seat index given when the client was created
  uint8_t client_id[8]; // 0xC0, 0xA8, 0x00, seat + 1, then zero
  uint32_t two;         // always 2
  uint32_t cli_seq;
  uint32_t ser_seq;
  uint32_t slot_id;     // the player id; 0 until the join reply
  uint8_t cls;
  uint8_t rsv[3];
};
static_assert(offsetof(pkt_addr, client_id) == 4);
static_assert(offsetof(pkt_addr, slot_id) == 24);
static_assert(offsetof(pkt_addr, cls) == 28);
static_assert(sizeof(pkt_addr) == 32);

inline constexpr int MARK_SLOTS = 14;
inline constexpr int KIND_TBL = 256;

// The computer player's work area inside a seat object.
struct cpu_work {
  uint32_t rsv0;
  uint32_t aim;
  uint32_t rsv1;
  uint32_t naki_style;  // copy of the team's call style
  uint32_t rsv2[2];
  uint32_t defence;     // danger tiles count only while 1
  uint32_t rsv3;
  uint8_t danger[4][64];
  uint8_t machi[KIND_TBL];  // own waits by kind
  uint8_t keep[577];        // keep-ready table
  uint8_t rsv4[8];
};

struct mjgamechr {
  int32_t seat;          // index in the full-state order; 0 the own seat
  int32_t pos;           // screen position; 0 at the bottom
  int32_t own;
  int32_t pks_seen;      // -1 after a reset
  int32_t pks_done;
  mjbtlteam* team;       // the seat's own team copy
  pkt_addr addr;
  seki_rec* hand;        // the client round state's record with the slot id; null none
  const void* layout;    // the presentation's layout table
  int32_t layout_w[5];
  uint8_t mark[MARK_SLOTS];
  int32_t sel_slot;      // chosen hand slot, -1 none
  cpu_work cpu;
  uint8_t cpu_tbl[2][16];
  uint32_t cpu_word;
  uint32_t auto_hover;   // auto-discard button hover
  uint32_t auto_riti;    // auto discard in riichi active
  uint32_t auto_toggle;
  uint32_t auto_play;    // played by the computer rules although the team is human
  int32_t idle_time;     // 1/960 s
  uint32_t tumo_decl;
  uint8_t kan_kind[KIND_TBL];  // kinds already offered for a kan
  int32_t target_seat;
  uint32_t target_member;
  uint32_t target_team;
  uint32_t win_open;
  int32_t waza_tgt[3];   // technique target: river owner (0 own), own-river entry, hand slot; -1 none
};

// One client endpoint per seat.
struct mjgamepkt {
  mjbtlteam* setup;   // the seat's team set-up record
  mj_pkt* pkt;        // its session
  mjgamechr* chr;     // null until the full state arrives
};

inline constexpr int CHR_MAX = 4;

// The client lists of the running match. The match driver owns them: it
// fills the endpoint list at the joins and the seat list from the full
// state, and empties both at match end.
struct mj_client_rec {
  int32_t pkt_num;
  mjgamepkt* pkt[CHR_MAX];
  int32_t chr_num;
  mjgamechr* chr[CHR_MAX];  // seat objects in full-state order
};
extern mj_client_rec mj_client;
