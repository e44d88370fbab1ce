// Stand-ins: see ser_stat_stand_in.h.
#include "match/ser_stat_stand_in.h"

#include <cstring>

#include "match/ser_mng.h"

// Stand-in: the riichi music check of the driver.
void riti_bgm_chk() {}

namespace {

mjbtlteam* ser_team_of(uint32_t player_id) {
  for (uint32_t k = 0; ser_tbl && k < ser_tbl->team_num && k < TEAM_MAX; ++k)
    if (ser_tbl->team[k].player_id == player_id) return &ser_tbl->team[k];
  return nullptr;
}

void team_set_pks(mjbtlteam* team, uint32_t pks) {
  mjbtlteam* t = team ? ser_team_of(team->player_id) : nullptr;
  if (!t) return;
  std::memcpy(t, team, sizeof *t);
  t->pks = pks;
}

}  // namespace

// Stand-ins: the driver's answer copies, whole records matched by player id.
void act_sta_end(mjbtlteam* team, uint32_t answer) {
  if (!team || !ser) return;
  if (ser_slot* s = slot_find(team->player_id)) s->act_res = answer;
  chr_to_mng_copy();
}

void act_sta_draw(uint32_t stat) {
  mjgamechr* own = mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr;
  if (ser && own && own->team)
    if (ser_slot* s = slot_find(own->team->player_id)) s->draw_done = stat;
  if (kari_mas_rec) kari_mas_rec->mode = KARI_NONE;
}

void chr_to_mng_copy() {
  if (!ser_tbl) return;
  if (rk3() && rk3() != &ser_tbl->sys) std::memcpy(&ser_tbl->sys, rk3(), sizeof(rk3_sys));
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->team)
      if (mjbtlteam* t = ser_team_of(mj_client.chr[i]->team->player_id))
        std::memcpy(t, mj_client.chr[i]->team, sizeof *t);
}

void mng_team_set37(mjbtlteam* team) { team_set_pks(team, PKS_SEL1); }
void mng_team_set38(mjbtlteam* team) { team_set_pks(team, PKS_SEL2); }
