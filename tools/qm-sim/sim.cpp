#include "sim.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "match/cpu.h"
#include "match/seat_lookup.h"
#include "rules/game_rand.h"
#include "rules/hai_check.h"
#include "rules/kawa.h"
#include "rules/naki.h"
#include "rules/riti.h"
#include "rules/rk3_sys.h"
#include "rules/seisan.h"
#include "rules/yama.h"

namespace {

constexpr int32_t START_TEN = 25000;

// The policy's own choices come from a generator apart from the game's, so
// that the rules' random numbers are only those a match would draw.
struct policy_rand {
  uint32_t x;
  uint32_t next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  }
  bool chance(int one_in) { return next() % uint32_t(one_in) == 0; }
};

struct sim {
  sim_opts opt;
  sim_stats st{};
  policy_rand pr{1};
  int64_t total = 0;   // points plus 1,000 per stick, fixed within a match
  bool hand_ok = true;
  int hand_no = 0;

  // Seat objects and team copies for the computer player, one per seat
  // record, registered as the client's seat list.
  mjgamechr chr[SEKI_MAX]{};
  bool is_cpu(int rec) const { return opt.policy == SIM_CPU || (opt.policy == SIM_MIXED && rec % 2 == 0); }
  bool is_cpu(const seki_rec* k) const { return is_cpu(int(k - rk3()->seki)); }
  mjgamechr* cpu_of(const seki_rec* k) { return &chr[k - rk3()->seki]; }

  void trace(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
};

void line_out(FILE* f, const char* head, int hand_no, const char* fmt, va_list ap) {
  std::fprintf(f, head, hand_no);
  std::vfprintf(f, fmt, ap);
  std::fputc('\n', f);
}

void sim::trace(const char* fmt, ...) {
  if (!opt.trace) return;
  va_list ap;
  va_start(ap, fmt);
  line_out(opt.trace, "%d ", hand_no, fmt, ap);
  va_end(ap);
}

void sim::fail(const char* fmt, ...) {
  hand_ok = false;
  if (!opt.errors) return;
  va_list ap;
  va_start(ap, fmt);
  line_out(opt.errors, "hand %d: ", hand_no, fmt, ap);
  va_end(ap);
}

std::string tile(pai p) {
  static const char* const honour[] = {"E", "S", "W", "N", "Wh", "Gr", "Rd"};
  int k = pai_kind(p);
  char buf[16];
  if (k >= 1 && k <= 27)
    std::snprintf(buf, sizeof buf, "%d%c.%d", pai_num(k), "msp"[(k - 1) / 9], pai_copy(p));
  else if (k >= 28 && k <= 34)
    std::snprintf(buf, sizeof buf, "%s.%d", honour[k - 28], pai_copy(p));
  else
    std::snprintf(buf, sizeof buf, "?%d", p);
  return buf;
}

int hand_len(const seki_rec& k) {
  int n = 0;
  for (pai h : k.tehai) n += h != 0;
  return n;
}

int64_t points_total() {
  rk3_sys* s = rk3();
  int64_t t = 1000 * int64_t(s->riti_sticks);
  for (int i = 0; i < s->seats; ++i) t += s->seki[i].ten;
  return t;
}

int rec_of(const seki_rec* k) { return int(k - rk3()->seki); }

int pos_of(int rec) {
  for (int p = 0; p < rk3()->seats; ++p)
    if (rk3()->seat_map[p] == rec) return p;
  return 0;
}

// After every step: each tile in one place, hand sizes, points and sticks.
// holder is the seat that holds one tile more than its resting size.
void check(sim& m, const char* step, int holder) {
  char why[256];
  if (!hai_check(why, sizeof why)) m.fail("%s: tiles: %s", step, why);
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i) {
    const seki_rec& k = s->seki[i];
    int want = 13 - 3 * k.naki_num + (i == holder ? 1 : 0);
    if (hand_len(k) != want) m.fail("%s: seat %d holds %d tiles, wants %d", step, i, hand_len(k), want);
  }
  if (points_total() != m.total)
    m.fail("%s: points and sticks %lld, were %lld", step, (long long)points_total(), (long long)m.total);
}

