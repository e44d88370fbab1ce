// The win scenes: the yaku announced one by one, the points counted over in
// thousands, and the after-match award and affinity written to the save.
#include <vector>

#include "base/gameflag.h"
#include "presentation/ma_agari.h"
#include "rules/yaku.h"
#include "scene_fixture.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"

namespace {

// A scene over a zeroed save that the fixture owns. The hero is 1, and 6 stands in his party
// entry, which is why the points test reads both records.
struct AgariFixture : SceneFixture {
  std::vector<uint8_t> save = std::vector<uint8_t>(size_t(kGameflagSize), 0);
  tex_rec fake{};

  void SetUp() override {
    SceneFixture::SetUp();
    gameflag_set_buf(save.data());
    gameflag_set_i32(GF_HERO_CUR, 1);
    gameflag_set_i32(GF_DIFFICULTY, 3);
    *party_get(1) = {2, 1, 1, {6, 0, 0}, 0, {}};
  }
  void TearDown() override {
    // Some tests end in mid-scene with the window still up, so it is freed here, before the save
    // is detached and the base fixture goes down.
    agari_d_free();
    gameflag_set_buf(nullptr);
    SceneFixture::TearDown();
  }
  // Seat `w` wins 12,000 with riichi, tsumo and a limit-valued entry;
  // the seats end with the given points.
  void win(int w, int32_t own_after, int32_t second_after) {
    sys.winner = uint8_t(w);
    agari_kekka& k = sys.seki[w].kekka;
    k = {};
    k.ten = 12000, k.ten_rank = 1, k.fu = 40, k.han = 5;
    yaku_add(&k, YAKU_RITI, 1);
    yaku_add(&k, YAKU_TUMO, 1);
    yaku_add(&k, YAKU_DORA, 3);
    for (int i = 0; i < sys.seats; ++i) sys.seki[i].ten = 25000;
    sys.seki[0].ten_after = own_after;
    sys.seki[1].ten_after = second_after;
    for (int i = 2; i < sys.seats; ++i) sys.seki[i].ten_after = 25000;
  }
  static int32_t points(int chr) { return int32_t(chr_rec_get(chr)->point); }
  static int affinity(int a, int b) { return chr_rec_get(a)->affinity[b]; }
};

TEST(AgariAward, PointsAndYakuScaledByDifficulty) {
  // The award is the thousands plus the yaku, times a factor: difficulties 0 to 3 give 1 to 4, and
  // 4 falls back to 1. So 12,000 with 3 yaku is 15 x 4 = 60 at difficulty 3, and 32,000 with one
  // is 33 x 1 at difficulty 4.
  struct { int32_t ten; int yaku, diff, want; } cases[] = {
      {12000, 3, 3, 60}, {12000, 3, 0, 15}, {8000, 2, 1, 20}, {1000, 1, 2, 6}, {32000, 1, 4, 33},
  };
  for (auto& c : cases) EXPECT_EQ(agari_award(c.ten, c.yaku, c.diff), c.want) << c.ten << " " << c.diff;
}

TEST(AgariCenter, TheLosersStatusesPickTheCell) {
  mjbtlteam* t = new mjbtlteam{};
  // One status slot and a rank pick the cell, and a rank that does not suit the slot gives -1:
  // slot 38 has cell 36 at rank 1 and none at rank 2. A slot of -1 sets no status.
  struct { int slot, rank, cell; } cases[] = {
      {-1, 0, -1}, {27, 0, 40}, {34, 2, 27}, {31, 3, 26}, {38, 1, 36}, {38, 2, -1},
      {35, 5, 25}, {32, 6, 23}, {37, 6, 37}, {37, 13, -1}, {36, 0, 39}, {34, 6, -1},
  };
  for (auto& c : cases) {
    std::memset(t->waza.kouka_slot, 0, sizeof t->waza.kouka_slot);
    if (c.slot >= 0) t->waza.kouka_slot[c.slot] = 1;
    EXPECT_EQ(agari_center_cell(t, c.rank), c.cell) << "slot " << c.slot << " rank " << c.rank;
  }
  delete t;
}

TEST_F(AgariFixture, TheYakuComeOneByOneThenTheValueLine) {
  table(2);
  win(0, 37000, 13000);
  ASSERT_EQ(wat_agari(1), 0);
  ASSERT_NE(agari_win, nullptr);
  EXPECT_EQ(agari_win->lines, 0);
  std::vector<int> shown;
  int n = 1;
  // The opening call counts as 1. The body runs after each unfinished frame and logs the line
  // count when it changes, so two yaku in one frame would leave a gap in 1, 2, 3. Rounded down,
  // the waits below come to 3 x 56 + 60 = 228 frames.
  for (; n < 2000 && !wat_agari(0); ++n)
    if (shown.empty() || shown.back() != agari_win->lines) shown.push_back(agari_win->lines);
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3})) << "one yaku at a time";
  EXPECT_EQ(agari_win->line_flag, 1);
  EXPECT_EQ(agari_win->award, 60) << "(12 + 3) x 4 at difficulty 3";
  // Three announcements of 900 units and the value line's 960, in 16-unit frames.
  EXPECT_GE(n, 3 * (900 / 16) + 960 / 16);
}

