// The client session: message slots, acknowledgements and the per-frame
// step of one seat's client.
#include "match/mj_pkt.h"

#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/mem.h"
#include "match/ser_mng.h"
#include "match/match_cli.h"

// Runs the client end of the message exchange. A server message is copied into the addressed
// session's receive slot for its kind; the session's next step handles it, changes the session
// state and queues an acknowledgement. The same step then offers the messages in the send slots
// and repeats them until they are acknowledged or purged. There is one slot per kind and direction
// and a busy slot drops a newcomer, so handlers purge old messages before they queue an answer.
mj_pkt* mj_pkt_cur = nullptr;
pkt_loss_fn pkt_loss = nullptr;

namespace {

// The registration message is large; it is built here, not on the stack.
uint8_t entry_buf[LEN_ENTRY];

// Client messages carry a marker byte at the start and at the trailer;
// nothing reads it.
void pkt_mark(uint8_t* buf, uint32_t len) {
  uint8_t m = uint8_t(std::rand());
  buf[0] = buf[1] = m;
  buf[len - PKT_TAIL] = buf[len - PKT_TAIL + 1] = m;
}

// Clears the counters with the message, so the slot's next message starts at tick 0 and is offered
// at the next send step.
void slot_free(pkt_slot* s) {
  if (s->msg) mem_free(s->msg);
  *s = {};
}

// Keeps a copy of the message in a free slot; a busy slot drops it.
void slot_fill(pkt_slot* s, const uint8_t* msg, uint32_t len, const char* tag) {
  if (s->in_use) return;
  auto* copy = static_cast<uint8_t*>(mem_alloc(len, tag));
  // Without memory the message is dropped and the slot stays free.
  if (!copy) return;
  std::memcpy(copy, msg, len);
  *s = {1, copy, len, 0, 0, 0};
}

// Either match is enough to free a slot. Callers pass 0 for the part they don't use: no message
// type is 0, and the header word is 2 in every message.
void slot_purge(pkt_slot* const* slots, uint32_t word, uint32_t type) {
  for (int k = 0; k < KIND_NUM; ++k) {
    pkt_slot* s = slots[k];
    if (!s->in_use || !s->msg) continue;
    pkt_head h = pkt_head_get(s->msg);
    if (h.addr.two == word || h.type == type) slot_free(s);
  }
}

// Frees the type on both sides.
void both_purge(mj_pkt* p, uint32_t type) {
  // An acknowledgement keeps the type of the message it answers, so this also frees a queued
  // acknowledgement of that type. Handlers therefore purge first and acknowledge afterwards.
  pkt_send_purge(p, 0, type);
  pkt_recv_purge(p, 0, type);
}

void both_purge_all(mj_pkt* p) {
  pkt_send_purge(p, PKT_ADDR_TWO, 0);
  pkt_recv_purge(p, PKT_ADDR_TWO, 0);
}

// The copied header keeps the sequence numbers, by which the other side can match the answer. The
// answer is 84 bytes with its trailer at 68, and is dropped if the acknowledgement slot is still
// busy.
void ack_build(mj_pkt* p, const pkt_head& h, uint8_t cls) {
  uint8_t buf[LEN_PLAIN] = {};
  pkt_head a = h;
  a.kind = KIND_CLI_ACK;
  a.addr.cls = cls;
  a.tail = LEN_PLAIN - PKT_TAIL;
  std::memcpy(buf, &a, sizeof a);
  pkt_mark(buf, sizeof buf);
  mj_pkt_send(p, buf, sizeof buf);
}

// A server acknowledgement.
void recv_ser_ack(mj_pkt* p, pkt_slot* s, const pkt_head& h) {
  switch (h.type) {
    case PKT_STATE:
    case PKT_ENTRY_ANS:
    case PKT_KYOKU:
      return;  // kept
    case PKT_ACT_END:
      // The client's own decision message is freed here as well, instead of being marked as
      // acknowledged, which leaves its slot open for the next one.
      pkt_recv_free(p, s);
      both_purge(p, PKT_C_CHK);
      both_purge(p, PKT_ACT_END);
      return;
    default:
      mj_pkt_ack_send(p, h);
      // Must run before the slot is freed, as the sequence number is read from the message in it.
      pkt_ack_mark(p, s->msg);
      pkt_recv_free(p, s);
  }
}

void recv_entry_ans(mj_pkt* p, const uint8_t* msg, const pkt_head& h) {
  int32_t t = int32_t(pkt_u32(msg, PKT_HEAD));
  p->team_index = t;
  if (p->team) {
    // pkt_start_up waits for this PKS_ENTRY before it registers the next team.
    p->team->seat = t;
    p->team->pks = PKS_ENTRY;
  }
  mj_pkt_ack_send(p, h);
  pkt_recv_purge(p, 0, PKT_C_CHK);
  pkt_send_purge(p, 0, PKT_ENTRY);
  both_purge(p, PKT_START);
  p->state = SES_READY;
}

void recv_draw(mj_pkt* p, const uint8_t* msg, uint32_t len, const pkt_head& h) {
  both_purge(p, PKT_FULL);
  both_purge(p, PKT_DRAW_END);
  p->session_id = pkt_u32(msg, DRAW_SESSION);
  p->ack_release = 1;
  // The records are read before both_purge_all, which frees the very message msg points to; h is
  // the caller's copy and stays valid.
  if (pkt_u32(msg, DRAW_HAS_REC)) pkt_sys28_recv(msg, len);
  both_purge_all(p);
  mj_pkt_ack_send(p, h);
}

void recv_act(mj_pkt* p, const uint8_t* msg, uint32_t len, const pkt_head& h) {
  both_purge(p, PKT_FULL);
  both_purge(p, PKT_DRAW_END);
  p->session_id = 0;
  pkt_sys31_recv(msg, len);
  both_purge_all(p);
  mj_pkt_ack_send(p, h);
}

void pkt_34_recv(mj_pkt* p, const uint8_t* msg, uint32_t len, const pkt_head& h) {
  // A nonzero flag ends the current display session and drops its pending messages before the new
  // state is read.
  if (pkt_u32(msg, FULL_FLAG)) {
    p->session_id = 0;
    for (uint32_t t : {PKT_C_CHK, PKT_DRAW, PKT_DRAW_END}) both_purge(p, t);
  }
  // Must come before the PKT_KYOKU purge, which frees this message.
  pkt_sys34_recv(msg, len);
  both_purge(p, PKT_FULL);
  both_purge(p, PKT_KYOKU);
  mj_pkt_ack_send(p, h);
}

// Server data; false when the type is not handled here and stays in its slot.
bool recv_data(mj_pkt* p, const uint8_t* msg, uint32_t len, const pkt_head& h) {
  switch (h.type) {
    case PKT_C_CHK:
      both_purge_all(p);
      p->state = SES_READY;
      mj_pkt_ack_send(p, h);
      return true;
    case PKT_STATE:
      p->state = pkt_u32(msg, PKT_HEAD);
      // The purge may free this message, so the state has been taken from it already.
      if (p->state == PKT_ENTRY_END) {
        both_purge(p, PKT_C_CHK);
        both_purge(p, PKT_STATE);
      }
      mj_pkt_ack_send(p, h);
      return true;
    case PKT_JOIN_ANS:
      p->slot_index = int32_t(pkt_u32(msg, PKT_HEAD + 4));
      p->addr.slot_id = pkt_u32(msg, PKT_HEAD);
      p->state = SES_JOINED;
      for (uint32_t t : {PKT_JOIN, PKT_JOIN_ANS, PKT_JOIN_ACK}) both_purge(p, t);
      mj_pkt_ack_send(p, h);
      return true;
    case PKT_START:
      p->state = SES_STARTED;
      both_purge(p, PKT_C_CHK);
      both_purge(p, PKT_START);
      // The start is answered with class CLS_ACK10, unlike the other server data handled here.
      mj_pkt_ack5_send(p, h);
      return true;
    case PKT_ENTRY_ANS:
      recv_entry_ans(p, msg, h);
      return true;
    case PKT_ENTRY_ACK:
      for (uint32_t t : {PKT_C_CHK, PKT_ENTRY_ACK, PKT_ENTRY_ANS, PKT_START}) both_purge(p, t);
      mj_pkt_ack_send(p, h);
      return true;
    case PKT_ENTRY_END:
      for (uint32_t t : {PKT_ENTRY_ACK, PKT_C_CHK, PKT_ENTRY_END}) both_purge(p, t);
      mj_pkt_ack_send(p, h);
      return true;
    case PKT_FULL_REQ:
      p->state = SES_FULL_REQ;
      mj_pkt_ack_send(p, h);
      return true;
    case PKT_FULL:
      // Read first: PKT_FULL is among the types purged next, and that frees msg.
      pkt_full_recv(msg, len);
      for (uint32_t t : {PKT_ENTRY_ACK, PKT_ENTRY_END, PKT_C_CHK, PKT_FULL}) both_purge(p, t);
      mj_pkt_ack_send(p, h);
      p->state = SES_READY;
      return true;
    case PKT_DRAW:
      recv_draw(p, msg, len, h);
      return true;
    case PKT_ACT:
      recv_act(p, msg, len, h);
      return true;
    case PKT_KYOKU:
      pkt_34_recv(p, msg, len, h);
      return true;
    default:
      return false;
  }
}

void recv_one(mj_pkt* p, pkt_slot* s) {
  pkt_head h = pkt_head_get(s->msg);
  // A damaged message would block its slot for good; it is refused instead.
  if (h.addr.cls == CLS_DATA && s->len < pkt_len_need(h.type)) {
    dbg_print("mj_pkt: type %u refused, %u bytes", h.type, s->len);
    pkt_recv_free(p, s);
    return;
  }
  // A stat of 0 means none, so the last announced one stays for mj_pkt_stat_get, which the match
  // start polls.
  if (h.stat > 0) p->stat = h.stat;
  if (h.addr.cls != CLS_DATA) {
    recv_ser_ack(p, s, h);
    return;
  }
  // The handler may have freed the slot in a purge already, hence the second test. A type it
  // doesn't handle stays in the slot.
  if (recv_data(p, s->msg, s->len, h) && s->in_use) pkt_recv_free(p, s);
}

void send_step(mj_pkt* p) {
  for (int k = 0; k < KIND_NUM; ++k) {
    pkt_slot* s = p->send_p[k];
    if (!s->in_use || !s->msg || s->ack) continue;
    // Offered at the first step and then every 60 steps: sending leaves the tick at 1, and it
    // reaches 60 after 59 more steps. A message lost through the test hook still counts as sent.
    if (s->tick == 0 || s->tick >= 60) {
      if (!pkt_loss || !pkt_loss(s->msg, s->len, 1)) tpkt_add(s->msg, s->len);
      s->sent = 1;
      s->tick = 0;
    }
    ++s->tick;
  }
}

}  // namespace

