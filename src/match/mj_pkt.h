// Match messages between the server and its clients: the 68-byte header
// `pkt_head`, the message types `pkt_type` with their payload offsets, the
// message slots `pkt_slot` and the client session `mj_pkt`. Messages are
// numbered, acknowledged and offered again until acknowledged. They carry
// the joining of the seats, the team registration and the full state at
// match start and every hand start; during a hand the records move by direct
// copies instead.
//
// Every message is read from bytes: a message shorter than its header or
// than its type's payload is refused without being acted on.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "match/mjbtlteam.h"
#include "match/mjgamechr.h"
#include "rules/rk3_sys.h"

struct ser_slot;
struct ser_que;

static_assert(std::endian::native == std::endian::little, "messages are little-endian images");

struct pkt_head {
  uint8_t mark[2];   // a random byte twice; client messages only
  uint8_t zero[14];
  pkt_addr addr;     // +16
  uint32_t kind;     // +48 pkt_kind
  uint32_t type;     // +52 pkt_type
  uint32_t stat;     // +56 stat announced by the server, 0 none
  uint32_t zero2;
  uint32_t tail;     // +64 client messages: the trailer's offset; server: 0
};
static_assert(offsetof(pkt_head, addr) == 16);
static_assert(offsetof(pkt_head, kind) == 48);
static_assert(offsetof(pkt_head, type) == 52);
static_assert(offsetof(pkt_head, stat) == 56);
static_assert(offsetof(pkt_head, tail) == 64);
static_assert(sizeof(pkt_head) == 68);
// Header offsets of the address block's words.
static_assert(16 + offsetof(pkt_addr, two) == 28);
static_assert(16 + offsetof(pkt_addr, cli_seq) == 32);
static_assert(16 + offsetof(pkt_addr, ser_seq) == 36);
static_assert(16 + offsetof(pkt_addr, slot_id) == 40);
static_assert(16 + offsetof(pkt_addr, cls) == 44);

inline constexpr uint32_t PKT_HEAD = sizeof(pkt_head);
inline constexpr uint32_t PKT_TAIL = 16;  // trailer of client messages, zero tail of server ones
inline constexpr uint32_t PKT_ADDR_TWO = 2;

// Sender kinds; also the slot a session keeps a message in.
enum pkt_kind : uint32_t { KIND_CLI_DATA, KIND_SER_ACK, KIND_SER_DATA, KIND_CLI_ACK };
inline constexpr int KIND_NUM = 4;

// Classes (address block +28).
enum pkt_cls : uint8_t { CLS_DATA = 0, CLS_SER_ACK = 1, CLS_CLI_ACK = 2, CLS_ACK10 = 5, CLS_ENTRY = 10 };

enum pkt_type : uint32_t {
  PKT_C_CHK = 1,      // server: connection check
  PKT_STATE = 3,      // server: new session state at +68
  PKT_RESET = 4,      // client: reset the server
  PKT_JOIN = 5,       // client: join request
  PKT_JOIN_ANS = 6,   // server: slot id at +68, slot index at +72
  PKT_JOIN_ACK = 7,   // freed with the join, never built
  PKT_START = 10,     // server: +56 = 10
  PKT_ENTRY = 11,     // client: team image at +68, team index after it
  PKT_ENTRY_ANS = 12, // server: team index at +68
  PKT_ENTRY_ACK = 13, // server: registration acknowledged
  PKT_ENTRY_END = 15, // server: registration complete
  PKT_FULL_REQ = 16,  // client: request the full state; server: the full state
  PKT_SYS_UP = 17,    // client: round state image at +68
  PKT_FULL = 25,      // server: full state at match start
  PKT_DRAW = 28,      // server: display request with records
  PKT_DRAW_END = 29,  // client: display done, stat at +68
  PKT_ACT = 31,       // server: decision request with records
  PKT_ACT_END = 32,   // client: decision result with records
  PKT_KYOKU = 34,     // server: full state at every hand start
  PKT_HAIPAI = 37,    // a deal-time choice; only ever acknowledged
  PKT_TEAM_UP = 38,   // client: team image at +68
};