TEST_F(AgariFixture, DecideShowsTheRestAtOnceAndTheValueLineNext) {
  table(2);
  win(0, 37000, 13000);
  wat_agari(1);
  wat_agari(0);  // the first yaku
  EXPECT_EQ(agari_win->lines, 1);
  input_trg = INPUT_DECIDE;
  wat_agari(0);
  // The press lasts one frame; left set, it would also act on the next call, which has to bring
  // the value line by itself.
  input_trg = 0;
  EXPECT_EQ(agari_win->lines, 3);
  EXPECT_EQ(agari_win->line_flag, 0);
  wat_agari(0);
  EXPECT_EQ(agari_win->line_flag, 1) << "the value line on the next frame";
}

TEST_F(AgariFixture, LimitValuesShowNoDigits) {
  table(2);
  win(0, 37000, 13000);
  sys.seki[0].kekka.yaku[1].value = 1000;
  agari_d_init();
  agari_win->name = agari_win->ten = &fake;
  agari_win->lines = 3;
  agari_yaku_disp();
  EXPECT_TRUE(agari_win->yaku[1]->visible);
  EXPECT_FALSE(agari_win->yaku_num[1][0]->visible) << "a limit value has no digits";
  EXPECT_TRUE(agari_win->yaku_num[2][0]->visible);
  // Digit cells are 24 wide, so a value of 3 starts at 72; the third row lies two steps of 26
  // down, at 240.
  EXPECT_EQ(agari_win->yaku_num[2][0]->src_x, 3 * 24) << "dora 3";
  EXPECT_EQ(agari_win->yaku_num[2][0]->x, 620);
  EXPECT_EQ(agari_win->yaku_num[2][0]->y, 188 + 2 * 26);
  agari_win->name = agari_win->ten = nullptr;  // not the window's to free
}

TEST_F(AgariFixture, PointsTickInThousandsAndTheWinnerIsAwarded) {
  struct { const char* name; int seats, winner; int32_t own, second; int award, affinity; } cases[] = {
      {"own win", 2, 0, 37000, 13000, 60, 1},
      {"knockout", 2, 0, 50000, 0, 60 + 20, 1},
      {"own loss", 2, 1, 13000, 37000, 0, 0},
      {"own bust", 2, 1, -1000, 51000, 0, 0},
      {"four seats", 4, 0, 37000, 13000, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    table(c.seats);
    // Paid on top when the second seat ends at 0: the knockout row expects 60 + 20, the plain win
    // 60.
    teams[1].win_bonus = 20;
    for (int id : {1, 6}) chr_rec_get(id)->point = 0, chr_rec_get(id)->affinity[id == 1 ? 6 : 1] = 0;
    win(c.winner, c.own, c.second);
    // The announcement runs to its end first; it leaves in agari_win the award that the count then
    // pays out.
    ASSERT_GT(calls_until_done([](int f) { return wat_agari(f); }), 0);
    ASSERT_EQ(wat_agari_ten(1), 0);
    std::vector<int32_t> own_shown;
    int guard = 0;
    while (!wat_agari_ten(0) && ++guard < 5000)
      if (own_shown.empty() || own_shown.back() != sys.seki[0].ten) own_shown.push_back(sys.seki[0].ten);
    ASSERT_LT(guard, 5000);
    EXPECT_EQ(sys.seki[0].ten, c.own);
    EXPECT_EQ(sys.seki[1].ten, c.second);
    for (size_t i = 1; i < own_shown.size(); ++i) {
      // Points move 1,000 a step, so 25,000 to 13,000 takes twelve. A step of another size passes
      // when it lands on the final value.
      const int32_t step = own_shown[i] - own_shown[i - 1];
      EXPECT_TRUE(step == 1000 || step == -1000 || own_shown[i] == c.own) << own_shown[i];
    }
    EXPECT_EQ(points(1), c.award);
    EXPECT_EQ(points(6), c.award) << "a partner gets the whole award at difficulty 3";
    EXPECT_EQ(affinity(1, 6), c.affinity);
    EXPECT_EQ(affinity(6, 1), c.affinity);
    agari_d_free();
    for (mjgamechr& ch : chr) chr_pic_free(&ch);
  }
}

}  // namespace