mj_pkt* mj_pkt_make(int seat) {
  auto* p = static_cast<mj_pkt*>(mem_alloc(sizeof(mj_pkt), "mj_pkt"));
  if (!p) return nullptr;
  *p = {};
  p->seat = seat;
  p->seq = PKT_SEQ_FIRST;
  p->state = SES_NEW;
  p->send_num = p->recv_num = KIND_NUM;
  for (int k = 0; k < KIND_NUM; ++k) {
    // The pointers lead into the session itself, so a session must not be copied or moved.
    p->send_p[k] = &p->send[k];
    p->recv_p[k] = &p->recv[k];
  }
  p->team_index = PKT_TEAM_NONE;
  return p;
}

void mj_pkt_free(mj_pkt* p) {
  if (!p) return;
  for (int k = 0; k < KIND_NUM; ++k) {
    slot_free(&p->send[k]);
    slot_free(&p->recv[k]);
  }
  // Keeps mj_pkt_stat_get from reading a freed session.
  if (mj_pkt_cur == p) mj_pkt_cur = nullptr;
  mem_free(p);
}

// Clears the whole buffer, so payload and marker bytes must be written after this call. len must
// be at least PKT_HEAD.
void mj_pkt_head_set(mj_pkt* p, uint8_t* buf, uint32_t len, uint32_t type) {
  std::memset(buf, 0, len);
  pkt_head h{};
  h.addr = p->addr;
  h.addr.two = PKT_ADDR_TWO;
  h.addr.cls = CLS_DATA;
  // Each header built uses up a number, the first 100 and the next 101, even if the message is
  // then dropped by a busy slot.
  h.addr.cli_seq = p->seq++;
  h.addr.ser_seq = 0;
  h.kind = KIND_CLI_DATA;
  h.type = type;
  h.tail = len - PKT_TAIL;
  std::memcpy(buf, &h, sizeof h);
}

