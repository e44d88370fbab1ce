#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/sprite.h"
#include "base/tex.h"
#include "match/match_drv.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_seat.h"
#include "rules/rk3_sys.h"

namespace {

struct PanelFixture : ::testing::Test {
  rk3_sys sys{};
  tex_rec pics[MA_IMG_NUM]{};
  mjgamechr chr[4]{};
  std::unique_ptr<mjbtlteam[]> teams{new mjbtlteam[4]{}};
  tex_rec face[4]{};

  void SetUp() override {
    spr_init();
    std::memset(&sys, 0, sizeof sys);
    ASSERT_TRUE(rk3_sys_push(&sys));
    for (int i = 0; i < MA_IMG_NUM; ++i) ma_img[i] = &pics[i];
  }
  void TearDown() override {
    for (mjgamechr& c : chr) panel_spr_free(&c);
    std::memset(ma_img, 0, sizeof ma_img);
    std::memset(seat_pics, 0, sizeof seat_pics);
    rk3_sys_pop();
    mj_client = {};
    spr_free_all();
  }
  void table(int n) {
    sys.mode = n == 2 ? 1 : 2;
    for (int i = 0; i < n; ++i) {
      sys.seat_map[i] = uint8_t(i);
      chr[i].seat = i, chr[i].pos = i, chr[i].hand = &sys.seki[i], chr[i].team = &teams[i];
      teams[i].team_id = 3840 + uint32_t(i);
      mj_client.chr[i] = &chr[i];
      panel_spr_make(&chr[i]);
    }
    mj_client.chr_num = n;
  }
};

TEST_F(PanelFixture, PointsDigitsLeftwardWithTheMinusLast) {
  table(2);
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
  EXPECT_EQ(panel_sprs[0].ten[4]->src_y, 240);
  EXPECT_EQ(panel_sprs[0].spr[PNL_BG]->width, 256);
}

TEST_F(PanelFixture, OnlyTheActingSeatStandsAtItsEntry) {
  table(4);
  sys.turn = 2;
  sys.seki[1].riti = 1;
  panel_disp_all();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel_sprs[i].spr[PNL_BG]->x, 16 + (i == 2 ? 0 : 16)) << i;
  EXPECT_EQ(panel_sprs[1].spr[PNL_BG]->y, 188);
  EXPECT_TRUE(panel_sprs[1].spr[PNL_RITI]->visible);
  EXPECT_FALSE(panel_sprs[0].spr[PNL_RITI]->visible);
  EXPECT_EQ(panel_sprs[3].spr[PNL_OVER]->src_y, 3 * 200);
}

// Plate positions of the seat's panel: (x, y) of every visible 94x20 plate cell.
std::vector<std::pair<int, int>> plates_of(const panel_spr& p) {
  std::vector<std::pair<int, int>> out;
  for (sprite_rec* s : p.sub)
    if (s && s->visible && s->src_w == 94) out.push_back({s->x, s->y});
  return out;
}

TEST_F(PanelFixture, BanPlatesShowWhileTheirCountRuns) {
  table(2);
  seki_rec& h = sys.seki[0];
  uint32_t* slot = teams[0].waza.kouka_slot;
  int plate[10], value[10];
  h.bans[BAN_CHI] = 1;
  EXPECT_EQ(panel_ban_plates(&chr[0], plate, value), 0) << "no count, no plate";
  slot[1] = 3;
  h.bans[BAN_RON] = h.bans[BAN_TUMO] = 1, slot[4] = slot[5] = 2;
  h.bans[BAN_RITI] = 1;
  ASSERT_EQ(panel_ban_plates(&chr[0], plate, value), 4);
  EXPECT_EQ(plate[0], 0);
  EXPECT_EQ(value[0], 3);
  EXPECT_EQ(plate[3], 9);
  EXPECT_EQ(value[3], 200) << "a riichi ban without a count lasts the hand";
  h.bans[BAN_AGARI] = 1;
  ASSERT_EQ(panel_ban_plates(&chr[0], plate, value), 3) << "the all-wins ban hides ron and tsumo";
  EXPECT_EQ(plate[1], 8);
}

