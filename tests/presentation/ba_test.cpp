/*
 * Checks the sprites that stay on the table: the stick count, the tiles left, the round wind with
 * the dealer, and the dora columns. A test writes fields of the round state that the fixture has
 * pushed, calls ba_disp or dora_disp, and reads back the cells, positions and visibility left in
 * ma_fixed. The pictures and display switches are globals, so TearDown puts them back for the next
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/sprite.h"
#include "base/tex.h"
#include "presentation/ma_pic.h"
#include "rules/rk3_sys.h"

namespace {

// The fixed sprites over a round state, with stand-in picture records so
// that every user of a picture draws.
struct BaFixture : ::testing::Test {
  rk3_sys sys{};
  tex_rec pics[MA_IMG_NUM]{};
  mjbtlteam* team = nullptr;
  mjgamechr own{};

  void SetUp() override {
    spr_init();
    std::memset(&sys, 0, sizeof sys);
    ASSERT_TRUE(rk3_sys_push(&sys));
    sys.mode = 2;
    ma_sprite_make();
    for (int i = 0; i < MA_IMG_NUM; ++i) ma_img[i] = &pics[i];
    team = new mjbtlteam{};
    own.team = team;
    mj_client.chr_num = 1;
    mj_client.chr[0] = &own;
  }
  void TearDown() override {
    // The entries point into this fixture, so they are cleared before it is gone.
    std::memset(ma_img, 0, sizeof ma_img);
    ma_sprite_free();
    rk3_sys_pop();
    mj_client = {};
    delete team;
    dora_disp_sw = nokori_disp_sw = 0;
  }
};

TEST_F(BaFixture, CountsShowTheirTensFromTen) {
  // 23 sticks give units cell 3 at 24 and tens cell 2 at 16; below ten the tens sprite is hidden.
  struct { int sticks, units, tens_visible, tens; } cases[] = {{9, 9, 0, 0}, {10, 0, 1, 1}, {0, 0, 0, 0}, {23, 3, 1, 2}};
  for (auto& c : cases) {
    sys.riti_sticks = uint8_t(c.sticks);
    ba_disp();
    EXPECT_EQ(ma_fixed.ba[3]->src_x, 8 * c.units) << c.sticks;
    EXPECT_EQ(ma_fixed.ba[4]->visible, c.tens_visible) << c.sticks;
    if (c.tens_visible) { EXPECT_EQ(ma_fixed.ba[4]->src_x, 8 * c.tens) << c.sticks; }
  }
}

TEST_F(BaFixture, TilesLeftOnlyWhileShownAndWindWithDealer) {
  // 70 less 3 leaves 67: units 7 at 112 and tens 6 at 96, in steps of 16.
  sys.drawable = 70;
  sys.drawn = 3;
  sys.bakaze = 1;
  sys.oya = 2;
  ba_disp();
  EXPECT_EQ(ma_fixed.ba[13]->src_y, 0);
  EXPECT_FALSE(ma_fixed.ba[14]->visible);
  nokori_disp_sw = 1;
  ba_disp();
  EXPECT_EQ(ma_fixed.ba[13]->src_y, 7 * 16);
  EXPECT_EQ(ma_fixed.ba[14]->src_y, 6 * 16);
  EXPECT_EQ(ma_fixed.ba[9]->src_y, 64 * 6);
  EXPECT_EQ(ma_fixed.ba[9]->width, 224);
}

TEST_F(BaFixture, DoraColumnsByState) {
  sys.dora_pos = 10;
  // Neighbouring cells hold different kinds, so a column reading the wrong cell shows another
  // picture.
  for (int i = 0; i < YAMA_CELLS; ++i) sys.yama[i].hai = pai_make(i % 34 + 1, 1);
  sys.dora_num = 2;
  sys.ura_flag[1] = 1;
  dora_disp();
  const int16_t* back = pai_img_set[PSET_B][0];
  // Column 0 shows its indicator, column 1 rises with the ura below, column 2 is face down.
  EXPECT_EQ(ma_fixed.dora[0][0]->src_x, pai_img_set[PSET_B][pai_img_idx[sys.yama[10].hai]][0]);
  EXPECT_EQ(ma_fixed.dora[1][0]->y, 280 - 10);
  EXPECT_EQ(ma_fixed.dora[1][1]->src_x, pai_img_set[PSET_B][pai_img_idx[sys.yama[13].hai]][0]);
  EXPECT_EQ(ma_fixed.dora[2][0]->src_x, back[0]);
  EXPECT_EQ(ma_fixed.dora[2][0]->src_y, back[1]);
  EXPECT_EQ(ma_fixed.dora[2][0]->x, 520 + 2 * 30);
  // A two-seat own team under status slot 25 sees no dora.
  sys.mode = 1;
  team->waza.kouka_slot[25] = 1;
  dora_disp();
  for (auto& col : ma_fixed.dora)
    for (sprite_rec* s : col) EXPECT_FALSE(s->visible);
}

}  // namespace