bool value_honour(const seki_rec& k, int kind) {
  return kind >= PAI_HAKU || kind == pai_wind(k.kaze) || kind == pai_wind(rk3()->bakaze);
}

// How much a hand tile is worth keeping: copies, neighbours, a value honour.
int keep_score(const seki_rec& k, int slot) {
  int kind = pai_kind(k.tehai[slot]);
  int cnt[PAI_KINDS + 3] = {};
  for (pai h : k.tehai)
    if (h) ++cnt[pai_kind(h)];
  int score = 4 * (cnt[kind] - 1);
  if (kind >= PAI_TON) return score + (value_honour(k, kind) ? 1 : 0);
  int n = pai_num(kind);
  if (n > 1) score += 3 * (cnt[kind - 1] > 0);
  if (n < 9) score += 3 * (cnt[kind + 1] > 0);
  if (n > 2) score += cnt[kind - 2] > 0;
  if (n < 8) score += cnt[kind + 2] > 0;
  return score + (n >= 3 && n <= 7);
}

// The fixed discard rule: the least useful tile, the later slot on a tie;
// only slots allowed by the mask (null: any).
int discard_slot(const seki_rec& k, const uint8_t* allowed) {
  int best = -1, best_score = 0;
  for (int i = 0; i < 14; ++i) {
    if (!k.tehai[i] || (allowed && !allowed[i])) continue;
    int sc = keep_score(k, i);
    if (best < 0 || sc <= best_score) {
      best = i;
      best_score = sc;
    }
  }
  return best;
}

// loser: the seat that dealt in, null for a self-draw.
void settle_win(sim& m, seki_rec* w, const char* how, const seki_rec* loser) {
  rk3_sys* s = rk3();
  ++m.st.win[m.is_cpu(w)];
  if (loser) ++m.st.dealin[m.is_cpu(loser)];
  s->winner = pos_of(rec_of(w));
  agari_ten_set();
  if (w->kekka.ten <= 0) m.fail("%s win of seat %d scored nothing", how, rec_of(w));
  agari_ten_move();
  m.trace("%s s%d ten %d fu %d han %d yaku %d", how, rec_of(w), w->kekka.ten, w->kekka.fu,
          w->kekka.han, w->kekka.yaku_num);
  kyoku_next();
  riti_clear();
}

enum turn_end { GOING, ENDED };

void kan_trace(sim& m, const seki_rec* k, const naki_opt& o) {
  static const char* const name[] = {"", "ankan", "chi", "pon", "minkan", "kakan"};
  m.trace("%s s%d %s %s %s %s", name[o.type < 6 ? o.type : 0], rec_of(k), tile(o.hai[0]).c_str(),
          tile(o.hai[1]).c_str(), tile(o.hai[2]).c_str(), tile(o.hai[3]).c_str());
}

// The replacement draw after any kan; false when the wall had none.
bool rinsyan(sim& m, seki_rec* k) {
  if (!rinsyan_tumo(k)) {
    m.fail("no replacement tile after a kan");
    return false;
  }
  naki_kan_clear();
  m.trace("rinsyan s%d %s", rec_of(k), tile(k->tehai[tumo_slot(k)]).c_str());
  check(m, "rinsyan", rec_of(k));
  return true;
}

// The seat has drawn: self-draw win, else its kans (each followed by the
// chance to rob an added kan and the replacement draw).
turn_end after_draw(sim& m, seki_rec* k) {
  for (;;) {
    const bool cpu = m.is_cpu(k);
    if (cpu ? cpu_tumo_chk(m.cpu_of(k)) != 0 : tumo_agari_chk(k) != 0) {
      if (!k->tumo) m.fail("self-draw win of seat %d without the self-draw flag", rec_of(k));
      bool rin = k->rinsyan;
      settle_win(m, k, rin ? "tumo-rinsyan" : "tumo", nullptr);
      ++m.st.tumo;
      m.st.rinsyan += rin;
      return ENDED;
    }
    if (cpu ? !cpu_kan_chk(m.cpu_of(k)) : !ankan_chk(k)) return GOING;
    naki_opt o = cpu ? k->opt_sel : k->opt[0];
    naki_set(k, &o);
    ++m.st.kans;
    kan_trace(m, k, o);
    check(m, "kan", -1);
    if (o.type == NAKI_KAKAN) {
      chankan_opt_all();
      rk3_sys* s = rk3();
      if (s->opt_num > 0) {
        seki_rec* w = &s->seki[s->opt_seat[0]];
        w->ron = 1;
        w->chankan = 1;
        settle_win(m, w, "chankan", k);
        ++m.st.ron;
        ++m.st.chankan;
        return ENDED;
      }
    }
    if (!rinsyan(m, k)) return ENDED;
  }
}

