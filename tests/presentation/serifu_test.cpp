// Speech balloons: how long a line stays, what ends it, who speaks it, the
// announcement that shows only its cut-in, and the cut-in motions.
#include <cstring>

#include "base/sys_save.h"
#include "presentation/ma_serifu.h"
#include "scene_fixture.h"

namespace {

// Drives the speech balloon code as a match would: a request goes in through serifu_set_A,
// serifu_set_B or serifu_set_waza, then serifu_ctrl is called once a frame, with 1 on the first
// call and 0 after, until it returns nonzero. The tests read the outcome from the global
// serifu_cur. Because the slots, sys_save and serifu_cur outlive a test, the fixture clears them
// on both sides of each one.
struct SerifuFixture : SceneFixture {
  waza_rec* w = nullptr;

  void SetUp() override {
    SceneFixture::SetUp();
    std::memset(sys_save, 0, sizeof sys_save);
    serifu_init();
    table(2);
  }
  void TearDown() override {
    serifu_free_all();
    serifu_keep = 0;
    std::memset(sys_save, 0, sizeof sys_save);
    SceneFixture::TearDown();
  }
  // Seat 0's announcement of a technique named `name` (Shift-JIS).
  void announce(const char* name, int id, uint32_t se = 0) {
    w = technique(0, 5, 1, sys.waza_req_a);
    std::snprintf(w->name, sizeof w->name, "%s", name);
    w->waza_id = int16_t(id), w->serifu = 1, w->se = se;
    // serifu_set_waza takes no argument, so the record has to be filled in and placed in wat_work
    // before the call.
    wat_work.waza_a = w;
    serifu_set_waza();
  }
  // Calls of serifu_ctrl until the line is done, the first with the first flag.
  static int calls_until_said(int cap = 5000) {
    // The cap turns a line that never ends into -1, a failed comparison instead of a hang.
    for (int n = 1; n <= cap; ++n)
      if (serifu_ctrl(n == 1)) return n;
    return -1;
  }
};

// Fourteen full-width letters: with "をつかう！！" a line of twenty.
const char kName14[] = "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ";

TEST_F(SerifuFixture, ALineLastsByItsLengthWithoutVoiceOrCustomTime) {
  announce(kName14, 0);
  ASSERT_NE(serifu_cur, nullptr);
  EXPECT_EQ(serifu_cur->line, 34);
  // (20 + 10) x 96 = 2,880 units of 16-unit frames, then the ending call.
  EXPECT_EQ(calls_until_said(), 1 + 2880 / 16 + 1);
  EXPECT_EQ(serifu_cur->step, 10);
}

TEST_F(SerifuFixture, CustomTimesOfTheLinesClass) {
  // sys_save is already zero, so it is this flag that tells a custom time of zero from no custom
  // time at all.
  sys_save[SYS_SAVE_OWN_TIME_MJ] = 1;
  sys_save_set_i32(SYS_SAVE_TIME_MJ, 0);
  serifu_set_A(0, SERIFU_RITI);
  EXPECT_EQ(serifu_ctrl(1), 1) << "a call line with a zero custom time shows nothing";
  EXPECT_EQ(serifu_chk(), 0);
  EXPECT_EQ(serifu_cur->cutin, nullptr) << "not even its cut-in";
  // The talk class has a custom time of its own.
  sys_save[SYS_SAVE_OWN_TIME_TALK] = 1;
  sys_save_set_i32(SYS_SAVE_TIME_TALK, 30);
  announce(kName14, 0);
  EXPECT_EQ(serifu_ctrl(1), 0);
  EXPECT_EQ(serifu_cur->time, 480) << "30 sixtieths of a second";
  int n = 1;
  while (!serifu_ctrl(0) && n < 1000) ++n;
  // n counts the first call and the unfinished ones, not the call that returns 1: 480 / 16 + 1 =
  // 31, so 32 calls in all.
  EXPECT_EQ(n, 480 / 16 + 1);
}

TEST_F(SerifuFixture, DecideEndsALineOnceItsCutInHasArrived) {
  announce(kName14, 3);  // a drop-in cut-in: 720 units at 48 a frame
  ASSERT_EQ(waza_cutin_motion[3], 3);
  serifu_ctrl(1);
  ASSERT_NE(serifu_cur->cutin, nullptr);
  // Decide stays pressed through the whole loop, so the count also proves that it is ignored while
  // the cut-in is still dropping: 1 + 15 + 1 = 17 calls.
  input_trg = INPUT_DECIDE;
  int n = 0;
  while (serifu_cur->step == 1 && n < 100) serifu_ctrl(0), ++n;
  input_trg = 0;
  EXPECT_EQ(n, 1 + 720 / 48 + 1) << "start, the drop, then decide on the frame it has arrived";
  EXPECT_EQ(serifu_cur->cutin->progress, 720);
  EXPECT_EQ(serifu_ctrl(0), 1);
}

TEST_F(SerifuFixture, AnAnnouncementShowsOnlyItsCutIn) {
  // The nonzero third argument, se, is what sets this announcement apart from the ones that get a
  // balloon.
  announce(kName14, 0, 7);
  serifu_ctrl(1);
  const serifu_rec* s = serifu_cur;
  EXPECT_EQ(s->built, 1);
  EXPECT_EQ(s->bg[0], nullptr);
  EXPECT_EQ(s->text_spr, nullptr);
  EXPECT_EQ(s->layer, nullptr);
  EXPECT_EQ(serifu_chk(), 0) << "nothing for the driver to wait on";
  ASSERT_NE(s->cutin, nullptr);
  EXPECT_EQ(s->cutin->x, 280);
  EXPECT_EQ(s->cutin->motion, 2);
  EXPECT_EQ(s->cutin->step, 200);
  serifu_ctrl(0);
  EXPECT_EQ(s->cutin->step, 210) << "the motion runs";
  EXPECT_EQ(s->cutin->scale, 0);
}

TEST_F(SerifuFixture, SixSlotsAndOneASeat) {
  serifu_set_A(0, 8);
  serifu_rec* first = serifu_cur;
  serifu_set_A(0, 9);
  EXPECT_EQ(serifu_cur, first) << "a seat speaks in its own slot";
  EXPECT_EQ(first->line, 9);
  serifu_set_A(1, 8);
  EXPECT_NE(serifu_cur, first);
  // Seats 0 and 1 already hold two slots, and each serifu_slot_get claims another, so this takes
  // the rest.
  for (int i = 2; i < SERIFU_SLOTS; ++i) ASSERT_NE(serifu_slot_get(), nullptr);
  EXPECT_EQ(serifu_slot_get(), nullptr) << "the seventh";
  serifu_free_all();
  EXPECT_EQ(serifu_cur, nullptr);
  for (int i = 0; i < SERIFU_SLOTS; ++i) ASSERT_NE(serifu_slot_get(), nullptr);
  serifu_set_A(0, 8);
  EXPECT_EQ(serifu_cur, nullptr) << "no slot: the request is dropped";
}

TEST_F(SerifuFixture, TalkLinesTakeTheMembersInTurnCallsTheFirst) {
  mjbtlteam& t = teams[0];
  t.member_num = 2;
  t.member[0].chr_id = 1, t.member[1].chr_id = 2;
  t.member[1].team_id = t.team_id, t.member[1].member_id = 300;
  struct { int line; int32_t chr; } said[] = {{28, 1}, {28, 2}, {0, 1}, {28, 1}, {12, 2}, {29, 1}};
  for (auto& c : said) {
    serifu_set_A(0, c.line);
    serifu_ctrl(1);
    EXPECT_EQ(serifu_cur->chr_id, c.chr) << "line " << c.line;
  }
  serifu_set_B(0, 2);
  serifu_ctrl(1);
  EXPECT_EQ(serifu_cur->chr_id, 2) << "a given speaker is kept";
}

TEST_F(SerifuFixture, CutInMotionsEndWhereTheyStart) {
  struct { int motion, frames; } cases[] = {
      {1, 1 + 13}, {2, 1 + 100 / 16 + 1}, {3, 1 + 15}, {4, 1 + 15}, {5, 1 + 512 / 16},
  };
  for (auto& c : cases) {
    serifu_cutin_rec e{};
    // A motion starts at step 100 times its number, and step -1 marks its end.
    e.in_use = 1, e.x = 280, e.y = 0, e.step = 100 * c.motion;
    int n = 0;
    while (!serifu_cutin_ctrl(&e) && n < 1000) ++n;
    EXPECT_EQ(n, c.frames) << "motion " << c.motion;
    EXPECT_EQ(e.step, -1);
    EXPECT_EQ(e.scale, 100) << "motion " << c.motion;
    if (c.motion >= 4) {
      EXPECT_EQ(e.alpha, 255) << "motion " << c.motion;
    }
  }
  // No cut-in counts as a finished one.
  EXPECT_EQ(serifu_cutin_ctrl(nullptr), 1);
}

TEST_F(SerifuFixture, FinishedBalloonsStayUntilTheSpeechIsFreed) {
  announce(kName14, 0);
  serifu_set_A(1, 8);
  // Set after the request, so the line is already in its slot when its speaker loses his text.
  serifu_cur->chr_id = 0;
  EXPECT_EQ(calls_until_said(), 3) << "no text for character 0: ended on the next frame, done on the one after";
  serifu_rec* s = serifu_cur;
  EXPECT_EQ(serifu_ctrl(0), 1);
  EXPECT_EQ(serifu_cur, s) << "kept";
  serifu_free_all();
  EXPECT_EQ(serifu_cur, nullptr);
  // With nothing being said the answer is still "done", so a caller waiting on it does not stall.
  EXPECT_EQ(serifu_ctrl(0), 1);
}

}  // namespace
