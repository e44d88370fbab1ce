// Stand-ins: see ser_stand_in.h.
#include "match/ser_stand_in.h"

#include <cstring>

#include "base/mem.h"
#include "match/mj_pkt.h"
#include "match/seat_lookup.h"
#include "match/ser_mng.h"

int mj_full_applied = 0;

namespace {

bool every_team_slot(uint32_t con, uint32_t ack) {
  uint32_t n = ser_tbl->team_num < TEAM_MAX ? ser_tbl->team_num : TEAM_MAX;
  if (n == 0 || ser_tbl->entry_num < n) return false;
  for (uint32_t k = 0; k < n; ++k) {
    const ser_slot* s = ser_tbl->team_slot[k];
    if (!s || s->con != con || s->ack != ack) return false;
  }
  return true;
}

void team_slots_set(uint32_t con, uint32_t free_type) {
  for (uint32_t k = 0; k < TEAM_MAX && k < ser_tbl->team_num; ++k) {
    ser_slot* s = ser_tbl->team_slot[k];
    if (!s) continue;
    if (free_type) ser_free_type(&s->addr, free_type);
    slot_sta_set(&s->addr, con);
  }
}

void stat10() {
  ser_tbl->phase = 0;
  if (every_team_slot(CON_ENTRY, PKT_ENTRY_ACK)) team_slots_set(CON_ENTRY_DONE, PKT_ENTRY_ACK);
  if (every_team_slot(CON_ENTRY_DONE, PKT_ENTRY_END)) ser_tbl->stat = 15;
}

void stat15() {
  if (!every_team_slot(CON_FULL, PKT_FULL)) return;
  team_slots_set(CON_PLAY, 0);
  ser_tbl->stat = 26;
}

void stat26() {
  ser_tbl->jump_stat = 0;
  ser_hand_backup();
  ser_tbl->tumo_choice = 0;
  ser_tbl->turn_start = 0;
  ser_tbl->phase = 2;
}

mjgamechr* chr_of_slot(uint32_t slot_id) {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->addr.slot_id == slot_id) return mj_client.chr[i];
  return nullptr;
}

mjgamechr* chr_of_team_id(uint32_t team_id) {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->team && mj_client.chr[i]->team->team_id == team_id)
      return mj_client.chr[i];
  return nullptr;
}

uint32_t img_team_id(const uint8_t* img) {
  uint32_t id;
  std::memcpy(&id, img + offsetof(mjbtlteam, team_id), sizeof id);
  return id;
}

void sys_img_apply(const uint8_t* img) {
  if (rk3()) std::memcpy(rk3(), img, SYS_IMG);
}

// Messages 28 and 31: four team images matched by team id.
void teams_by_id(const uint8_t* img) {
  for (int k = 0; k < TEAM_MAX; ++k, img += TEAM_IMG) {
    mjgamechr* c = chr_of_team_id(img_team_id(img));
    if (c && c->team) std::memcpy(c->team, img, TEAM_IMG);
  }
}

uint32_t full_team_num(const uint8_t* msg) {
  uint32_t n = pkt_u32(msg, FULL_TEAM_NUM);
  return n < TEAM_MAX ? n : TEAM_MAX;
}

}  // namespace

void ser_stat_main() {
  if (!ser_tbl) return;
  switch (ser_tbl->stat) {
    case 10: stat10(); break;
    case 15: stat15(); break;
    case 26: stat26(); break;
    default: break;
  }
}

void ser_kyoku_first(int a, int b) {
  if (!ser_tbl) return;
  rk3_sys_init(int(ser_tbl->mode));
  rk3_sys* s = rk3();
  if (!s) return;
  for (uint32_t k = 0; k < ser_tbl->team_num && k < TEAM_MAX && s->seats_reg < SEKI_MAX; ++k) {
    mjbtlteam& t = ser_tbl->team[k];
    if (ser_tbl->team_slot[k]) t.player_id = ser_tbl->team_slot[k]->slot_id;
    seki_rec& r = s->seki[s->seats_reg];
    r.player_id = int32_t(t.player_id);
    static_assert(sizeof r.name > sizeof t.name);
    std::memcpy(r.name, t.name, sizeof t.name);
    r.name[sizeof t.name] = 0;
    r.ten_start = r.ten = t.ten;
    r.seat = s->seats_reg;
    ++s->seats_reg;
  }
  seki_set(a, b);
  std::memcpy(&ser_tbl->sys, s, sizeof *s);
  team_slots_set(CON_FULL, 0);
}

void waza_team_entry(mjbtlteam* t0, mjbtlteam* t1, mjbtlteam* t2, mjbtlteam* t3, seki_rec* s0, seki_rec* s1,
                     seki_rec* s2, seki_rec* s3) {
  mjbtlteam* t[TEAM_MAX] = {t0, t1, t2, t3};
  seki_rec* s[TEAM_MAX] = {s0, s1, s2, s3};
  team_list = {};
  for (int i = 0; i < TEAM_MAX; ++i) {
    if (!t[i]) continue;
    team_list.team[team_list.num] = t[i];
    team_list.hand[team_list.num] = s[i];
    ++team_list.num;
  }
}

