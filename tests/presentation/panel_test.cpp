/*
 * Checks the seat panels: the points in digit sprites, and the marks and position of each panel.
 * The fixture pushes a round state, table() makes the sprites for each seat, and a test sets
 * points or the turn, draws with panel_disp or panel_disp_all, and reads panel_sprs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/sprite.h"
#include "base/tex.h"
#include "presentation/ma_panel.h"
#include "rules/rk3_sys.h"

namespace {

struct PanelFixture : ::testing::Test {
  rk3_sys sys{};
  tex_rec pics[MA_IMG_NUM]{};
  mjgamechr chr[4]{};

  void SetUp() override {
    spr_init();
    std::memset(&sys, 0, sizeof sys);
    ASSERT_TRUE(rk3_sys_push(&sys));
    for (int i = 0; i < MA_IMG_NUM; ++i) ma_img[i] = &pics[i];
  }
  void TearDown() override {
    for (mjgamechr& c : chr) panel_spr_free(&c);
    std::memset(ma_img, 0, sizeof ma_img);
    rk3_sys_pop();
    mj_client = {};
    spr_free_all();
  }
  void table(int n) {
    sys.mode = n == 2 ? 1 : 2;
    for (int i = 0; i < n; ++i) {
      sys.seat_map[i] = uint8_t(i);
      chr[i].seat = i, chr[i].pos = i, chr[i].hand = &sys.seki[i];
      mj_client.chr[i] = &chr[i];
      panel_spr_make(&chr[i]);
    }
    mj_client.chr_num = n;
  }
};

TEST_F(PanelFixture, PointsDigitsLeftwardWithTheMinusLast) {
  table(2);
  // Cell 0 is the units digit and the rest go leftward. -1,200 needs four digits and the minus,
  // five cells in all, and takes them from the column at 24.
  struct { int32_t ten; int cells; int neg; } cases[] = {{0, 1, 0}, {25000, 5, 0}, {-1200, 5, 24}};
  for (auto& c : cases) {
    sys.seki[0].ten = c.ten;
    panel_disp(&chr[0]);
    const panel_spr& p = panel_sprs[0];
    for (int i = 0; i < PANEL_TEN_CELLS; ++i) EXPECT_EQ(p.ten[i]->visible, i < c.cells) << c.ten << " cell " << i;
    EXPECT_EQ(p.ten[0]->x, 1184);
    if (c.cells > 1) { EXPECT_EQ(p.ten[1]->x, 1184 - 12); }
    EXPECT_EQ(p.ten[0]->src_x, c.neg);
    EXPECT_EQ(p.spr[PNL_TEN_UNIT]->src_x, c.neg);
  }
  // -1,200: digits 0, 0, 2, 1 and then the minus cell.
  EXPECT_EQ(panel_sprs[0].ten[3]->src_y, 24);
  // Cells are 24 high, so digit 1 is at 24 and the minus follows the ten digits at 240.
  EXPECT_EQ(panel_sprs[0].ten[4]->src_y, 240);
  EXPECT_EQ(panel_sprs[0].spr[PNL_BG]->width, 256);
}

TEST_F(PanelFixture, OnlyTheActingSeatStandsAtItsEntry) {
  table(4);
  sys.turn = 2;
  sys.seki[1].riti = 1;
  panel_disp_all();
  // Seat 2 has the turn and stands at 16; the others are set in to 32.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel_sprs[i].spr[PNL_BG]->x, 16 + (i == 2 ? 0 : 16)) << i;
  EXPECT_EQ(panel_sprs[1].spr[PNL_BG]->y, 188);
  EXPECT_TRUE(panel_sprs[1].spr[PNL_RITI]->visible);
  EXPECT_FALSE(panel_sprs[0].spr[PNL_RITI]->visible);
  EXPECT_EQ(panel_sprs[3].spr[PNL_OVER]->src_y, 3 * 200);
}

}  // namespace
