// The seat sprites beside the board: stand pictures, the acting-seat
// strip, the auto-discard switch, the action marker and the round frames.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/sprite.h"
#include "base/tex.h"
#include "match/match_drv.h"
#include "presentation/ma_pic.h"
#include "presentation/ma_seat.h"
#include "rules/rk3_sys.h"

namespace {

// Checks where the sprites beside the board land and when they show, by calling the display
// functions directly and reading seat_pics and ma_bg_spr. table() has to run before a display
// call: it makes the sprites, fills the shared picture tables with the fixture's own textures and
// binds one member to each seat. The cases then change a single fact, such as the turn, riichi or
// a missing picture, and draw again. TearDown clears the shared tables that point into the
// fixture.
struct SeatFixture : ::testing::Test {
  rk3_sys sys{};
  mjgamechr chr[4]{};
  std::unique_ptr<mjbtlteam[]> teams{new mjbtlteam[4]{}};
  tex_rec pics[MA_IMG_NUM]{};
  tex_rec stand[4][2]{};

  void SetUp() override {
    spr_init();
    std::memset(&sys, 0, sizeof sys);
    ASSERT_TRUE(rk3_sys_push(&sys));
  }
  void TearDown() override {
    for (mjgamechr& c : chr) chr_pic_free(&c);
    ma_bg_free();
    ma_sprite_free();
    // The entries point into pics, a member of this fixture, and would dangle once the test object
    // is gone.
    std::memset(ma_img, 0, sizeof ma_img);
    rk3_sys_pop();
    mj_client = {};
    mj_drv.result_show = 0;
    spr_free_all();
  }
  void table(int n) {
    sys.mode = n == 2 ? 1 : 2;
    sys.seats = uint8_t(n);
    ma_sprite_make();
    // The pictures go in before ma_bg_make runs, because it builds the backgrounds from these
    // entries and leaves out one whose entry is null.
    for (int i = 0; i < MA_IMG_NUM; ++i) ma_img[i] = &pics[i], pics[i].width = 1280, pics[i].height = 720;
    ma_bg_make();
    for (int i = 0; i < n; ++i) {
      sys.seat_map[i] = uint8_t(i);
      teams[i].team_id = 3840 + uint32_t(i);
      teams[i].member_num = 1;
      chr[i].seat = i, chr[i].pos = i, chr[i].hand = &sys.seki[i], chr[i].team = &teams[i];
      mj_client.chr[i] = &chr[i];
      chr_pic_load(&chr[i]);
      // Replaces what chr_pic_load left with textures of known size. Widths 400 and 401 tell the
      // two pictures of a seat apart.
      for (int m = 0; m < 2; ++m) {
        stand[i][m].width = 400 + m, stand[i][m].height = 700;
        seat_pics[i].stand[m] = &stand[i][m];
      }
    }
    mj_client.chr_num = n;
  }
};

TEST_F(SeatFixture, TheBackgroundTakesItsPrioritiesAndPlace) {
  table(2);
  EXPECT_EQ(ma_bg_spr[0]->priority, 1);
  EXPECT_EQ(ma_bg_spr[2]->priority, 8);
  EXPECT_EQ(ma_bg_spr[3]->priority, 9);
  EXPECT_EQ(ma_bg_spr[3]->y, 560) << "the two-seat lower strip";
  EXPECT_EQ(ma_bg_spr[3]->src_w, 1280);
  pics[0].width = 4096;
  // The sprites are rebuilt from the changed table: a width of 4096 comes out as a source width of
  // 2046.
  ma_bg_make();
  EXPECT_EQ(ma_bg_spr[0]->src_w, 2046);
  ma_img[2] = nullptr;
  ma_bg_make();
  EXPECT_EQ(ma_bg_spr[2], nullptr) << "no picture, no sprite";
}

TEST_F(SeatFixture, StandPicturesByLayout) {
  table(2);
  ba_disp();
  const seat_pic& o = seat_pics[1];
  EXPECT_TRUE(o.stand_spr[0]->visible);
  EXPECT_EQ(o.stand_spr[0]->x, 0);
  EXPECT_EQ(o.stand_spr[0]->priority, 7);
  EXPECT_EQ(o.stand_spr[0]->width, 400);
  EXPECT_FALSE(o.stand_spr[1]->visible);
  EXPECT_FALSE(seat_pics[0].stand_spr[0]->visible) << "the own seat stands nowhere";
  teams[1].member_num = 2;
  ba_disp();
  // A lone member stands at 0; a pair stands 128 to either side of that.
  EXPECT_EQ(o.stand_spr[0]->x, -128);
  EXPECT_EQ(o.stand_spr[1]->x, 128);
  EXPECT_EQ(o.stand_spr[1]->priority, 6);
  seat_pics[1].stand[1] = nullptr;
  ba_disp();
  EXPECT_FALSE(o.stand_spr[1]->visible) << "a missing picture draws nothing";
}

TEST_F(SeatFixture, FourSeatsShowTheActingSeatOnItsStrip) {
  table(4);
  sys.turn = 2;
  ba_disp();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seat_pics[i].stand_spr[0]->visible, i == 2) << i;
  EXPECT_EQ(seat_pics[2].stand_spr[0]->x, 1024);
  EXPECT_EQ(seat_pics[2].stand_spr[0]->priority, 4);
  EXPECT_EQ(ma_bg_spr[1]->x, 1030);
  // Seat 2 takes the third piece of the strip: 2 * 250 = 500.
  EXPECT_EQ(ma_bg_spr[1]->src_x, 500);
  EXPECT_EQ(ma_bg_spr[1]->src_w, 250);
}

