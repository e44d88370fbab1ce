/*
 * Holds the match server's memory, its two message queues, its connection slots and the backup of
 * its state block. `ser_mng_init` must come first, then `ser_team_init`; until then the other
 * entry points do nothing or answer null or 0. `ser_mng_main` runs one step: start request, state
 * logic, sends, inbound messages, and last the delivery of the outbound queue, so that messages
 * queued earlier in the step can go out in it. A queue is a block of entries plus a list of
 * pointers into it, and each entry owns a copy of its message.
 */
#include "match/ser_mng.h"

#include <cstring>

#include "base/mem.h"
#include "match/mj_pkt.h"
#include "match/match_cli.h"
#include "match/ser_stat.h"

ser_mng* ser = nullptr;
ser_table* ser_tbl = nullptr;

namespace {

bool que_of(const ser_que* e, const pkt_addr* addr, uint32_t type) {
  if (!e || !e->in_use || !e->msg) return false;
  pkt_head h = pkt_head_get(e->msg);
  // A null address matches messages of any client; otherwise the slot id alone decides.
  return h.type == type && (!addr || h.addr.slot_id == addr->slot_id);
}

void que_block_free(ser_que* ent, ser_que** list) {
  if (!ent) return;
  // The message copies go before the block that points to them. The list is part of the server
  // record, so it is cleared, not freed.
  for (int i = 0; i < SER_QUE_MAX; ++i)
    if (ent[i].msg) mem_free(ent[i].msg);
  mem_free(ent);
  std::memset(list, 0, sizeof(ser_que*) * SER_QUE_MAX);
}

ser_que* que_block_make() {
  auto* ent = static_cast<ser_que*>(mem_alloc(sizeof(ser_que) * SER_QUE_MAX, "-----"));
  if (ent) std::memset(ent, 0, sizeof(ser_que) * SER_QUE_MAX);
  return ent;
}

// The shared insertion of both queues; null when refused.
ser_que* que_add(ser_que* ent, ser_que** list, uint32_t cap, uint32_t& num, const uint8_t* msg, uint32_t len,
                 const char* tag) {
  // A message shorter than its header names no client and is refused here.
  if (!ent || !msg || len < PKT_HEAD || num >= cap) return nullptr;
  ser_que* e = nullptr;
  for (int i = 0; i < SER_QUE_MAX && !e; ++i)
    if (!ent[i].in_use) e = &ent[i];
  if (!e) return nullptr;
  // The queue keeps its own copy, so the caller may reuse its buffer at once.
  auto* copy = static_cast<uint8_t*>(mem_alloc(len, tag));
  if (!copy) return nullptr;
  std::memcpy(copy, msg, len);
  // A new entry takes the first hole in the list, or the end. With A, empty, C and a count of 3 it
  // lands at index 1 and the count stays 3.
  uint32_t pos = 0;
  while (pos < num && list[pos]) ++pos;
  list[pos] = e;
  if (pos == num) ++num;
  *e = {1, len, copy, 0, 0, 0};
  return e;
}

void que_del(ser_que* e, ser_que** list, uint32_t& num) {
  if (!e) return;
  if (e->msg) mem_free(e->msg);
  *e = {};
  // Deleting leaves a hole and moves nothing, so indexes stay valid for a loop that deletes as it
  // goes. The count returns to 0 once the last entry is gone.
  bool left = false;
  for (uint32_t i = 0; i < num; ++i) {
    if (list[i] == e) list[i] = nullptr;
    left = left || list[i];
  }
  if (!left) num = 0;
}

// The count is passed by value, so a reset to 0 by the deletion does not disturb the loop; emptied
// places fail the test in `que_of`.
void que_purge(ser_que** list, uint32_t num, const pkt_addr* addr, uint32_t type, void (*del)(ser_que*)) {
  for (uint32_t i = 0; i < num; ++i)
    if (que_of(list[i], addr, type)) del(list[i]);
}

void slot_reset(ser_slot& s, int i) {
  s = {};
  s.index = i;
  // The preset id is put back after clearing, in the slot and in its address, because lookups go
  // by it.
  s.slot_id = ser_slot_ids[i];
  s.addr.slot_id = s.slot_id;
  s.phase = PHASE_NONE;
}

// Step 1 of the server step: the start request.
void ser_start_req() {
  if (ser_tbl->start_req != SER_START_REQ) return;
  ser_tbl->start_req = 0;
  for (ser_slot& s : ser->slot) {
    // A slot whose start message is still queued is left alone, so a repeated request does not
    // restart it.
    if (!s.in_use || tpkt2_find(&s.addr, PKT_START)) continue;
    // The slot's state number serves as the message type here: messages of the state being left
    // are removed from both queues before the state changes.
    ser_free_type(&s.addr, s.con);
    slot_sta_set(&s.addr, CON_START);
  }
}

}  // namespace