void discard(sim& m, seki_rec* k) {
  int slot, riti = 0;
  if (m.is_cpu(k)) {
    mjgamechr* c = m.cpu_of(k);
    c->sel_slot = -1;
    const int r = cpu_riti_chk(c);
    riti = r > 0;
    slot = riti ? r - 1 : cpu_sute(c);
    c->sel_slot = -1;
  } else if (k->riti) {
    slot = tumo_slot(k);
  } else if (riti_chk(k) && riti_hai_chk(k) > 0) {
    slot = discard_slot(*k, k->riti_hai);
    riti = 1;
  } else {
    slot = discard_slot(*k, nullptr);
  }
  pai x = slot >= 0 && slot < HAND_SLOTS ? k->tehai[slot] : 0;
  if (!x || !sute_set(k, x, riti)) {
    m.fail("seat %d could not discard slot %d", rec_of(k), slot);
    return;
  }
  tehai_sort(k->tehai);
  m.st.riti += riti;
  m.trace("%s s%d %s", riti ? "riichi" : "discard", rec_of(k), tile(x).c_str());
  check(m, "discard", -1);
}

// Carries out a chi or pon; the caller discards next without a draw.
void call_set(sim& m, seki_rec* c, const naki_opt& o) {
  naki_set(c, &o);
  ++m.st.calls;
  kan_trace(m, c, o);
  check(m, "call", rec_of(c));
}

enum call_end { NO_CALL, CALLED, CALL_ENDED };

call_end pon_or_kan(sim& m, seki_rec* c, int flags, seki_rec** next) {
  rk3_sys* s = rk3();
  int kind = pai_kind(s->kawa[s->kawa_num - 1].hai);
  if ((flags & NAKI_F_MINKAN) && m.pr.chance(2) && minkan_chk(c)) {
    naki_opt o = c->opt[0];
    naki_set(c, &o);
    ++m.st.calls;
    ++m.st.kans;
    kan_trace(m, c, o);
    check(m, "minkan", -1);
    *next = c;
    if (!rinsyan(m, c)) return CALL_ENDED;
    return after_draw(m, c) == ENDED ? CALL_ENDED : CALLED;
  }
  if ((flags & NAKI_F_PON) && (value_honour(*c, kind) || m.pr.chance(4)) && pon_opt(c)) {
    call_set(m, c, c->opt[0]);
    *next = c;
    return CALLED;
  }
  return NO_CALL;
}

