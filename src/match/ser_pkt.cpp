// The server's side of the match messages: building and queueing its own
// messages, the connection messages of every slot, the team registration and
// the handling of every inbound message.
#include <cstring>

#include "base/log.h"
#include "match/mj_pkt.h"
#include "match/ser_mng.h"
#include "match/match_cli.h"
#include "techniques/waza_chk.h"

namespace {

// Registration works on its own copy of the image before it reaches a team.
mjbtlteam entry_team;

void pkt_plain(const pkt_addr* addr, uint32_t type, uint32_t stat) {
  uint8_t buf[LEN_PLAIN];
  pkt_head_set(addr, buf, sizeof buf, type);
  pkt_u32_set(buf, offsetof(pkt_head, stat), stat);
  tpkt2_add(buf, sizeof buf);
}

// Queues a plain message unless one of its type is already queued.
void pkt_plain_once(const ser_slot& s, uint32_t type, uint32_t stat) {
  if (!tpkt2_find(&s.addr, type)) pkt_plain(&s.addr, type, stat);
}

void pkt_full_build(const pkt_addr* addr, uint32_t type, uint32_t flag) {
  uint8_t* b = ser->send_buf;
  if (!b || ser->send_size < LEN_FULL) return;
  uint32_t n = ser_tbl->team_num < TEAM_MAX ? ser_tbl->team_num : TEAM_MAX;
  pkt_head_set(addr, b, LEN_FULL, type);
  pkt_u32_set(b, FULL_FLAG, flag);
  pkt_u32_set(b, FULL_MINUS1, 0xFFFFFFFFu);
  pkt_u32_set(b, FULL_TEAM_NUM, n);
  pkt_u32_set(b, FULL_MODE, ser_tbl->mode);
  for (uint32_t i = 0; i < 3; ++i) pkt_u32_set(b, FULL_ONES + 4 * i, 1);
  std::memcpy(b + FULL_SYS, &ser_tbl->sys, SYS_IMG);
  for (uint32_t k = 0; k < n; ++k) {
    std::memcpy(b + FULL_TEAM + k * TEAM_IMG, &ser_tbl->team[k], TEAM_IMG);
    if (ser_slot* s = ser_tbl->team_slot[k]) std::memcpy(b + FULL_ADDR + k * sizeof(pkt_addr), &s->addr, sizeof s->addr);
  }
  tpkt2_add(b, LEN_FULL);
}

// The ids of a registered team, member and technique records.
void team_ids_set(mjbtlteam* t, uint32_t slot_id) {
  t->team_id = team_id_of(slot_id);
  t->player_id = slot_id;
  for (int k = 0; k < TEAM_MEMBER_MAX; ++k) {
    btl_member& m = t->member[k];
    m.member_id = member_id_of(slot_id, k);
    m.team_id = t->team_id;
    for (int j = 0; j < MEMBER_WAZA_MAX; ++j) {
      m.waza[j].member_id = m.member_id;
      m.waza[j].team_id = t->team_id;
      m.waza[j].inst_id = waza_inst_id_of(m.member_id, j);
    }
    const uint32_t spare_id[2] = {WAZA_SPARE1_ID, WAZA_SPARE2_ID};
    for (int j = 0; j < 2; ++j) {
      m.spare[j].member_id = m.member_id;
      m.spare[j].team_id = t->team_id;
      m.spare[j].inst_id = m.member_id + spare_id[j];
    }
  }
}

// Steps 3 and 4 of the registration; the team index, or -1 when refused.
int32_t team_place(ser_slot* s, int32_t t) {
  if (t < 0) {
    for (int k = 0; k < TEAM_MAX; ++k)
      if (ser_tbl->team_slot[k] == s) return -1;
    t = int32_t(ser_tbl->entry_num);
  }
  // Only four teams fit the state block.
  if (t >= TEAM_MAX) return -1;
  s->entry = 1;
  s->team_index = t;
  ser_tbl->team_slot[t] = s;
  std::memcpy(&ser_tbl->team[t], &entry_team, sizeof entry_team);
  ser_tbl->team[t].seat = t;
  if (!s->team_flag[t]) ++ser_tbl->entry_num;
  s->team_flag[t] = 1;
  return t;
}

// The images a client sends back: the round state and every team matched by player id.
void team_update(const uint8_t* img) {
  uint32_t pid;
  std::memcpy(&pid, img + offsetof(mjbtlteam, player_id), sizeof pid);
  for (uint32_t k = 0; k < TEAM_MAX && k < ser_tbl->team_num; ++k)
    if (ser_tbl->team[k].player_id == pid) {
      std::memcpy(&ser_tbl->team[k], img, TEAM_IMG);
      return;
    }
}

void pkt_act_recv(const uint8_t* msg) {
  std::memcpy(&ser_tbl->sys, msg + ACT_SYS, SYS_IMG);
  for (uint32_t k = 0; k < TEAM_MAX; ++k) team_update(msg + ACT_TEAM + k * TEAM_IMG);
}

ser_slot* slot_of_client(const pkt_addr* a) {
  for (ser_slot& s : ser->slot)
    if (s.in_use && std::memcmp(s.addr.client_id, a->client_id, sizeof a->client_id) == 0) return &s;
  return nullptr;
}

void ser_reset() {
  ser->state = SER_STATE_NEW;
  ser->team_num = 0;
  ser->join_num = 0;
}

// A client acknowledgement (class 2), by the type it acknowledges.
void recv_cli_ack(ser_que* e, const pkt_head& h) {
  const pkt_addr* a = &h.addr;
  ser_slot* s = slot_find(a->slot_id);
  switch (h.type) {
    case PKT_STATE:
    case PKT_ENTRY_END:
    case PKT_FULL:
      if (s) s->ack = h.type;
      ser_free_type(a, h.type);
      break;
    case PKT_ENTRY:
      ser_free_type(a, PKT_ENTRY);
      slot_sta_set(a, CON_READY);
      break;
    case PKT_ENTRY_ANS:
      ser_free_type(a, PKT_ENTRY_ANS);
      slot_sta_set(a, CON_ENTRY);
      break;
    case PKT_ENTRY_ACK:
      if (s) s->ack = PKT_ENTRY_ACK;
      ser_free_type(a, PKT_START);
      ser_free_type(a, PKT_ENTRY_ACK);
      break;
    case PKT_C_CHK:
    case PKT_FULL_REQ:
    case PKT_DRAW:
    case PKT_DRAW_END:
    case PKT_ACT:
    case PKT_ACT_END:
    case PKT_KYOKU:
    case PKT_HAIPAI:
    case PKT_TEAM_UP:
      ser_free_type(a, h.type);
      break;
    case PKT_JOIN_ANS:
      slot_sta_set(a, CON_READY);
      for (uint32_t t : {PKT_JOIN, PKT_JOIN_ANS, PKT_JOIN_ACK}) ser_free_type(a, t);
      break;
    default:
      e->done = 1;
      return;
  }
  if (e->in_use) tpkt_del(e);
}

void recv_one(ser_que* e) {
  pkt_head h = pkt_head_get(e->msg);
  switch (h.addr.cls) {
    case CLS_DATA:
    case CLS_ENTRY:
      tpkt_recv(e);
      return;
    case CLS_ACK10:
      tpkt_del(e);
      ser_free_type(&h.addr, h.type);
      return;
    case CLS_CLI_ACK:
      recv_cli_ack(e, h);
      return;
    default:
      e->done = 1;
  }
}

}  // namespace