void ser_mng_init() {
  if (ser) ser_mng_free();
  auto* m = static_cast<ser_mng*>(mem_alloc(sizeof(ser_mng), "ser_mng"));
  if (!m) return;
  std::memset(m, 0, sizeof *m);
  m->send_buf = static_cast<uint8_t*>(mem_alloc(SER_SEND_BUF, "msrt"));
  // A failed buffer allocation leaves size 0 next to the null pointer. A failed entry block stays
  // null too, and `que_add` then refuses each message.
  m->send_size = m->send_buf ? uint32_t(SER_SEND_BUF) : 0;
  m->seq = SER_SEQ_FIRST;
  m->state = SER_STATE_NEW;
  m->slot_num = SER_SLOT_MAX;
  for (int i = 0; i < SER_SLOT_MAX; ++i) slot_reset(m->slot[i], i);
  m->in_ent = que_block_make();
  m->out_ent = que_block_make();
  m->in_cap = m->out_cap = SER_QUE_MAX;
  // The state block is part of the server record itself, so it needs no allocation or release of
  // its own.
  m->tbl = &m->table;
  ser = m;
  ser_tbl = m->tbl;
}

// Clears the round, the teams and the registrations for a new match, but leaves the connection
// slots and queues as they are.
void ser_team_init(uint32_t mode, uint32_t team_num) {
  if (!ser) return;
  ser_table* t = ser_tbl;
  t->stat = 10;
  t->mode = mode;
  t->team_num = team_num;
  std::memset(t->work, 0, sizeof t->work);
  t->entry_num = 0;
  std::memset(t->team_slot, 0, sizeof t->team_slot);
  std::memset(&t->sys, 0, sizeof t->sys);
  std::memset(t->team, 0, sizeof t->team);
}

void ser_mng_free() {
  if (!ser) return;
  if (ser->send_buf) mem_free(ser->send_buf);
  que_block_free(ser->in_ent, ser->in_list);
  que_block_free(ser->out_ent, ser->out_list);
  mem_free(ser);
  ser = nullptr;
  ser_tbl = nullptr;
}

void ser_mng_main() {
  if (!ser) return;
  ser_start_req();
  ser_stat_main();
  ser_con_send();
  ser_recv_all();
  tpkt2_send();
}

void tpkt_add(const uint8_t* msg, uint32_t len) {
  if (ser) que_add(ser->in_ent, ser->in_list, ser->in_cap, ser->in_num, msg, len, "tpkt");
}

void tpkt2_add(const uint8_t* msg, uint32_t len) {
  if (ser) que_add(ser->out_ent, ser->out_list, ser->out_cap, ser->out_num, msg, len, "tpkt2");
}

void tpkt_del(ser_que* e) {
  if (ser) que_del(e, ser->in_list, ser->in_num);
}

void tpkt2_del(ser_que* e) {
  if (ser) que_del(e, ser->out_list, ser->out_num);
}

void tpkt_purge(const pkt_addr* addr, uint32_t type) {
  if (ser) que_purge(ser->in_list, ser->in_num, addr, type, tpkt_del);
}

