// The start of a match on the message layer: every seat joins, the server
// starts them, each team registers, and the registration completes.
#include <cstring>

#include "base/log.h"
#include "match/mj_pkt.h"
#include "match/ser_mng.h"
#include "match/match_cli.h"

namespace {

// Far more frames than a join, a start or a registration needs, resends
// included; a wait that outlasts it has failed.
constexpr int START_STEP_MAX = 2000;

template <class Done>
bool step_until(Done done) {
  for (int i = 0; i < START_STEP_MAX; ++i) {
    if (done()) return true;
    pkt_step_all();
  }
  return done();
}

bool seat_join(int seat) {
  mjgamepkt* e = mjgamepkt_add(seat, &team_set[seat]);
  if (!e || !e->pkt) return false;
  mj_pkt* p = e->pkt;
  mj_pkt_join_send(p);
  return step_until([p] { return p->state == SES_READY; });
}

}  // namespace

void pkt_step_all() {
  for (int i = 0; i < mj_client.pkt_num && i < CHR_MAX; ++i)
    if (mj_client.pkt[i]) mj_pkt_update(mj_client.pkt[i]->pkt);
  ser_mng_main();
}

int pkt_start_up(uint32_t mode, uint32_t team_num) {
  if (!ser || team_num == 0 || team_num > TEAM_MAX) return 0;
  for (uint32_t s = 0; s < team_num; ++s)
    if (!seat_join(int(s))) {
      dbg_print("start: seat %u did not join", s);
      return 0;
    }
  ser->mode = mode;
  ser->team_num = team_num;
  ser_tbl->stat = 10;
  ser_tbl->start_req = SER_START_REQ;
  ser_tbl->all_clients = 0;
  ser_team_init(mode, team_num);
  mj_pkt_cur = mj_client.pkt[0]->pkt;
  if (!step_until([] { return mj_pkt_stat_get() == 10; })) return 0;
  for (uint32_t s = 0; s < team_num; ++s) {
    mjbtlteam* t = &team_set[s];
    mj_pkt_team_send(mj_client.pkt[s]->pkt, t, int32_t(s));
    if (!step_until([t] { return t->pks == PKS_ENTRY; })) {
      dbg_print("start: team %u did not register", s);
      return 0;
    }
  }
  return step_until([] { return mj_pkt_stat_get() == 15; }) ? 1 : 0;
}