void mj_pkt_send(mj_pkt* p, const uint8_t* msg, uint32_t len) {
  if (!p || !msg || len < PKT_HEAD) return;
  uint32_t kind = pkt_head_get(msg).kind;
  if (kind >= KIND_NUM) return;
  // The message is copied, so the caller may reuse its buffer at once.
  slot_fill(p->send_p[kind], msg, len, "r_xbuf");
}

void pkt_send_free(mj_pkt*, pkt_slot* s) {
  if (s) slot_free(s);
}

void pkt_recv_free(mj_pkt*, pkt_slot* s) {
  if (s) slot_free(s);
}

void pkt_send_purge(mj_pkt* p, uint32_t word, uint32_t type) {
  if (p) slot_purge(p->send_p, word, type);
}

void pkt_recv_purge(mj_pkt* p, uint32_t word, uint32_t type) {
  if (p) slot_purge(p->recv_p, word, type);
}

void pkt_ack_mark(mj_pkt* p, const uint8_t* ack) {
  pkt_head a = pkt_head_get(ack);
  for (int k = 0; k < KIND_NUM; ++k) {
    pkt_slot* s = p->send_p[k];
    // Messages not offered yet are passed over, such as the answer recv_ser_ack has just queued
    // with the same sequence number.
    if (!s->in_use || !s->sent || s->ack) continue;
    pkt_head h = pkt_head_get(s->msg);
    if (h.addr.two == a.addr.two && h.addr.cli_seq == a.addr.cli_seq) {
      s->ack = 1;
      return;
    }
  }
}