void tpkt2_purge(const pkt_addr* addr, uint32_t type) {
  if (ser) que_purge(ser->out_list, ser->out_num, addr, type, tpkt2_del);
}

void ser_free_type(const pkt_addr* addr, uint32_t type) {
  tpkt_purge(addr, type);
  tpkt2_purge(addr, type);
}

ser_que* tpkt2_find(const pkt_addr* addr, uint32_t type) {
  if (!ser) return nullptr;
  for (uint32_t i = 0; i < ser->out_num; ++i)
    if (que_of(ser->out_list[i], addr, type)) return ser->out_list[i];
  return nullptr;
}

void tpkt2_send() {
  if (!ser) return;
  for (uint32_t i = 0; i < ser->out_num; ++i) {
    ser_que* e = ser->out_list[i];
    if (!e || !e->in_use || !e->msg || e->done) continue;
    // Tick 0 means not yet sent. After a send the count runs from 1, and the message is repeated
    // when it reaches 61, that is 61 calls later, until it is marked done or deleted. A delivery
    // dropped by the `pkt_loss` hook also restarts the count and waits for the next repeat.
    if (e->tick == 0 || e->tick > 60) {
      e->tick = 0;
      e->sent = 1;
      // The delivery may change the client but never this queue.
      if (!pkt_loss || !pkt_loss(e->msg, e->len, 0)) rbuf2_add(e->msg, e->len);
    }
    ++e->tick;
  }
}

ser_slot* slot_join(const uint8_t* msg) {
  if (!ser || !msg || ser->join_num >= ser->slot_num) return nullptr;
  for (ser_slot& s : ser->slot) {
    if (s.in_use) continue;
    s.addr = pkt_head_get(msg).addr;
    // The header's address is kept except for its slot id, which is replaced by the slot's preset
    // id, the player id from now on.
    s.addr.slot_id = s.slot_id;
    s.in_use = 1;
    s.con = CON_JOINED;
    s.ack = 0;
    ++ser->join_num;
    return &s;
  }
  return nullptr;
}

ser_slot* slot_find(uint32_t slot_id) {
  if (!ser) return nullptr;
  // Free slots carry their preset ids too, so a hit does not prove that a client has joined.
  for (ser_slot& s : ser->slot)
    if (s.slot_id == slot_id) return &s;
  return nullptr;
}

int slot_sta_set(const pkt_addr* addr, uint32_t con) {
  ser_slot* s = addr ? slot_find(addr->slot_id) : nullptr;
  if (!s) return 0;
  s->con = con;
  // The acknowledgement belongs to the old state and must not count for the new one.
  s->ack = 0;
  return 1;
}

int slot_draw_set(const pkt_addr* addr, uint32_t stat) {
  ser_slot* s = addr ? slot_find(addr->slot_id) : nullptr;
  if (s) s->draw_done = stat;
  return s ? 1 : 0;
}

int slot_act_set(const pkt_addr* addr, uint32_t stat) {
  ser_slot* s = addr ? slot_find(addr->slot_id) : nullptr;
  if (s) s->act_res = stat;
  return s ? 1 : 0;
}

void slot_phase_clr() {
  if (!ser) return;
  for (ser_slot& s : ser->slot)
    if (s.entry) s.phase = PHASE_NONE;
}

void slot_res_clr() {
  if (!ser) return;
  for (ser_slot& s : ser->slot)
    if (s.entry) s.draw_done = s.act_res = 0;
}

void ser_hand_backup() {
  if (!ser) return;
  // A pending restore has to come before the copy, which would otherwise overwrite the saved hand
  // start with the hand just played. The request flag lies outside the state block, so it is
  // cleared separately.
  if (ser->restore_req) ser_restore();
  ser->restore_req = 0;
  std::memcpy(&ser->backup, &ser->table, sizeof ser->table);
}

void ser_restore() {
  // Copies in place, so `ser_tbl` and pointers to its teams stay valid. Slots and queues are
  // outside the block and are not rolled back.
  if (ser) std::memcpy(&ser->table, &ser->backup, sizeof ser->table);
}