// The options on the last discard: ron first, then pon and open kan, then chi.
call_end calls(sim& m, seki_rec** next) {
  naki_opt_all();
  rk3_sys* s = rk3();
  int num = s->opt_num;
  int seat[4], flag[4], answer[4];
  for (int i = 0; i < num; ++i) {
    seat[i] = s->opt_seat[i];
    flag[i] = s->opt_flag[i];
  }
  // The computer seats answer first, all on the same discard.
  for (int i = 0; i < num; ++i) answer[i] = m.is_cpu(seat[i]) ? cpu_naki_chk(&m.chr[seat[i]]) : 0;
  for (int i = 0; i < num; ++i)
    if (m.is_cpu(seat[i]) ? answer[i] == CPU_RON : (flag[i] & NAKI_F_RON) != 0) {
      seki_rec* w = &s->seki[seat[i]];
      w->ron = 1;
      settle_win(m, w, "ron", &s->seki[s->kawa[s->kawa_num - 1].seat]);
      ++m.st.ron;
      return CALL_ENDED;
    }
  for (int i = 0; i < num; ++i) {
    seki_rec* c = &s->seki[seat[i]];
    if (answer[i] == CPU_PON) {
      call_set(m, c, c->opt_sel);
      *next = c;
      return CALLED;
    }
    if (m.is_cpu(seat[i])) continue;
    call_end r = pon_or_kan(m, c, flag[i], next);
    if (r != NO_CALL) return r;
  }
  for (int i = 0; i < num; ++i) {
    seki_rec* c = &s->seki[seat[i]];
    if (answer[i] == CPU_CHI) {
      call_set(m, c, c->opt_sel);
      *next = c;
      return CALLED;
    }
    if (m.is_cpu(seat[i])) continue;
    if ((flag[i] & NAKI_F_CHI) && m.pr.chance(6) && tiichk(c)) {
      call_set(m, c, c->opt[m.pr.next() % uint32_t(c->opt_num)]);
      *next = c;
      return CALLED;
    }
  }
  return NO_CALL;
}

void exhaustive_draw(sim& m) {
  rk3_sys* s = rk3();
  ryu_set();
  int result = s->ryu_result;
  ryu_end();
  // The referee's rotation after a draw the dealer was not ready for.
  if (result == 2 && ++s->oya >= s->seats) {
    s->oya = 0;
    ++s->bakaze;
  }
  ++m.st.ryu;
  m.trace("ryukyoku result %d", result);
}

struct table_pos {
  int oya, honba, bakaze, hands;
};

table_pos table_now() {
  rk3_sys* s = rk3();
  return {s->oya, s->honba, s->bakaze, s->hands_played};
}

// Dealer, honba and round wind after the hand: the dealer stays with one
// more honba, or the deal passes on with honba reset (a win) or kept (a draw).
void check_progress(sim& m, const table_pos& was, bool dealer_stays, bool honba_kept) {
  table_pos want = was;
  ++want.hands;
  if (dealer_stays) {
    ++want.honba;
  } else {
    if (!honba_kept) want.honba = 0;
    if (++want.oya >= rk3()->seats) {
      want.oya = 0;
      ++want.bakaze;
    }
  }
  table_pos now = table_now();
  if (std::memcmp(&now, &want, sizeof now) != 0)
    m.fail("after the hand dealer %d honba %d round %d hands %d, want %d %d %d %d", now.oya, now.honba,
           now.bakaze, now.hands, want.oya, want.honba, want.bakaze, want.hands);
}

// Draws, discards and calls until a win (true) or the wall runs out.
bool play_turns(sim& m) {
  rk3_sys* s = rk3();
  seki_rec* k = turn_hand();
  bool draw = true;
  for (;;) {
    if (draw) {
      if (s->drawn >= s->drawable) return false;
      if (!tumo_set(k)) {
        m.fail("the draw cell was not hidden");
        return false;
      }
      m.trace("draw s%d %s", rec_of(k), tile(k->tehai[tumo_slot(k)]).c_str());
      check(m, "draw", rec_of(k));
      if (after_draw(m, k) == ENDED) return true;
    }
    discard(m, k);
    if (!m.hand_ok) return false;
    call_end c = calls(m, &k);
    if (c == CALL_ENDED) return true;
    draw = c == NO_CALL;
    if (draw) {
      if (s->drawn >= s->drawable) return false;
      s->turn = uint8_t((s->turn + 1) % s->seats);
      k = turn_hand();
    }
  }
}

// The shuffle stacks two fixed hands for the starting-hand generator to
// replace; with no generator here, the whole wall is shuffled once more.
void yama_mix() {
  rk3_sys* s = rk3();
  for (int i = YAMA_CELLS - 1; i > 0; --i) {
    int j = game_rand() % (i + 1);
    if (j != i) yama_swap(s->yama[i].hai, s->yama[j].hai);
  }
}