uint32_t pkt_u32(const uint8_t* msg, uint32_t ofs) {
  uint32_t v;
  std::memcpy(&v, msg + ofs, sizeof v);
  return v;
}

void pkt_u32_set(uint8_t* msg, uint32_t ofs, uint32_t v) { std::memcpy(msg + ofs, &v, sizeof v); }

pkt_head pkt_head_get(const uint8_t* msg) {
  pkt_head h;
  std::memcpy(&h, msg, sizeof h);
  return h;
}

uint32_t pkt_len_need(uint32_t type) {
  switch (type) {
    case PKT_STATE:
    case PKT_ENTRY_ANS:
    case PKT_DRAW_END:
      return PKT_HEAD + 4;
    case PKT_JOIN_ANS:
      return PKT_HEAD + 8;
    case PKT_ENTRY:
      return ENTRY_INDEX + 4;
    case PKT_SYS_UP:
      return LEN_SYS_UP;
    case PKT_TEAM_UP:
      return LEN_TEAM_UP;
    case PKT_FULL:
    case PKT_KYOKU:
      return FULL_ADDR + TEAM_MAX * sizeof(pkt_addr);
    case PKT_DRAW:
      return DRAW_TEAM + TEAM_MAX * TEAM_IMG;
    case PKT_ACT:
    case PKT_ACT_END:
      return ACT_TEAM + TEAM_MAX * TEAM_IMG;
    default:
      return PKT_HEAD;
  }
}

