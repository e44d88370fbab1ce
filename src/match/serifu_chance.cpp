// Speech chances at the discard.
#include "match/serifu_chance.h"

#include "rules/game_rand.h"

serifu_chance_rec serifu_st{};

void serifu_chance_reset() { serifu_st = {}; }

mjgamechr* serifu_chance_all() {
  const rk3_sys* s = rk3();
  const uint32_t chance = s && s->mode == 1 ? 60 : 20;
  mjgamechr* who = nullptr;
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX && !who; ++i) {
    mjgamechr* c = mj_client.chr[i];
    if (!c || !c->team || serifu_st.count != 0 || c->team->waza.serifu_st[1]) continue;
    // Marked before the roll, so a seat gets one try until the flag is cleared, even when the roll
    // fails.
    c->team->waza.serifu_st[1] = 1;
    if (game_rand() % 100 < chance) who = c;
  }
  if (!who) return nullptr;
  serifu_st.last = who;
  serifu_st.count = 1;
  serifu_st.last_turn = int32_t(game_rand() % 4);
  return who;
}

int serifu_chance(mjgamechr* chr) {
  if (!chr || !chr->hand || !chr->team) return -1;
  const int32_t d = chr->hand->sute_num, l = serifu_st.last_turn;
  uint32_t& once = chr->team->waza.serifu_st[0];
  int answer = -1;
  // With last_turn 4, the special line opens at discard 8, since 4 + 4 <= 8, and closes after 13.
  if (!once && d >= 8 && d <= 13 && l + 4 <= d) {
    answer = 1;
  } else {
    const int32_t gap = 4 + int32_t(game_rand() % 4) + int32_t(game_rand() % 2);
    if (l + gap <= d && int32_t(game_rand() % 100) < 25 + 20 * (d - l)) answer = 0;
  }
  // Any rolls above are already spent when the seat stays silent; only an accepted line changes
  // the spacing, the count and the once flag.
  if (chr == serifu_st.last || chr->hand->riti || answer < 0) return -1;
  serifu_st.last_turn = d + int32_t(game_rand() % 2);
  if (answer == 1) once = 1;
  ++serifu_st.count;
  serifu_st.last = chr;
  return answer;
}