// One hand from the shuffle to the settlement.
void play_hand(sim& m) {
  rk3_sys* s = rk3();
  kyoku_init();
  for (mjgamechr& c : m.chr) {
    cpu_reset(&c);
    c.sel_slot = -1;
    c.tumo_decl = 0;
  }
  yama_shuffle();
  yama_mix();
  haipai_deal();
  dora_open();
  tehai_sort_all();
  m.trace("deal dealer %d honba %d round %d sticks %d", s->oya, s->honba, s->bakaze, s->riti_sticks);
  check(m, "deal", -1);
  table_pos was = table_now();
  if (play_turns(m)) {
    seki_rec* w = agari_hand();
    check(m, "settlement", w && !w->ron ? rec_of(w) : -1);
    check_progress(m, was, w && w->oya_flag == 0, false);
    return;
  }
  if (!m.hand_ok) return;
  exhaustive_draw(m);
  check(m, "exhaustive draw", -1);
  // Result 3 (a seat at 0 or below) ends the match: no rotation is due.
  if (s->ryu_result != 3) check_progress(m, was, s->ryu_result == 1, true);
}

// The game's generator and pools from the seed; nothing is ever stirred in.
void rand_seed(uint32_t seed) {
  uint32_t x = seed * 2654435761u + 0x9E3779B9u;
  auto next = [&x] {
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return uint16_t(x);
  };
  game_rand_state g{};
  g.w0 = next();
  g.w1 = next();
  g.w2 = next();
  g.w3 = next();
  game_rand_state_set(g);
  rand_pool_make(game_rand());
  rand100_make(game_rand());
}

// Every seat object on its seat record with a computer team copy; call
// styles differ by seat so that each is played.
void seats_join(sim& m) {
  static mjbtlteam team[SEKI_MAX];
  static const uint32_t style[SEKI_MAX] = {NAKI_RND, NAKI_AHO, NAKI_SPD, NAKI_OFF};
  rk3_sys* s = rk3();
  mj_client = {};
  for (int i = 0; i < s->seats; ++i) {
    mjgamechr& c = m.chr[i];
    c = {};
    team[i] = {};
    team[i].cpu_flag = 1;
    team[i].seat = i;
    team[i].naki_style = style[i];
    team[i].player_id = uint32_t(i + 1);
    team[i].team_id = team_id_of(uint32_t(i + 1));
    std::snprintf(team[i].name, sizeof team[i].name, "seat%d", i);
    c.seat = c.pos = i;
    c.team = &team[i];
    c.hand = &s->seki[i];
    c.sel_slot = -1;
    mj_client.chr[mj_client.chr_num++] = &c;
  }
}

void match_start(sim& m) {
  rk3_sys_init(m.opt.seats == 2 ? 1 : 2);
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i) {
    seki_rec& k = s->seki[i];
    k.seat = uint8_t(i);
    k.player_id = i + 1;
    std::snprintf(k.name, sizeof k.name, "seat%d", i);
    k.ten_start = k.ten = START_TEN;
  }
  s->seats_reg = uint8_t(s->seats);
  seki_set(0, 1);
  seats_join(m);
  m.total = points_total();
  m.trace("match seats %d", int(s->seats));
}

bool match_over() {
  rk3_sys* s = rk3();
  if (s->bakaze >= 2) return true;
  for (int i = 0; i < s->seats; ++i)
    if (s->seki[i].ten < 1) return true;
  return false;
}

}  // namespace

sim_stats sim_hands(const sim_opts& opts) {
  sim m;
  m.opt = opts;
  m.pr.x = opts.seed * 2246822519u + 374761393u;
  if (!m.pr.x) m.pr.x = 1;
  rand_seed(opts.seed);
  match_start(m);
  for (m.hand_no = 0; m.hand_no < opts.count; ++m.hand_no) {
    m.hand_ok = true;
    play_hand(m);
    ++m.st.hands;
    if (m.hand_ok) {
      ++m.st.passed;
    } else {
      ++m.st.failed;
      m.total = points_total();
    }
    if (match_over()) match_start(m);
  }
  mj_client = {};
  for (int i = 0; i < opts.seats; ++i) ++m.st.seats_of[m.is_cpu(i)];
  rk3_sys_free();
  return m.st;
}