void mj_pkt_ack_send(mj_pkt* p, const pkt_head& h) { ack_build(p, h, CLS_CLI_ACK); }

void mj_pkt_ack5_send(mj_pkt* p, const pkt_head& h) { ack_build(p, h, CLS_ACK10); }

void mj_pkt_join_send(mj_pkt* p) {
  if (!p) return;
  uint8_t buf[LEN_JOIN];
  p->state = SES_JOINING;
  mj_pkt_head_set(p, buf, sizeof buf, PKT_JOIN);
  pkt_mark(buf, sizeof buf);
  mj_pkt_send(p, buf, sizeof buf);
}

void mj_pkt_team_send(mj_pkt* p, mjbtlteam* team, int32_t team_index) {
  if (!p || !team) return;
  both_purge(p, PKT_C_CHK);
  both_purge(p, PKT_START);
  mj_pkt_head_set(p, entry_buf, LEN_ENTRY, PKT_ENTRY);
  // The image is a snapshot: later changes to the team record are not in the message, even when it
  // is sent again.
  std::memcpy(entry_buf + ENTRY_TEAM, team, TEAM_IMG);
  pkt_u32_set(entry_buf, ENTRY_INDEX, uint32_t(team_index));
  p->team_index = PKT_TEAM_PENDING;
  // The pointer is kept because recv_entry_ans writes the seat and registration state through it;
  // the record must stay alive until then.
  p->team = team;
  pkt_mark(entry_buf, LEN_ENTRY);
  if (p->state == SES_READY) {
    entry_buf[16 + offsetof(pkt_addr, cls)] = CLS_ENTRY;
    pkt_recv_purge(p, 0, PKT_C_CHK);
  }
  mj_pkt_send(p, entry_buf, LEN_ENTRY);
}

uint32_t mj_pkt_stat_get() { return mj_pkt_cur ? mj_pkt_cur->stat : 0; }

void rbuf2_add(const uint8_t* msg, uint32_t len) {
  if (!msg || len < PKT_HEAD) return;
  pkt_head h = pkt_head_get(msg);
  if (h.kind >= KIND_NUM) return;
  for (int i = 0; i < mj_client.pkt_num && i < CHR_MAX; ++i) {
    mj_pkt* p = mj_client.pkt[i] ? mj_client.pkt[i]->pkt : nullptr;
    // The first session with the same client id gets the message; without a match it is dropped.
    if (!p || std::memcmp(p->addr.client_id, h.addr.client_id, sizeof h.addr.client_id) != 0) continue;
    slot_fill(p->recv_p[h.kind], msg, len, "rbuf2");
    return;
  }
}

void mj_pkt_update(mj_pkt* p) {
  if (!p) return;
  // Receiving comes first, so answers queued here go out in the same step. Each slot is tested in
  // its turn because handling an earlier one may have purged it.
  for (int k = 0; k < KIND_NUM; ++k)
    if (p->recv_p[k]->in_use && p->recv_p[k]->msg) recv_one(p, p->recv_p[k]);
  send_step(p);
}