void pkt_head_set(const pkt_addr* addr, uint8_t* buf, uint32_t len, uint32_t type) {
  std::memset(buf, 0, len);
  pkt_head h{};
  if (addr) h.addr = *addr;
  h.addr.two = PKT_ADDR_TWO;
  h.addr.cls = CLS_DATA;
  h.addr.ser_seq = ser ? ser->seq++ : 0;
  h.addr.cli_seq = 0;
  h.kind = KIND_SER_DATA;
  h.type = type;
  std::memcpy(buf, &h, sizeof h);
}

void pkt_ack_send(const uint8_t* msg) {
  uint8_t buf[LEN_PLAIN] = {};
  pkt_head h = pkt_head_get(msg);
  h.mark[0] = h.mark[1] = 0;
  h.kind = KIND_SER_ACK;
  h.addr.cls = CLS_SER_ACK;
  h.addr.ser_seq = 0;
  h.stat = 0;
  h.tail = 0;
  std::memcpy(buf, &h, sizeof h);
  tpkt2_add(buf, sizeof buf);
}

void pkt_join_ans(ser_slot* slot, const pkt_addr* addr, uint32_t slot_id, int32_t slot_index) {
  (void)slot;
  uint8_t buf[LEN_JOIN_ANS];
  pkt_head_set(addr, buf, sizeof buf, PKT_JOIN_ANS);
  pkt_u32_set(buf, PKT_HEAD, slot_id);
  pkt_u32_set(buf, PKT_HEAD + 4, uint32_t(slot_index));
  tpkt2_add(buf, sizeof buf);
}

void pkt_full_send(ser_slot* slot, uint32_t type, uint32_t flag) {
  if (ser && slot) pkt_full_build(&slot->addr, type, flag);
}

void pkt_full_ans(const pkt_addr* addr) {
  if (ser) pkt_full_build(addr, PKT_FULL_REQ, 0);
}

