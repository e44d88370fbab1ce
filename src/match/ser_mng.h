// The match server `ser_mng`: the referee of one match. It owns the
// authoritative round state and team records inside its state block
// `ser_table`, talks to one client per seat through 16 connection slots
// `ser_slot`, and keeps an inbound and an outbound message queue of
// `ser_que` entries. Everything runs in the game thread: a message sent to a
// client is handed to its session by a call, and a client's message lands in
// the inbound queue the same way.
#pragma once
#include <cstddef>
#include <cstdint>

#include "match/mjbtlteam.h"
#include "match/mjgamechr.h"
#include "rules/rk3_sys.h"
#include "techniques/kouka.h"

inline constexpr int SER_SLOT_MAX = 16;
inline constexpr int SER_QUE_MAX = 256;
inline constexpr uint32_t SER_SEQ_FIRST = 10000;
inline constexpr uint32_t SER_STATE_NEW = 4;
inline constexpr uint32_t SER_START_REQ = 10;
inline constexpr size_t SER_SEND_BUF = 1411348;

// Preset slot ids by slot index; a slot id is its client's player id.
inline constexpr uint32_t ser_slot_ids[SER_SLOT_MAX] = {71,  72,   73,   74,   75,  76,   77,   78,
                                                        289, 833, 1377, 1633, 529, 1073, 1617, 2161};

// Connection states of a slot.
enum slot_con : uint32_t {
  CON_FREE = 0,
  CON_READY = 2,
  CON_JOINED = 5,
  CON_START = 10,
  CON_ENTRY = 13,
  CON_ENTRY_DONE = 15,
  CON_FULL = 25,
  CON_PLAY = 33,
};

// Phase markers of a slot.
inline constexpr int32_t PHASE_NONE = -1;
inline constexpr int32_t PHASE_DRAW = 28;
inline constexpr int32_t PHASE_ACT = 31;

// The state block: the part that is backed up at every hand start and
// restored when a hand is played again.
struct ser_slot;
struct ser_table {
  uint32_t stat;
  uint32_t start_req;    // 10: put every joined slot into state 10 at the next step
  uint32_t all_clients;  // 0: only the first registered slot is asked
  uint32_t phase;        // the part of the hand the server is in
  uint32_t jump_stat;    // a stat a technique effect asks for, 0 none
  uint32_t mode;         // 1 two seats, 2 four seats
  uint32_t team_num;
  uint32_t work[4];
  uint32_t entry_num;    // teams registered so far
  waza_use_blk waza_pend;  // technique-in-use block of the team being resolved
  ser_slot* team_slot[TEAM_MAX];
  mjbtlteam team[TEAM_MAX];
  rk3_sys sys;
  int32_t hai_waza_idx;  // deal-time technique list position
  int32_t hai_waza_num;
  int32_t hai_waza_team[TEAM_MAX];
  uint32_t turn_start;   // 1 from the turn start to the draw; 2 back to the turn start
  uint32_t tumo_choice;  // every draw first moves a random kind to the draw position
  uint32_t react_team;   // team id hit by a counter effect, 0 none
};
static_assert(offsetof(ser_table, entry_num) == 44);
static_assert(offsetof(ser_table, waza_pend) == 48);
static_assert(offsetof(ser_table, team) % alignof(mjbtlteam) == 0);

struct ser_slot {
  uint32_t in_use;
  int32_t index;
  uint32_t con;        // slot_con
  uint32_t ack;        // message type last acknowledged in this state
  uint32_t draw_done;  // stat reported shown, 0 none
  uint32_t act_res;    // stat reported decided or the branch taken, 0 none
  uint32_t slot_id;
  uint32_t entry;      // 1 once a team registered through it
  int32_t team_index;
  int32_t phase;       // PHASE_*
  uint8_t team_flag[TEAM_MAX];
  pkt_addr addr;
};

struct ser_que {
  uint32_t in_use;
  uint32_t len;
  uint8_t* msg;   // own copy, "tpkt" inbound, "tpkt2" outbound
  uint32_t sent;
  uint32_t tick;
  uint32_t done;  // acknowledged (outbound) or handled and kept (inbound)
};

struct ser_mng {
  uint32_t state;
  ser_table* tbl;
  ser_table table;
  ser_table backup;  // taken at every hand start
  uint32_t seq;      // next outbound sequence number
  uint32_t mode;
  uint32_t team_num;
  uint32_t join_num;
  uint32_t slot_num;
  uint32_t restore_req;
  ser_slot slot[SER_SLOT_MAX];
  uint32_t in_cap, in_num;
  uint32_t out_cap, out_num;
  ser_que* in_ent;   // SER_QUE_MAX entries, "-----"
  ser_que* out_ent;
  ser_que* in_list[SER_QUE_MAX];
  ser_que* out_list[SER_QUE_MAX];
  uint8_t* send_buf;  // "msrt": outgoing messages are built here
  uint32_t send_size;
};

// The running server and its state block; null outside a match.
extern ser_mng* ser;
extern ser_table* ser_tbl;

void ser_mng_init();
void ser_team_init(uint32_t mode, uint32_t team_num);
void ser_mng_free();
void ser_mng_main();

// Queues. A message's client is the slot id word of its header.
void tpkt_add(const uint8_t* msg, uint32_t len);
void tpkt2_add(const uint8_t* msg, uint32_t len);
void tpkt_del(ser_que* e);
void tpkt2_del(ser_que* e);
// Deletes every listed entry of the type, only the client's when addr is given.
void tpkt_purge(const pkt_addr* addr, uint32_t type);
void tpkt2_purge(const pkt_addr* addr, uint32_t type);
ser_que* tpkt2_find(const pkt_addr* addr, uint32_t type);
void tpkt2_send();

// Slots; an unknown slot id does nothing and answers 0.
ser_slot* slot_join(const uint8_t* msg);
ser_slot* slot_find(uint32_t slot_id);
int slot_sta_set(const pkt_addr* addr, uint32_t con);
int slot_draw_set(const pkt_addr* addr, uint32_t stat);
int slot_act_set(const pkt_addr* addr, uint32_t stat);
void slot_phase_clr();
void slot_res_clr();

// Hand start: applies a pending restore, then backs the state block up.
void ser_hand_backup();
void ser_restore();