TEST_F(PanelFixture, BanPlatesFillRowsOfThree) {
  table(2);
  seki_rec& h = sys.seki[0];
  uint32_t* slot = teams[0].waza.kouka_slot;
  const int x = 968 + 4, y = 594;
  struct row {
    std::vector<int> bans;
    std::vector<std::pair<int, int>> at;
  };
  const row rows[] = {
      // Two plates stand in one row.
      {{BAN_CHI, BAN_PON}, {{x, y + 42}, {x + 84, y + 42}}},
      // Four plates: three and one, two rows 17 apart (2 lower without paralysis).
      {{BAN_CHI, BAN_PON, BAN_ANKAN, BAN_RON}, {{x, y + 42}, {x + 84, y + 42}, {x + 168, y + 42}, {x, y + 59}}},
      // Two plates and an all-wins plate: 3 + 4 = 7 is not below 7.
      {{BAN_CHI, BAN_PON, BAN_AGARI}, {{x, y + 42}, {x + 84, y + 42}, {x, y + 59}}},
      // Six plates of the first kinds and a trailing empty row make three rows.
      {{BAN_CHI, BAN_PON, BAN_ANKAN, BAN_RON, BAN_TUMO, BAN_DORA},
       {{x, y + 28}, {x + 84, y + 28}, {x + 168, y + 28}, {x, y + 45}, {x + 84, y + 45}, {x + 168, y + 45}}},
  };
  for (int i = 1; i <= 11; ++i) slot[i] = 5;
  for (const row& r : rows) {
    std::memset(h.bans, 0, sizeof h.bans);
    for (int b : r.bans) h.bans[b] = 1;
    panel_disp(&chr[0]);
    auto at = plates_of(panel_sprs[0]);
    std::sort(at.begin(), at.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(at, r.at) << r.bans.size() << " bans";
  }
  // With a paralysed member two rows stand 2 higher.
  teams[0].member_num = 1;
  teams[0].member[0].bar[1] = 1;
  std::memset(h.bans, 0, sizeof h.bans);
  for (int b : {BAN_CHI, BAN_PON, BAN_ANKAN, BAN_RON}) h.bans[b] = 1;
  panel_disp(&chr[0]);
  auto at = plates_of(panel_sprs[0]);
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[3], std::make_pair(x, y + 57));
  teams[0].member_num = 0;
  // The all-calls ban hides the chi and pon plates: one plate of its own.
  std::memset(h.bans, 0, sizeof h.bans);
  h.bans[BAN_CHI] = h.bans[BAN_NAKI] = 1;
  panel_disp(&chr[0]);
  EXPECT_EQ(plates_of(panel_sprs[0]).size(), 1u);
}

