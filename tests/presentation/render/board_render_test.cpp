// One frame of a four-seat table after the deal and a few discards: every
// hand, a meld, the rivers with a riichi tile and a called tile, two dora,
// the table information and the four status panels.
#include <cstring>

#include "base/game_main.h"
#include "base/render/screen_pools.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "framework/AppState.h"
#include "framework/Game3D.h"
#include "framework/render/frame.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_pic.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"

namespace {

class BoardFrame : public RenderFrame {
 protected:
  rk3_sys sys{};
  mjgamechr chr[4]{};

  void SetUp() override {
    fade_forget();
    disp_conf = disp_conf_rec{1280, 720, 1280, 720, 0, 0, 0};
    g_present_view = PresentView{};
    spr_init();
    tex_init();
    layer_init();
    std::memset(&sys, 0, sizeof sys);
    ASSERT_TRUE(rk3_sys_push(&sys));
  }
  void TearDown() override {
    for (mjgamechr& c : chr) chr_pic_free(&c);
    ma_sprite_free();
    dora_disp_sw = nokori_disp_sw = 0;
    rk3_sys_pop();
    mj_client = {};
    spr_free_all();
    tex_free_all();
    RenderFrame::TearDown();
  }
};

TEST_F(BoardFrame, ADealtFourSeatTable) {
  open(1280, 720);
  sys.mode = 2;
  ma_sprite_make();
  ASSERT_NE(ma_img[4], nullptr);
  sys.seats = 4;
  mj_client.chr_num = 4;
  for (int i = 0; i < 4; ++i) {
    chr[i].seat = i;
    chr[i].pos = i;
    chr[i].sel_slot = -1;
    chr[i].hand = &sys.seki[i];
    sys.seki[i].seat = uint8_t(i);
    for (int s = 0; s < 13; ++s) sys.seki[i].tehai[s] = pai_make((s * 3 + i * 7) % 34 + 1, 1);
    tehai_sort(sys.seki[i].tehai);
    mj_client.chr[i] = &chr[i];
    sys.seki[i].kaze = uint8_t(i);
    sys.seki[i].oya_flag = i ? 1 : 0;
    sys.seki[i].ten = 25000 - 1300 * i * i;
    sys.seat_map[i] = uint8_t(i);
    chr_pic_load(&chr[i]);
  }
  sys.seki[0].tehai[13] = pai_make(32, 2);  // the own seat's drawn tile
  // Seat 2 holds a pon; its concealed tiles shrink by three.
  seki_rec& s2 = sys.seki[2];
  s2.naki_num = 1;
  s2.naki[0] = {NAKI_PON, 1, 3, pai_make(31, 1), {pai_make(31, 1), pai_make(31, 2), pai_make(31, 3), 0}};
  for (int s = 10; s < 13; ++s) s2.tehai[s] = 0;
  for (int turn = 0; turn < 7; ++turn)
    for (int i = 0; i < 4; ++i) ASSERT_EQ(sute_set(&sys.seki[i], pai_make((turn * 5 + i * 3) % 34 + 1, 3), 0), 1);
  sys.seki[1].riti = 1;
  sys.seki[1].riti_sute_num = 3;
  sys.kawa[6].status = KAWA_PON;  // a called tile lies grey
  for (int i = 0; i < YAMA_CELLS; ++i) sys.yama[i].hai = pai_make(i % 34 + 1, 2);
  sys.dora_pos = 20;
  sys.dora_num = 2;
  sys.riti_sticks = 1;
  sys.honba = 12;
  sys.drawable = 70;
  sys.drawn = 28;
  sys.turn = 1;
  sys.seki[3].ten = -2300;
  dora_disp_sw = nokori_disp_sw = 1;
  tehai_disp_all();
  ba_disp();
  panel_disp_all();
  sutehai_disp_all();
  game_draw_frame();
  compare("board_four_seats");
}

}  // namespace