// Payload offsets and lengths. The images are the program's own records, so
// the later offsets follow from their sizes.
inline constexpr uint32_t SYS_IMG = sizeof(rk3_sys);
inline constexpr uint32_t TEAM_IMG = sizeof(mjbtlteam);
inline constexpr uint32_t LEN_PLAIN = PKT_HEAD + PKT_TAIL;            // 84
inline constexpr uint32_t LEN_JOIN = PKT_HEAD + 4 + PKT_TAIL;         // 88
inline constexpr uint32_t LEN_ENTRY_ANS = PKT_HEAD + 4 + PKT_TAIL;    // 88
inline constexpr uint32_t LEN_JOIN_ANS = PKT_HEAD + 8 + PKT_TAIL;     // 92
inline constexpr uint32_t ENTRY_TEAM = PKT_HEAD;
inline constexpr uint32_t ENTRY_INDEX = ENTRY_TEAM + TEAM_IMG;
inline constexpr uint32_t LEN_ENTRY = ENTRY_INDEX + 4 + PKT_TAIL;
inline constexpr uint32_t LEN_SYS_UP = PKT_HEAD + SYS_IMG;
inline constexpr uint32_t LEN_TEAM_UP = PKT_HEAD + TEAM_IMG;
static_assert(LEN_ENTRY == 89296 && LEN_TEAM_UP == 89276, "the team image is 89,208 bytes");

// The full state (types 16, 25, 34).
inline constexpr uint32_t FULL_FLAG = 68;
inline constexpr uint32_t FULL_MINUS1 = 72;
inline constexpr uint32_t FULL_TEAM_NUM = 76;
inline constexpr uint32_t FULL_MODE = 80;
inline constexpr uint32_t FULL_ONES = 84;  // three words of 1
inline constexpr uint32_t FULL_SYS = 120;
inline constexpr uint32_t FULL_TEAM = FULL_SYS + SYS_IMG;
inline constexpr uint32_t FULL_ADDR = FULL_TEAM + TEAM_MAX * TEAM_IMG;
inline constexpr uint32_t FULL_RSV = 404;  // zero tail
inline constexpr uint32_t LEN_FULL = FULL_ADDR + TEAM_MAX * sizeof(pkt_addr) + FULL_RSV;

// Records of the display and decision messages (28, 31, 32).
inline constexpr uint32_t DRAW_SESSION = 68;
inline constexpr uint32_t DRAW_HAS_REC = 72;
inline constexpr uint32_t DRAW_SYS = 76;
inline constexpr uint32_t ACT_SYS = 72;
inline constexpr uint32_t DRAW_TEAM = DRAW_SYS + SYS_IMG;
inline constexpr uint32_t ACT_TEAM = ACT_SYS + SYS_IMG;
static_assert(DRAW_TEAM + TEAM_MAX * TEAM_IMG <= LEN_FULL);

// Reads and writes of little-endian words inside a message.
uint32_t pkt_u32(const uint8_t* msg, uint32_t ofs);
void pkt_u32_set(uint8_t* msg, uint32_t ofs, uint32_t v);
// The header of a message of at least PKT_HEAD bytes.
pkt_head pkt_head_get(const uint8_t* msg);
// The least length a message of this type must have for its payload to be
// read; a header's length for a type without one.
uint32_t pkt_len_need(uint32_t type);

// A message slot of a session.
struct pkt_slot {
  uint8_t in_use;
  uint8_t* msg;   // own copy, "r_xbuf" sent, "rbuf2" received
  uint32_t len;
  uint32_t sent;
  uint32_t ack;
  uint32_t tick;
};

// Session states.
enum pkt_state : uint32_t {
  SES_READY = 2,
  SES_NEW = 4,
  SES_JOINING = 5,
  SES_JOINED = 7,
  SES_STARTED = 10,
  SES_FULL_REQ = 16,
};