mjgamepkt* mjgamepkt_add(int seat, mjbtlteam* setup) {
  if (mj_client.pkt_num >= CHR_MAX) return nullptr;
  team_list = {};
  auto* e = static_cast<mjgamepkt*>(mem_alloc(sizeof(mjgamepkt), "mjgamepkt"));
  if (!e) return nullptr;
  *e = {setup, mj_pkt_make(seat), nullptr};
  if (e->pkt) {
    const uint8_t id[8] = {0xC0, 0xA8, 0x00, uint8_t(seat + 1), 0, 0, 0, 0};
    e->pkt->addr.seat = uint32_t(seat);
    std::memcpy(e->pkt->addr.client_id, id, sizeof id);
  }
  mj_client.pkt[mj_client.pkt_num++] = e;
  return e;
}

void mjgamepkt_free_all() {
  for (int i = 0; i < mj_client.pkt_num && i < CHR_MAX; ++i) {
    if (!mj_client.pkt[i]) continue;
    mj_pkt_free(mj_client.pkt[i]->pkt);
    mem_free(mj_client.pkt[i]);
    mj_client.pkt[i] = nullptr;
  }
  mj_client.pkt_num = 0;
}

mjgamechr* chr_make(const pkt_addr* addr, const mjbtlteam* team) {
  auto* c = static_cast<mjgamechr*>(mem_alloc(sizeof(mjgamechr), "mjgamechr"));
  if (!c) return nullptr;
  std::memset(c, 0, sizeof *c);
  c->team = static_cast<mjbtlteam*>(mem_alloc(sizeof(mjbtlteam), "mjbtlteam"));
  if (c->team) std::memcpy(c->team, team, sizeof *c->team);
  c->addr = *addr;
  c->sel_slot = -1;
  rk3_sys* s = rk3();
  for (int i = 0; s && i < SEKI_MAX && !c->hand; ++i)
    if (uint32_t(s->seki[i].player_id) == addr->slot_id) c->hand = &s->seki[i];
  return c;
}

void mjgamechr_free_all() {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i) {
    if (!mj_client.chr[i]) continue;
    mem_free(mj_client.chr[i]->team);
    mem_free(mj_client.chr[i]);
    mj_client.chr[i] = nullptr;
  }
  mj_client.chr_num = 0;
  mj_full_applied = 0;
}

void pkt_full_recv(const uint8_t* msg, uint32_t len) {
  if (mj_full_applied || len < pkt_len_need(PKT_FULL)) return;
  sys_img_apply(msg + FULL_SYS);
  for (uint32_t k = 0, n = full_team_num(msg); k < n && mj_client.chr_num < CHR_MAX; ++k) {
    pkt_addr a;
    std::memcpy(&a, msg + FULL_ADDR + k * sizeof a, sizeof a);
    mjgamechr* c = chr_make(&a, reinterpret_cast<const mjbtlteam*>(msg + FULL_TEAM + k * TEAM_IMG));
    if (!c) continue;
    c->seat = int32_t(k);
    c->own = k == 0;
    mj_client.chr[mj_client.chr_num++] = c;
    for (int i = 0; i < mj_client.pkt_num; ++i)
      if (mj_client.pkt[i] && mj_client.pkt[i]->pkt && mj_client.pkt[i]->pkt->addr.slot_id == a.slot_id)
        mj_client.pkt[i]->chr = c;
  }
  mj_full_applied = 1;
}

void pkt_sys34_recv(const uint8_t* msg, uint32_t len) {
  if (len < pkt_len_need(PKT_KYOKU)) return;
  sys_img_apply(msg + FULL_SYS);
  for (uint32_t k = 0, n = full_team_num(msg); k < n; ++k) {
    mjgamechr* c = chr_of_slot(pkt_u32(msg, FULL_ADDR + k * sizeof(pkt_addr) + offsetof(pkt_addr, slot_id)));
    if (c && c->team) std::memcpy(c->team, msg + FULL_TEAM + k * TEAM_IMG, TEAM_IMG);
  }
}

void pkt_sys28_recv(const uint8_t* msg, uint32_t len) {
  if (len < pkt_len_need(PKT_DRAW)) return;
  sys_img_apply(msg + DRAW_SYS);
  teams_by_id(msg + DRAW_TEAM);
}

void pkt_sys31_recv(const uint8_t* msg, uint32_t len) {
  if (len < pkt_len_need(PKT_ACT)) return;
  sys_img_apply(msg + ACT_SYS);
  teams_by_id(msg + ACT_TEAM);
}
