// A small table for the display scenes: two or four seats with one member
// each, their seat pictures made, and the calls a scene takes to finish.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/fade.h"
#include "base/input.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "frontend/scene.h"
#include "match/match_drv.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_pic.h"
#include "presentation/ma_scene.h"
#include "presentation/ma_seat.h"
#include "rules/rk3_sys.h"

struct SceneFixture : ::testing::Test {
  rk3_sys sys{};
  mjgamechr chr[4]{};
  std::unique_ptr<mjbtlteam[]> teams{new mjbtlteam[4]{}};
  tex_rec waku{}, name{};

  void SetUp() override {
    spr_init();
    std::memset(&sys, 0, sizeof sys);
    ASSERT_TRUE(rk3_sys_push(&sys));
    input_trg = 0;
    ma_work_clear();
  }
  void TearDown() override {
    for (mjgamechr& c : chr) chr_pic_free(&c);
    ma_rwaku = {};
    rwaku_free();
    rk3_sys_pop();
    mj_client = {};
    spr_free_all();
    input_trg = 0;
    fade_end();
    scene_no = scene_next = 0;
  }
  void table(int n) {
    sys.mode = n == 2 ? 1 : 2;
    sys.seats = uint8_t(n);
    for (int i = 0; i < n; ++i) {
      sys.seat_map[i] = uint8_t(i);
      sys.seki[i].seat = uint8_t(i);
      mjbtlteam& t = teams[i];
      t.team_id = 3840 + uint32_t(i);
      t.member_num = 1;
      t.member[0].team_id = t.team_id;
      t.member[0].member_id = 100 + uint32_t(i);
      chr[i].seat = i, chr[i].pos = i, chr[i].hand = &sys.seki[i], chr[i].team = &t;
      chr[i].sel_slot = -1;
      mj_client.chr[i] = &chr[i];
      chr_pic_load(&chr[i]);
    }
    mj_client.chr_num = n;
  }
  // A technique of seat `i`'s first member, named as request A or the
  // after-discard reference.
  waza_rec* technique(int i, int kind, int code, int32_t* ref) {
    btl_member& m = teams[i].member[0];
    m.waza_num = 1;
    waza_rec& w = m.waza[0];
    w.in_use = 1, w.team_id = m.team_id, w.member_id = m.member_id, w.inst_id = 7;
    w.kind = uint16_t(kind), w.code = uint16_t(code);
    ref[0] = 1, ref[1] = int32_t(m.team_id), ref[2] = int32_t(m.member_id), ref[3] = 7;
    return &w;
  }
  // Calls of a scene until it reports done; -1 after `cap` calls.
  template <class F>
  static int calls_until_done(F scene, int cap = 2000) {
    for (int n = 1; n <= cap; ++n)
      if (scene(n == 1)) return n;
    return -1;
  }
};
