// Whole matches in one process: the server with its clients joined over the
// message layer, and a client side that reports every display at once and
// answers every decision of every seat with the computer player.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "match/cpu.h"
#include "match/seat_lookup.h"
#include "match/ser_fixture.h"
#include "match_game/match_seed.h"
#include "rules/hai_check.h"
#include "rules/naki.h"
#include "techniques/waza_cpu.h"
#include "techniques/waza_set.h"

struct hand_log {
  std::set<uint32_t> stats;  // every stat the hand passed
  int wins = 0, draws = 0;
  int32_t win_ten = 0;  // the winner's score
};

class MatchPlay : public SerTest {
 protected:
  void SetUp() override {
    SerTest::SetUp();
    static const uint32_t style[TEAM_MAX] = {NAKI_RND, NAKI_AHO, NAKI_SPD, NAKI_OFF};
    for (int k = 0; k < TEAM_MAX; ++k) team_set[k].naki_style = style[k];
  }

  static void seed(uint32_t s) { match_seed(s); }

  // Joins the seats and builds the first hand; false when the start failed.
  bool start(uint32_t mode, uint32_t teams) {
    if (pkt_start_up(mode, teams) != 1) return false;
    ser_kyoku_first(0, 1);
    total = points_total();
    return true;
  }

  static int64_t points_total() {
    const rk3_sys& s = ser_tbl->sys;
    int64_t t = 1000 * int64_t(s.riti_sticks);
    for (int i = 0; i < s.seats; ++i) t += s.seki[i].ten;
    return t;
  }

  // One decision of a seat object by the computer player.
  static uint32_t answer(mjgamechr* c, uint32_t pks) {
    seki_rec* h = c->hand;
    if (!h) return 1;
    switch (pks) {
      case 140: {
        c->sel_slot = -1;
        if (cpu_tumo_chk(c)) return 356;
        if (const int k = cpu_kan_chk(c)) return uint32_t(k);
        const int r = cpu_riti_chk(c);
        const int slot = r > 0 ? r - 1 : cpu_sute(c);
        c->sel_slot = -1;
        if (slot < 0 || slot >= HAND_SLOTS || !h->tehai[slot]) return 0;
        h->sel_pai = h->tehai[slot];
        h->riti_req = r > 0 ? 1 : 0;
        return r > 0 ? 162 : 1;
      }
      case 255: {
        const int r = cpu_naki_chk(c);
        // The computer player never asks for an open kan; a pon it wants
        // becomes one whenever the seat may, so that the kan road is played.
        if (r == CPU_PON && minkan_chk(h)) {
          h->opt_sel = h->opt[0];
          return 307;
        }
        return r == CPU_RON || r == CPU_PON || r == CPU_CHI ? uint32_t(r) : 1;
      }
      case 240:
        return 244;
      // Guards and deal-time techniques, by the computer's technique choice.
      case 165: case 191: case 221: case 262: case 286: case 310: case 337: case 359:
        return cpu_waza_phase(c->team, guard_phase(pks)) ? pks + 1 : 1;
      case 67: case 99: {
        if (!cpu_waza_phase(c->team, pks == 67 ? WP_HAIPAI1 : WP_HAIPAI2)) return 1;
        const mjgamechr* o = aite_chr(c->team);
        return cc_waza_set(&c->team->waza.use.rec, c->team, h, o ? o->hand : nullptr, c) ? pks + 2 : 1;
      }
      default:
        return 1;
    }
  }

  static int guard_phase(uint32_t pks) {
    switch (pks) {
      case 165: return WP_GRD_RITI;
      case 191: case 221: return WP_GRD_KAN;
      case 337: return WP_GRD_RON;
      case 359: return WP_GRD_TUMO;
      default: return WP_GRD_NAKI;
    }
  }

  void client_step() {
    if (kari.mode == KARI_DRAW) {
      const uint32_t s = kari.draw_stat;
      if (s == 401 || s == 402) {
        ended = s;
        return;
      }
      // The driver's per-hand reset of the seat objects.
      if (s == 26)
        for (int i = 0; i < mj_client.chr_num; ++i) {
          cpu_reset(mj_client.chr[i]);
          mj_client.chr[i]->tumo_decl = 0;
          mj_client.chr[i]->sel_slot = -1;
        }
      act_sta_draw(s);
      for (int i = 0; i < mj_client.chr_num; ++i)
        mj_client.chr[i]->pks_seen = -1, mj_client.chr[i]->pks_done = 0;
      return;
    }
    if (kari.mode != KARI_ACT) return;
    for (int i = 0; i < mj_client.chr_num; ++i) {
      mjgamechr* c = mj_client.chr[i];
      const uint32_t pks = c->team->pks;
      if (pks == PKS_IDLE) continue;
      if (int32_t(pks) != c->pks_seen) c->pks_seen = int32_t(pks), c->pks_done = 0;
      if (c->pks_done == c->pks_seen) continue;
      const uint32_t r = answer(c, pks);
      if (!r) continue;
      c->pks_done = c->pks_seen;
      if (pks == 35)
        mng_team_set37(c->team);
      else if (pks == 37)
        mng_team_set38(c->team);
      else
        act_sta_end(c->team, r < 3 ? pks : r);
    }
  }

  // Tiles and points of the server's round state.
  void check(const char* where) {
    if (!dealt) {
      ASSERT_EQ(points_total(), total) << where << " stat " << ser_tbl->stat;
      return;
    }
    char why[256] = "";
    ASSERT_TRUE(rk3_sys_push(&ser_tbl->sys));
    const int ok = hai_check(why, sizeof why);
    rk3_sys_pop();
    ASSERT_TRUE(ok) << where << " stat " << ser_tbl->stat << ": " << why;
    // After a draw the turn seat holds one tile more; after a discard no seat does.
    const uint32_t st = ser_tbl->stat;
    if (st == 131 || st == 151) {
      const rk3_sys& s = ser_tbl->sys;
      const int turn = s.seat_map[s.turn];
      for (int i = 0; i < s.seats; ++i) {
        int n = 0;
        for (pai p : s.seki[i].tehai) n += p != 0;
        const int want = 13 - 3 * s.seki[i].naki_num + (st == 131 && i == turn ? 1 : 0);
        ASSERT_EQ(n, want) << "seat " << i << " at stat " << st;
      }
    }
    ASSERT_EQ(points_total(), total) << where << " stat " << ser_tbl->stat;
  }

  // Plays frames until the match ends; false when it stalls.
  bool play(int frame_max = 400000) {
    hands.assign(1, {});
    for (int f = 0; f < frame_max && !ended; ++f) {
      client_step();
      const uint32_t was = ser_tbl->stat;
      pkt_step_all();
      const uint32_t now = ser_tbl->stat;
      if (now != was) {
        if (now == 26 && was != 26) hands.push_back({});
        hands.back().stats.insert(now);
        if (now == 380) {
          ++hands.back().wins;
          const seki_rec* w = mng_hand_agari();
          hands.back().win_ten = w ? w->kekka.ten : 0;
        }
        if (now == 389) ++hands.back().draws;
        // The wall holds the tiles from the deal on.
        if (now == 62) dealt = true;
        if (now == 26) dealt = false;
        if (ser_stat_kind_of(now) != STAT_INTERNAL) {
          check("step");
          if (::testing::Test::HasFatalFailure()) return false;
        }
      }
    }
    return ended != 0;
  }

  int64_t total = 0;
  uint32_t ended = 0;
  bool dealt = false;
  std::vector<hand_log> hands;
};
