// Number popups: the fixed pool, the stacking by target, the digit cells,
// the life and jitter clocks, and the popups of an effect result.
#include <array>
#include <vector>

#include "framework/FrameClock.h"
#include "presentation/ma_popup.h"
#include "scene_fixture.h"

namespace {

// Exercises the popup pool on a two-seat table whose first team gets a second member, the target
// most tests use through own1(). Popups are made by kouka_popup_set or kouka_popup_kouka, aged by
// kouka_popup_ctrl and placed by kouka_popup_draw, then checked through their record fields. The
// pool, the jitter clock, the images and the frame clock are globals, so the set-up and tear-down
// put them in a known state around each test.
struct PopupFixture : SceneFixture {
  tex_rec fake{};

  void SetUp() override {
    SceneFixture::SetUp();
    table(2);
    // The own team has a second member.
    teams[0].member_num = 2;
    teams[0].member[1].team_id = teams[0].team_id;
    teams[0].member[1].member_id = 200;
    for (int i : {35, 36, 37, 39, 41, 42}) ma_img[i] = &fake;
    g_frame_clock.frames_per_second = 60;
  }
  void TearDown() override {
    // Popups go first, while the images and the seats they were made with still stand.
    kouka_popup_free_all();
    // These globals point at a member of the fixture, so they must not outlive it.
    for (int i : {35, 36, 37, 39, 41, 42}) ma_img[i] = nullptr;
    g_frame_clock = FrameClock{};
    SceneFixture::TearDown();
  }
  btl_member* own1() { return &teams[0].member[1]; }
  static int live() {
    int n = 0;
    for (const kouka_popup_rec& p : kouka_popup) n += p.in_use ? 1 : 0;
    return n;
  }
};

TEST_F(PopupFixture, ThePoolHoldsSixtyFourAndRefusesTheRest) {
  for (int i = 0; i < POPUP_NUM; ++i) ASSERT_NE(kouka_popup_set(i, own1(), 2, 0), nullptr) << i;
  EXPECT_EQ(live(), POPUP_NUM);
  EXPECT_EQ(kouka_popup_set(1, own1(), 2, 0), nullptr) << "the 65th";
  EXPECT_EQ(live(), POPUP_NUM);
  kouka_popup_free_all();
  EXPECT_EQ(live(), 0);
  // The pool was emptied just before, so the null below comes from ids that match no seated
  // member, not from a full pool.
  btl_member stranger{};
  stranger.team_id = 9999, stranger.member_id = 1;
  EXPECT_EQ(kouka_popup_set(5, &stranger, 2, 0), nullptr) << "a member without a seat";
  EXPECT_EQ(live(), 0) << "its record stays free";
}

TEST_F(PopupFixture, ATargetsPopupsStackAndCloseUp) {
  kouka_popup_rec* p[3];
  for (auto& q : p) q = kouka_popup_set(10, own1(), 2, 0);
  EXPECT_EQ(p[0]->place, 0);
  EXPECT_EQ(p[2]->place, 2);
  // Each row is 42 high and the newest sits lowest: with three popups, place 0 stands 3 * 42 = 126
  // above the base 332, place 2 only 42.
  EXPECT_EQ(p[0]->y, 332 - 126);
  EXPECT_EQ(p[1]->y, 332 - 84);
  EXPECT_EQ(p[2]->y, 332 - 42);
  EXPECT_EQ(p[0]->x, 852);
  // Another member's popups stack on their own.
  kouka_popup_rec* other = kouka_popup_set(10, &teams[0].member[0], 2, 0);
  EXPECT_EQ(other->place, 0);
  EXPECT_EQ(other->y, 212 - 42);
  // The oldest expires; the next one closes the gap and keeps the order.
  kouka_popup_free(p[0]);
  kouka_popup_rec* q = kouka_popup_set(10, own1(), 2, 0);
  EXPECT_EQ(p[1]->place, 0);
  EXPECT_EQ(p[2]->place, 1);
  EXPECT_EQ(q->place, 2);
  EXPECT_EQ(q->y, 332 - 42);
}

TEST_F(PopupFixture, TheNumberIsCentredWithItsUnitsOnTheRight) {
  // units_dx works out as pitch * (cells - 2) / 2 + 2: for 1234 that is 22 * 2 / 2 + 2 = 24.
  struct { int32_t value; int cells, pitch, units_dx; } cases[] = {
      {7, 1, 26, -11}, {0, 1, 26, -11}, {123, 3, 26, 15}, {1234, 4, 22, 24}, {12345, 5, 18, 29},
  };
  for (auto& c : cases) {
    kouka_popup_rec* p = kouka_popup_set(c.value, own1(), 2, 0);
    ASSERT_NE(p, nullptr);
    kouka_popup_draw(p, 0);
    const int X = p->x;
    EXPECT_EQ(p->spr[0]->x, X + c.units_dx) << c.value;
    EXPECT_EQ(p->spr[0]->src_y, 32 * (c.value % 10)) << c.value;
    // Cells run from the units leftwards, so the thousands of 1234 stand at X + 24 - 22 * 3 = X -
    // 42.
    EXPECT_EQ(p->spr[c.cells - 1]->x, X + c.units_dx - c.pitch * (c.cells - 1)) << c.value;
    // Five digits leave no spare cell to look at.
    if (c.cells < 5) {
      EXPECT_FALSE(p->spr[c.cells]->visible) << c.value;
    }
    EXPECT_EQ(p->icon->x, X - 56);
    kouka_popup_free(p);
  }
}

TEST_F(PopupFixture, APopupLivesTwoThirdsOfASecond) {
  kouka_popup_set(3, own1(), 2, 0);
  int frames = 0;
  while (live() && frames < 1000) kouka_popup_ctrl(), ++frames;
  EXPECT_EQ(frames, POPUP_LIFE / 16);
  g_frame_clock.frames_per_second = 30;
  kouka_popup_set(3, own1(), 2, 0);
  frames = 0;
  while (live() && frames < 1000) kouka_popup_ctrl(), ++frames;
  // A frame takes 32 units at 30 fps against 16 at 60, so half the frames make the same time.
  EXPECT_EQ(frames, POPUP_LIFE / 32);
}

TEST_F(PopupFixture, TheJitterClockTicksEveryEightyUnits) {
  g_frame_clock.frames_per_second = 30;
  kouka_popup_clock = 0;
  // The third step would reach 96, past 80; the clock restarts at 0 and drops the surplus 16.
  const int32_t want[6] = {32, 64, 0, 32, 64, 0};
  for (int32_t w : want) {
    kouka_popup_ctrl();
    EXPECT_EQ(kouka_popup_clock, w);
  }
  // Only shaking types draw new offsets, and only on a jitter frame.
  kouka_popup_rec* calm = kouka_popup_set(1, own1(), 4, 0);
  kouka_popup_rec* shaken = kouka_popup_set(1, own1(), 7, 10);
  // A single draw may give 0, 0 by chance, so one nonzero offset in twenty draws is enough.
  bool moved = false;
  for (int i = 0; i < 20; ++i) {
    kouka_popup_draw(calm, 1);
    kouka_popup_draw(shaken, 1);
    EXPECT_EQ(calm->jx | calm->jy, 0);
    EXPECT_GE(shaken->jx, -8);
    EXPECT_LE(shaken->jx, 7);
    moved = moved || shaken->jx || shaken->jy;
    const int jx = shaken->jx, jy = shaken->jy;
    // A draw outside a jitter frame must keep the last offsets, not clear them.
    kouka_popup_draw(shaken, 0);
    EXPECT_EQ(shaken->jx, jx);
    EXPECT_EQ(shaken->jy, jy);
  }
  EXPECT_TRUE(moved);
}

TEST_F(PopupFixture, AnEffectResultMakesItsPopups) {
  // Each wanted triple is value, type, param. The code is read as a signed byte, so 0xFE gives
  // param -2, while 10 picks the shaking type 7.
  struct { int kind; uint8_t code, no_effect; std::vector<std::array<int32_t, 3>> want; } cases[] = {
      {1, 3, 0, {{11, 2, 3}}},          {2, 0xFE, 0, {{11, 4, -2}}}, {2, 10, 0, {{11, 7, 10}}},
      {4, 3, 0, {{11, 1, 0}}},          {5, 1, 0, {{22, 3, 1}}},     {9, 10, 0, {{22, 8, 10}}},
      {10, 4, 0, {{11, 4, 4}}},         {11, 0, 0, {}},              {12, 1, 0, {{11, 4, 1}, {22, 5, 1}}},
      {5, 1, 1, {{11, 1, 0}}},
  };
  for (auto& c : cases) {
    // Results are compared in pool order, so each case needs an empty pool.
    kouka_popup_free_all();
    // 200 is the member id given in SetUp; 11 and 22 differ so that the popup's value shows which
    // of the two amounts it took.
    kouka_res r{200, c.kind, 11, 22, c.code, c.no_effect};
    kouka_popup_kouka(&r);
    std::vector<std::array<int32_t, 3>> got;
    for (const kouka_popup_rec& p : kouka_popup)
      if (p.in_use) got.push_back({p.value, p.type, p.param});
    EXPECT_EQ(got, c.want) << "kind " << c.kind << " code " << int(c.code);
  }
}

}  // namespace