inline constexpr int32_t PKT_TEAM_NONE = -10;
inline constexpr int32_t PKT_TEAM_PENDING = -1;
inline constexpr uint32_t PKT_SEQ_FIRST = 100;

struct mj_pkt {
  uint32_t session_id;
  uint32_t stat;        // last stat above 0 the server announced
  int32_t seat;
  uint32_t seq;         // next sequence number
  uint32_t send_num;    // 4
  int32_t slot_index;
  uint32_t state;       // pkt_state, or the value of message 3
  pkt_addr addr;
  pkt_slot* send_p[KIND_NUM];
  pkt_slot send[KIND_NUM];
  uint32_t recv_num;    // 4
  pkt_slot* recv_p[KIND_NUM];
  pkt_slot recv[KIND_NUM];
  int32_t team_index;   // PKT_TEAM_NONE, PKT_TEAM_PENDING, then the index
  mjbtlteam* team;      // the set-up record being registered
  uint32_t ack_release;
};

// Test hook: a message for which it answers true is lost on its way, after
// its sender counted it as offered (to_server 1: a client's message, 0: the
// server's delivery to a client).
using pkt_loss_fn = bool (*)(const uint8_t* msg, uint32_t len, int to_server);
extern pkt_loss_fn pkt_loss;

// The session the match start waits on (the first client's).
extern mj_pkt* mj_pkt_cur;

// Client side.
mj_pkt* mj_pkt_make(int seat);
void mj_pkt_free(mj_pkt* p);
void mj_pkt_head_set(mj_pkt* p, uint8_t* buf, uint32_t len, uint32_t type);
void mj_pkt_send(mj_pkt* p, const uint8_t* msg, uint32_t len);
void pkt_send_free(mj_pkt* p, pkt_slot* s);
void pkt_recv_free(mj_pkt* p, pkt_slot* s);
// Frees every slot whose header +28 word equals word, or whose type equals
// type; every message carries 2 there, so word 2 empties that side.
void pkt_send_purge(mj_pkt* p, uint32_t word, uint32_t type);
void pkt_recv_purge(mj_pkt* p, uint32_t word, uint32_t type);
void pkt_ack_mark(mj_pkt* p, const uint8_t* ack);
void mj_pkt_ack_send(mj_pkt* p, const pkt_head& h);
void mj_pkt_ack5_send(mj_pkt* p, const pkt_head& h);
// Sends the join request; the session state becomes 5.
void mj_pkt_join_send(mj_pkt* p);
void mj_pkt_team_send(mj_pkt* p, mjbtlteam* team, int32_t team_index);
uint32_t mj_pkt_stat_get();
// The server's delivery to the client whose client id the header names.
void rbuf2_add(const uint8_t* msg, uint32_t len);
void mj_pkt_update(mj_pkt* p);

// The match start-up: one client per seat made from its set-up record and
// joined, the start, each team's registration in seat order and the wait
// for the registration to complete. Each wait is bounded; 0 when one of
// them never completed.
int pkt_start_up(uint32_t mode, uint32_t team_num);
// One frame of the message layer: every client's step, then the server's.
void pkt_step_all();

// Server side.
void pkt_head_set(const pkt_addr* addr, uint8_t* buf, uint32_t len, uint32_t type);
void pkt_ack_send(const uint8_t* msg);
void pkt_join_ans(ser_slot* slot, const pkt_addr* addr, uint32_t slot_id, int32_t slot_index);
void pkt_full_send(ser_slot* slot, uint32_t type, uint32_t flag);
void pkt_full_ans(const pkt_addr* addr);
void team_entry_recv(const pkt_addr* addr, int32_t team_index, const uint8_t* msg);
void tpkt_recv(ser_que* e);
// Steps 3 and 4 of the server step.
void ser_con_send();
void ser_recv_all();
// Frees the client's queued messages of the type in both queues.
void ser_free_type(const pkt_addr* addr, uint32_t type);