TEST_F(SeatFixture, TheAutoDiscardSwitchAndTheActionMarker) {
  table(2);
  mjgamechr& own = chr[0];
  auto_tumo_disp(&own);
  EXPECT_FALSE(seat_pics[0].auto_spr->visible) << "only in riichi";
  sys.seki[0].riti_req = 1;
  // The cell is hover plus twice the switch, so hovering over one that is on gives 1 + 2 = 3 and
  // src_x 96.
  struct { uint32_t hover, on; int cell; } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}};
  for (auto& c : cases) {
    own.auto_hover = c.hover, own.auto_riti = c.on;
    auto_tumo_disp(&own);
    ASSERT_TRUE(seat_pics[0].auto_spr->visible);
    EXPECT_EQ(seat_pics[0].auto_spr->src_x, 32 * c.cell);
    EXPECT_EQ(seat_pics[0].auto_spr->x, 900);
  }
  mj_drv.result_show = 1;
  auto_tumo_disp(&own);
  EXPECT_FALSE(seat_pics[0].auto_spr->visible) << "hidden under the results";
  // Seat 1 gets riichi and the results are taken away, which leaves being the other seat as the
  // one reason to stay hidden.
  sys.seki[1].riti = 1;
  mj_drv.result_show = 0;
  auto_tumo_disp(&chr[1]);
  EXPECT_FALSE(seat_pics[1].auto_spr->visible) << "the other seat has none";

  push_mark_on(&own);
  EXPECT_TRUE(seat_pics[0].push_spr->visible);
  EXPECT_EQ(seat_pics[0].push_spr->x, 842 + 4);
  EXPECT_EQ(seat_pics[0].push_spr->y, 616 + 12);
  EXPECT_EQ(seat_pics[0].push_spr->src_w, 32);
  push_mark_off(&own);
  EXPECT_FALSE(seat_pics[0].push_spr->visible);
  push_mark_on(&chr[1]);
  EXPECT_FALSE(seat_pics[1].push_spr->visible);
}

TEST_F(SeatFixture, RoundFramesInFrontOfEachSeat) {
  table(4);
  tex_rec waku{}, name{};
  ma_rwaku.waku = &waku, ma_rwaku.name = &name;
  // The frames lie 200 away from the point (457, 309): below, right, above and left for seats 0 to
  // 3.
  const int at[4][2] = {{457, 509}, {657, 309}, {457, 109}, {257, 309}};
  for (int i = 0; i < 4; ++i) {
    rwaku_seat_disp(&chr[i], 15);
    EXPECT_EQ(seat_pics[i].rwaku_spr[0]->x, at[i][0]) << i;
    EXPECT_EQ(seat_pics[i].rwaku_spr[0]->y, at[i][1]) << i;
    EXPECT_EQ(seat_pics[i].rwaku_spr[1]->x, at[i][0] + 16);
    EXPECT_EQ(seat_pics[i].rwaku_spr[1]->src_x, 320);
    // Cell 15 is column 15 / 14 = 1 and row 15 % 14 = 1, which gives 320 and 72.
    EXPECT_EQ(seat_pics[i].rwaku_spr[1]->src_y, 72);
  }
  rwaku_seat_off(&chr[1]);
  EXPECT_FALSE(seat_pics[1].rwaku_spr[0]->visible);
  EXPECT_TRUE(seat_pics[2].rwaku_spr[0]->visible);
  rwaku_free();
  // The textures are locals of this test, so no sprite may keep one after the release.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(seat_pics[i].rwaku_spr[0]->visible) << "the frames go with their pictures";
    EXPECT_EQ(seat_pics[i].rwaku_spr[0]->tex, nullptr);
  }
}

}  // namespace