TEST_F(PanelFixture, MemberBlocksByTeamSize) {
  table(2);
  mjbtlteam& t = teams[0];
  seat_pics[0].btl_face[0] = &face[0];
  seat_pics[0].btl_face[1] = &face[1];
  t.member_num = 1;
  t.member[0].gauge = 1250, t.member[0].clv_max = 5, t.member[0].sp = 1234, t.member[0].clv = 2;
  panel_disp(&chr[0]);
  sprite_rec* const* m = panel_sprs[0].mem[0];
  const int X = 968 + 2 + 64;
  EXPECT_EQ(m[MEM_FACE]->x, X - 64) << "a lone member stands 64 further right";
  EXPECT_EQ(m[MEM_FACE]->width, 256);
  EXPECT_EQ(m[MEM_GAGE_FILL]->width, 58) << "1,250 x 116 / 2,500";
  EXPECT_EQ(m[MEM_GAGE_OVER]->src_y, 32 * 6);
  EXPECT_EQ(m[MEM_SP0]->src_y, 20 * 4);
  EXPECT_EQ(m[MEM_SP3]->x, X + 47 - 30);
  EXPECT_EQ(m[MEM_CLV]->src_y, 40);
  EXPECT_FALSE(m[MEM_MAHI]->visible);
  EXPECT_EQ(m[MEM_NAME]->color[0], 255);

  t.member_num = 2;
  t.member[1].bar[1] = 12;
  t.member[1].clv_max = 0;
  panel_disp(&chr[0]);
  sprite_rec* const* a = panel_sprs[0].mem[0];
  sprite_rec* const* b = panel_sprs[0].mem[1];
  EXPECT_EQ(a[MEM_FACE]->src_x, 64);
  EXPECT_EQ(a[MEM_FACE]->width, 192);
  EXPECT_EQ(a[MEM_FACE]->height, 128);
  EXPECT_EQ(a[MEM_FACE]->x, 968 + 2);
  EXPECT_EQ(a[MEM_FACE]->priority, 32) << "member 0 of two stands in front";
  EXPECT_EQ(b[MEM_FACE]->width, 190);
  EXPECT_EQ(b[MEM_FACE]->priority, 31);
  EXPECT_FALSE(b[MEM_GAGE_FILL]->visible) << "no CLV maximum, no fill";
  // Paralysed: the name turns green and the count shows in two digits.
  EXPECT_EQ(b[MEM_NAME]->color[0], 96);
  EXPECT_EQ(b[MEM_NAME]->color[1], 255);
  EXPECT_TRUE(b[MEM_MAHI]->visible);
  EXPECT_EQ(b[MEM_MAHI_TENS]->src_y, 24);
  EXPECT_EQ(b[MEM_MAHI_UNITS]->src_y, 48);
  EXPECT_EQ(b[MEM_MAHI_UNITS]->x, 968 + 2 + 126 + 32);

  // A missing portrait draws nothing, never a blank quad.
  seat_pics[0].btl_face[1] = nullptr;
  panel_disp(&chr[0]);
  EXPECT_FALSE(panel_sprs[0].mem[1][MEM_FACE]->visible);
}

TEST_F(PanelFixture, StatusIconsWithTheirCounts) {
  table(2);
  team_waza_blk& w = teams[0].waza;
  w.kouka_cnt[184] = 3;
  w.kouka_cnt[37] = 150;
  panel_disp(&chr[0]);
  std::vector<std::array<int, 4>> cells;  // x, source x, source y, width
  for (sprite_rec* s : panel_sprs[0].sub)
    if (s && s->visible && s->src_w != 94 && s->y == 600) cells.push_back({s->x, s->src_x, s->src_y, s->src_w});
  const std::vector<std::array<int, 4>> want = {
      {968 + 56, 32, 0, 16}, {968 + 72, 0, 72, 10}, {968 + 88, 32, 24, 16}, {968 + 104, 32, 192, 24}};
  EXPECT_EQ(cells, want);
}

TEST_F(PanelFixture, FourSeatPortraitAndNoTwoSeatParts) {
  table(4);
  seat_pics[1].v4_face = &face[0];
  teams[1].member_num = 1;
  sys.seki[1].bans[BAN_CHI] = 1;
  teams[1].waza.kouka_slot[1] = 4;
  panel_disp(&chr[1]);
  EXPECT_TRUE(panel_sprs[1].spr[PNL_FACE]->visible);
  EXPECT_EQ(panel_sprs[1].spr[PNL_FACE]->y, 188);
  for (sprite_rec* s : panel_sprs[1].sub) EXPECT_EQ(s, nullptr) << "no two-seat parts at four seats";
  for (sprite_rec* s : panel_sprs[1].mem[0]) EXPECT_EQ(s, nullptr);
  panel_disp(&chr[2]);
  EXPECT_FALSE(panel_sprs[2].spr[PNL_FACE]->visible) << "no portrait picture";
}

}  // namespace
