// The client endpoints and seat objects, and the messages that fill them.
#include "match/match_cli.h"

#include <cstring>

#include "base/mem.h"
#include "match/match_drv.h"
#include "match/mj_pkt.h"
#include "match/seat_lookup.h"
#include "match/ser_mng.h"

int mj_full_applied = 0;

namespace {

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
  // The image lies at an arbitrary offset in a message buffer, so the id is copied out rather than
  // read through a possibly misaligned pointer.
  std::memcpy(&id, img + offsetof(mjbtlteam, team_id), sizeof id);
  return id;
}

void sys_img_apply(const uint8_t* img) {
  if (rk3()) std::memcpy(rk3(), img, SYS_IMG);
}

// Messages 28 and 31: four team images matched by team id.
void teams_by_id(const uint8_t* img) {
  // img advances for unmatched images too, which keeps the following ones aligned with their
  // records.
  for (int k = 0; k < TEAM_MAX; ++k, img += TEAM_IMG) {
    mjgamechr* c = chr_of_team_id(img_team_id(img));
    if (c && c->team) std::memcpy(c->team, img, TEAM_IMG);
  }
}

uint32_t full_team_num(const uint8_t* msg) {
  // The count comes from the message; limiting it to TEAM_MAX keeps the loops inside the team
  // records a message has room for.
  uint32_t n = pkt_u32(msg, FULL_TEAM_NUM);
  return n < TEAM_MAX ? n : TEAM_MAX;
}

}  // namespace

// Answers null when the table is full or memory runs out. An endpoint whose mj_pkt_make failed is
// still listed with a null pkt, which is why later loops test pkt as well.
mjgamepkt* mjgamepkt_add(int seat, mjbtlteam* setup) {
  if (mj_client.pkt_num >= CHR_MAX) return nullptr;
  team_list = {};
  auto* e = static_cast<mjgamepkt*>(mem_alloc(sizeof(mjgamepkt), "mjgamepkt"));
  if (!e) return nullptr;
  *e = {setup, mj_pkt_make(seat), nullptr};
  if (e->pkt) {
    // Only the fourth byte varies, so seats 0 and 1 get 1 and 2 there and their client ids differ.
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
    // The packet state hangs off the entry, so it goes first. The entry's chr is not freed here;
    // mjgamechr_free_all owns the seat objects.
    mj_pkt_free(mj_client.pkt[i]->pkt);
    mem_free(mj_client.pkt[i]);
    mj_client.pkt[i] = nullptr;
  }
  mj_client.pkt_num = 0;
}

// The seat owns its copy of the team, but hand points into the shared rk3 record and is valid only
// as long as that lives. It stays null when no player_id equals the slot id, and team stays null
// when its allocation fails, so users test both.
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
  // Clearing the flag lets the next match's full message build its seats.
  mj_full_applied = 0;
}

// Builds the seat objects once; repeated full messages are ignored, which avoids duplicate seats.
void pkt_full_recv(const uint8_t* msg, uint32_t len) {
  if (mj_full_applied || len < pkt_len_need(PKT_FULL)) return;
  // This has to precede chr_make, which finds each seat's hand by the player ids in the shared
  // record.
  sys_img_apply(msg + FULL_SYS);
  for (uint32_t k = 0, n = full_team_num(msg); k < n && mj_client.chr_num < CHR_MAX; ++k) {
    pkt_addr a;
    std::memcpy(&a, msg + FULL_ADDR + k * sizeof a, sizeof a);
    mjgamechr* c = chr_make(&a, reinterpret_cast<const mjbtlteam*>(msg + FULL_TEAM + k * TEAM_IMG));
    if (!c) continue;
    c->seat = int32_t(k);
    // The first record in the message is the local player's; the driver relies on it being chr[0].
    c->own = k == 0;
    mj_client.chr[mj_client.chr_num++] = c;
    for (int i = 0; i < mj_client.pkt_num; ++i)
      if (mj_client.pkt[i] && mj_client.pkt[i]->pkt && mj_client.pkt[i]->pkt->addr.slot_id == a.slot_id)
        mj_client.pkt[i]->chr = c;
  }
  mj_full_applied = 1;
  // Runs last because it loads a picture for every seat in the list.
  ma_scr_init();
}

void pkt_sys34_recv(const uint8_t* msg, uint32_t len) {
  if (len < pkt_len_need(PKT_KYOKU)) return;
  sys_img_apply(msg + FULL_SYS);
  for (uint32_t k = 0, n = full_team_num(msg); k < n; ++k) {
    // Records are matched by slot id, not position, and copied over the existing team, so pointers
    // to it stay valid.
    mjgamechr* c = chr_of_slot(pkt_u32(msg, FULL_ADDR + k * sizeof(pkt_addr) + offsetof(pkt_addr, slot_id)));
    if (c && c->team) std::memcpy(c->team, msg + FULL_TEAM + k * TEAM_IMG, TEAM_IMG);
  }
  if (pkt_u32(msg, FULL_FLAG)) drv_disp_reset();
}

// Refreshes the records but, unlike message 31, leaves the display progress alone.
void pkt_sys28_recv(const uint8_t* msg, uint32_t len) {
  if (len < pkt_len_need(PKT_DRAW)) return;
  sys_img_apply(msg + DRAW_SYS);
  teams_by_id(msg + DRAW_TEAM);
}

void pkt_sys31_recv(const uint8_t* msg, uint32_t len) {
  if (len < pkt_len_need(PKT_ACT)) return;
  sys_img_apply(msg + ACT_SYS);
  teams_by_id(msg + ACT_TEAM);
  drv_disp_reset();
}