void team_entry_recv(const pkt_addr* addr, int32_t team_index, const uint8_t* msg) {
  ser_slot* s = ser && addr ? slot_find(addr->slot_id) : nullptr;
  if (!s || !s->in_use) return;
  std::memcpy(&entry_team, msg + ENTRY_TEAM, sizeof entry_team);
  team_ids_set(&entry_team, s->slot_id);
  waza_team_entry(&entry_team, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  int32_t t = team_place(s, team_index);
  if (t < 0) {
    dbg_print("team_entry: slot %u team %d refused", s->slot_id, team_index);
    return;
  }
  uint8_t buf[LEN_ENTRY_ANS];
  pkt_head_set(&s->addr, buf, sizeof buf, PKT_ENTRY_ANS);
  pkt_u32_set(buf, PKT_HEAD, uint32_t(t));
  tpkt2_add(buf, sizeof buf);
}

void tpkt_recv(ser_que* e) {
  const uint8_t* m = e->msg;
  pkt_head h = pkt_head_get(m);
  const pkt_addr* a = &h.addr;
  if (h.type < PKT_RESET || h.type > PKT_TEAM_UP) {
    e->done = 1;
    return;
  }
  // A message too short for its payload is refused, never read past its end.
  if (e->len < pkt_len_need(h.type)) {
    dbg_print("tpkt_recv: type %u refused, %u bytes", h.type, e->len);
    tpkt_del(e);
    return;
  }
  switch (h.type) {
    case PKT_RESET:
      ser_reset();
      pkt_ack_send(m);
      break;
    case PKT_JOIN: {
      // A join offered again because its reply was lost keeps its first slot.
      if (ser_slot* s = slot_of_client(a)) {
        if (!tpkt2_find(&s->addr, PKT_JOIN_ANS)) pkt_join_ans(s, &s->addr, s->slot_id, s->index);
        break;
      }
      if (ser->join_num >= ser->slot_num) return;  // kept for the next step
      ser_slot* s = slot_join(m);
      if (!s) return;
      pkt_join_ans(s, &s->addr, s->slot_id, s->index);
      break;
    }
    case PKT_ENTRY:
      ser_free_type(a, PKT_C_CHK);
      ser_free_type(a, PKT_START);
      team_entry_recv(a, int32_t(pkt_u32(m, ENTRY_INDEX)), m);
      break;
    case PKT_FULL_REQ:
      pkt_full_ans(a);
      ser_free_type(a, PKT_C_CHK);
      break;
    case PKT_SYS_UP:
      std::memcpy(&ser_tbl->sys, m + PKT_HEAD, SYS_IMG);
      for (ser_slot& s : ser->slot)
        if (s.entry) slot_sta_set(&s.addr, CON_FULL);
      break;
    case PKT_DRAW_END:
      slot_draw_set(a, pkt_u32(m, PKT_HEAD));
      pkt_ack_send(m);
      break;
    case PKT_ACT_END:
      ser_free_type(a, PKT_ACT);
      slot_act_set(a, pkt_u32(m, PKT_HEAD));
      pkt_act_recv(m);
      pkt_ack_send(m);
      break;
    case PKT_TEAM_UP:
      team_update(m + PKT_HEAD);
      pkt_ack_send(m);
      break;
    default:
      e->done = 1;
      return;
  }
  if (e->in_use) tpkt_del(e);
}

void ser_con_send() {
  if (!ser) return;
  for (const ser_slot& s : ser->slot) {
    if (!s.in_use) continue;
    switch (s.con) {
      case CON_READY:
        pkt_plain_once(s, PKT_C_CHK, 0);
        break;
      case CON_START:
        if (s.ack != PKT_START) pkt_plain_once(s, PKT_START, 10);
        break;
      case CON_ENTRY:
        if (s.ack != PKT_ENTRY_ACK) pkt_plain_once(s, PKT_ENTRY_ACK, 0);
        break;
      case CON_ENTRY_DONE:
        pkt_plain_once(s, PKT_ENTRY_END, s.ack == PKT_ENTRY_END && ser_tbl->stat == 15 ? 15 : 0);
        break;
      case CON_FULL:
        if (s.ack != PKT_FULL && !tpkt2_find(&s.addr, PKT_FULL)) pkt_full_build(&s.addr, PKT_FULL, 0);
        break;
      default:
        break;
    }
  }
}

void ser_recv_all() {
  if (!ser) return;
  for (uint32_t i = 0; i < ser->in_num; ++i) {
    ser_que* e = ser->in_list[i];
    if (e && e->in_use && e->msg && !e->done) recv_one(e);
  }
}
