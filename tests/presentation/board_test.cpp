/*
 * Checks where hands, rivers and melds are drawn for two and four seats. table() builds the seats
 * and their sprites on the pushed round state; a test then alters that state or a seat, calls
 * tehai_disp, sutehai_disp or naki_disp, and reads the result from board_sprs. Two tests draw
 * nothing and check the seat views and the picture tables directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/sprite.h"
#include "presentation/ma_board.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"

namespace {

// A client with the given number of seats, each with a hand of 13 tiles
// and no team, on a fresh round state of the layout.
struct BoardFixture : ::testing::Test {
  rk3_sys sys{};
  mjgamechr chr[4]{};
  int seats = 4;

  void SetUp() override {
    spr_init();
    std::memset(&sys, 0, sizeof sys);
    ASSERT_TRUE(rk3_sys_push(&sys));
  }
  void TearDown() override {
    // The four are freed alike, also after a two-seat table, where the last two had no sprites
    // made.
    for (int i = 0; i < 4; ++i) board_spr_free(&chr[i]);
    rk3_sys_pop();
    mj_client = {};
    spr_free_all();
  }
  void table(int n) {
    seats = n;
    sys.mode = n == 2 ? 1 : 2;
    sys.seats = int8_t(n);
    mj_client.chr_num = n;
    for (int i = 0; i < n; ++i) {
      chr[i].seat = i;
      chr[i].pos = i;
      // -1 means no tile is chosen; the 0 left by initialisation would name slot 0.
      chr[i].sel_slot = -1;
      chr[i].hand = &sys.seki[i];
      sys.seki[i].seat = uint8_t(i);
      for (int s = 0; s < 13; ++s) sys.seki[i].tehai[s] = pai_make(s % 9 + 1, 1);
      mj_client.chr[i] = &chr[i];
      board_spr_make(&chr[i]);
    }
  }
  sprite_rec* hand(int seat, int slot, int k) { return board_sprs[seat].hand[slot][k]; }
};

TEST_F(BoardFixture, ViewsFollowLayoutAndPosition) {
  table(2);
  EXPECT_EQ(seat_view(&chr[0]), SV_VS_OWN);
  EXPECT_EQ(seat_view(&chr[1]), SV_VS_TOI);
  // The same seat is moved through the four positions; the four-seat views are numbered in
  // position order from SV_OWN.
  sys.mode = 2;
  for (int p = 0; p < 4; ++p) {
    chr[0].pos = p;
    EXPECT_EQ(seat_view(&chr[0]), SV_OWN + p);
  }
}

TEST_F(BoardFixture, TileBytesNameTheirPictures) {
  table(2);
  // The copy number has no effect on the picture: copy 3 of kind 34 still gives index 34.
  EXPECT_EQ(pai_img_idx[pai_make(34, 3)], 34);
  EXPECT_EQ(pai_img_idx[pai_make(1, 1)], 1);
  EXPECT_EQ(pai_img_idx[35], 35);
  EXPECT_EQ(pai_img_idx[45], 45);
  // Sizes of the sets by role.
  struct { int set, idx, w, h; } cases[] = {
      {PSET_A, 1, 30, 40}, {PSET_A, 35, 30, 15}, {PSET_A, 45, 30, 40}, {PSET_B, 45, 32, 40},
      {PSET_C, 1, 40, 30}, {PSET_F, 0, 48, 64},  {PSET_F, 36, 48, 24}, {PSET_H, 1, 24, 32},
      {PSET_I, 35, 32, 12}, {PSET_A, 42, 22, 40},
  };
  for (auto& c : cases) {
    EXPECT_EQ(pai_img_set[c.set][c.idx][2], c.w) << c.set << "/" << c.idx;
    EXPECT_EQ(pai_img_set[c.set][c.idx][3], c.h) << c.set << "/" << c.idx;
  }
}

TEST_F(BoardFixture, HandSlotsAlignRightOfTheMelds) {
  table(4);
  seki_rec& h = sys.seki[0];
  h.naki_num = 3;
  for (int m = 0; m < 3; ++m) h.naki[m] = {NAKI_PON, 1, 3, pai_make(5, 1), {pai_make(5, 1), pai_make(5, 2), pai_make(5, 3), 0}};
  // Three melds leave four held tiles and a drawn one, so the thirteen from table() are cleared
  // first. Right alignment puts the first held tile at column 13 - 4 = 9, x = 715.
  std::memset(h.tehai, 0, sizeof h.tehai);
  for (int s = 0; s < 5; ++s) h.tehai[s] = pai_make(20 + s, 1);
  EXPECT_EQ(tehai_cnt(&chr[0]), 4);
  tehai_disp(&chr[0]);
  // Slot 0 sits at column 9 of the hand origin, the drawn tile at its own origin.
  EXPECT_EQ(hand(0, 0, 0)->x, 445 + 9 * 30);
  EXPECT_EQ(hand(0, 4, 0)->x, 855);
  EXPECT_TRUE(hand(0, 3, 1)->visible);
  EXPECT_FALSE(hand(0, 5, 0)->visible);
  // A chosen slot rises; the drawn slot empty draws nothing.
  h.tehai[4] = 0;
  chr[0].sel_slot = 1;
  tehai_disp(&chr[0]);
  EXPECT_EQ(hand(0, 1, 0)->y, 644 - 16);
  EXPECT_FALSE(hand(0, 4, 0)->visible);
}

TEST_F(BoardFixture, PlacementPerViewOfTheFirstSlot) {
  table(4);
  for (int i = 0; i < 4; ++i) tehai_disp(&chr[i]);
  // {seat, first sprite x, y, second sprite x, y}
  struct { int seat, x1, y1, x2, y2; } cases[] = {
      {0, 445, 644, 445, 644 + 15},
      {1, 972, 580 - 40, 972, 580 - 40 - 30},
      {2, 805, 8, 805, 8 + 15},
      {3, 288, 150, 288, 150 + 30},
  };
  for (auto& c : cases) {
    EXPECT_EQ(hand(c.seat, 0, 0)->x, c.x1) << c.seat;
    EXPECT_EQ(hand(c.seat, 0, 0)->y, c.y1) << c.seat;
    EXPECT_EQ(hand(c.seat, 0, 1)->x, c.x2) << c.seat;
    EXPECT_EQ(hand(c.seat, 0, 1)->y, c.y2) << c.seat;
  }
  table(2);
  tehai_disp(&chr[1]);
  EXPECT_EQ(hand(1, 0, 0)->x, 1096 - 48);
  EXPECT_EQ(hand(1, 0, 1)->priority, 18);
}

TEST_F(BoardFixture, RiverRowsBreakPerLayout) {
  table(4);
  // Ten tiles fill a row, so the twelve give a full row at y 450 and two more at 490. Of each
  // pair, sprite 1 is the face and sprite 0 the edge.
  for (int i = 0; i < 12; ++i) ASSERT_EQ(sute_set(&sys.seki[0], pai_make(i % 9 + 1, 2), 0), 1);
  sutehai_disp(&chr[0]);
  const board_spr& b = board_sprs[0];
  EXPECT_EQ(b.kawa[0][1]->x, 484);
  EXPECT_EQ(b.kawa[9][1]->x, 484 + 9 * 30);
  EXPECT_EQ(b.kawa[10][1]->x, 484);
  EXPECT_EQ(b.kawa[10][1]->y, 450 + 40);
  EXPECT_EQ(b.kawa[0][0]->y, 450 + 40);  // edge below its face
  EXPECT_FALSE(b.kawa[12][1]->visible);
}

TEST_F(BoardFixture, RiverColoursByStatus) {
  table(4);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(sute_set(&sys.seki[1], pai_make(i + 1, 1), 0), 1);
  // sys.kawa is one list for the whole table; as seat 1 alone discards here, entries 1 and 2 are
  // its second and third tiles.
  sys.kawa[1].status = KAWA_PON;
  sys.kawa[2].status = KAWA_PON | KAWA_BRK;
  sutehai_disp(&chr[1]);
  const board_spr& b = board_sprs[1];
  EXPECT_EQ(b.kawa[0][1]->color[0], 255);
  EXPECT_EQ(b.kawa[1][1]->color[0], 64);
  // With both bits set, the darker value of KAWA_BRK wins over the 64 of KAWA_PON alone.
  EXPECT_EQ(b.kawa[2][1]->color[0], 16);
}

TEST_F(BoardFixture, ConcealedKanShowsBacksWithTheFourthFaceUp) {
  table(2);
  seki_rec& h = sys.seki[0];
  h.naki_num = 1;
  h.naki[0] = {NAKI_ANKAN, 0, 4, 0, {pai_make(7, 0), pai_make(7, 1), pai_make(7, 2), pai_make(7, 3)}};
  naki_disp(&chr[0]);
  sprite_rec** g = board_sprs[0].naki[0];
  EXPECT_EQ(g[0]->src_x, pai_img_set[PSET_G][0][0]);  // back
  EXPECT_EQ(g[1]->src_x, pai_img_set[PSET_G][7][0]);  // the fourth tile, face up
  EXPECT_EQ(g[1]->priority, 19);
  // The fourth tile is lifted 24 above the row at 624, to 600, while sprite 2 lies two widths of
  // 48 from the start, at 270.
  EXPECT_EQ(g[1]->y, 616 + 8 - 24);
  EXPECT_EQ(g[2]->x, 174 + 2 * 48);
}

}  // namespace
