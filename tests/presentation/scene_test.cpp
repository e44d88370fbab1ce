// The display scenes on the frame clock: how many calls each takes, what
// it leaves in the client's copies and which seat it reads.
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "scene_fixture.h"

namespace {

// Runs each display scene without a screen, one call standing for one frame, and checks how many
// calls pass before it reports done and what it leaves behind. A case seats players with table(),
// may plant a technique and a reference to it, then drives the scene through calls_until_done,
// whose first call passes 1 to start the scene. Scenes keep their progress in the shared wat_work
// and read input_trg, so cases that look inside a run step it by hand and end a fade by setting
// fade_ended.
TEST_F(SceneFixture, DrawAndDiscardReportOnTheirFrames) {
  table(2);
  EXPECT_EQ(calls_until_done([](int f) { return wat_tumo(f); }), 3) << "the draw reports on its third call";
  EXPECT_EQ(calls_until_done([](int f) { return wat_sute(f, 0); }), 1) << "a plain discard ends in its first frame";
  // The reference names the planted record by team 3841, member 101 and instance 7. It stays in
  // sys, so it has to be cleared before the riichi case, which runs without a technique.
  technique(1, 6, 0, sys.waza_ref2);
  EXPECT_EQ(calls_until_done([](int f) { return wat_sute(f, 0); }), 2) << "a reaction technique waits one frame";
  std::memset(sys.waza_ref2, 0, sizeof sys.waza_ref2);
  // A line without a text ends one frame after its start.
  EXPECT_EQ(calls_until_done([](int f) { return wat_sute(f, 2); }), 4) << "riichi established: sound, balloon, then 0";
  EXPECT_EQ(calls_until_done([](int f) { return wat_wait(f); }), 2);
}

TEST_F(SceneFixture, TheDrawClosesTheSystemMessagesForAMarkedMember) {
  table(2);
  sys.turn = 1;
  teams[1].member[0].mes_close = 1;
  EXPECT_EQ(calls_until_done([](int f) { return wat_tumo(f); }), 3);
  EXPECT_EQ(wat_work.time, 0) << "the closing step takes no wait";
}

// Cells are checked as sheet positions, 14 to a column, each 320 wide and 72 high. Cell 29 is
// column 29 / 14 = 2 and row 29 % 14 = 1, so src_x is 640 and src_y 72.
TEST_F(SceneFixture, TheRoundAnnouncementNamesTheRound) {
  struct { int seats, wind, oya, cell; } cases[] = {
      {4, 0, 0, 14}, {4, 0, 3, 17}, {4, 1, 2, 20}, {4, 1, 3, 6}, {2, 1, 1, 6}, {2, 1, 0, 18}, {4, 2, 1, 29}, {4, 3, 3, 35},
  };
  for (auto& c : cases) {
    table(c.seats);
    sys.bakaze = uint8_t(c.wind), sys.oya = uint8_t(c.oya);
    ma_rwaku.waku = &waku, ma_rwaku.name = &name;
    // Sets the sprites up for the checks. calls_until_done below passes 1 again, so its count
    // starts from a fresh scene and not from this call.
    wat_kyoku(1);
    ASSERT_NE(ma_rwaku.spr[1], nullptr);
    EXPECT_EQ(ma_rwaku.spr[1]->src_x, 320 * (c.cell / 14)) << c.seats << " " << c.wind << " " << c.oya;
    EXPECT_EQ(ma_rwaku.spr[1]->src_y, 72 * (c.cell % 14)) << c.seats << " " << c.wind << " " << c.oya;
    EXPECT_EQ(ma_rwaku.spr[0]->x, 457);
    // Two seconds of 16-unit frames, or the decide input.
    EXPECT_EQ(calls_until_done([](int f) { return wat_kyoku(f); }) - 1, 1920 / 16 + 1);
    EXPECT_EQ(ma_rwaku.spr[0], nullptr) << "the round frame is released";
    wat_kyoku(1);
    input_trg = INPUT_DECIDE;
    // The decide ends the wait on this call, but the scene reports only on the next.
    EXPECT_EQ(wat_kyoku(0), 0);
    EXPECT_EQ(wat_kyoku(0), 1);
    input_trg = 0;
  }
}

TEST_F(SceneFixture, TheDealShowsSortsAndTurnsOnTheTable) {
  table(2);
  for (int s = 0; s < 13; ++s) sys.seki[0].tehai[s] = pai_make(13 - s, 1);
  const int n = calls_until_done([](int f) { return wat_kubari(f); });
  // Two spans of 320 units at 16 a frame take 2 * 20 = 40 calls, and with the four others that
  // makes 44.
  EXPECT_EQ(n, 2 + 2 * (320 / 16) + 2);
  EXPECT_EQ(pai_kind(sys.seki[0].tehai[0]), 1);
  EXPECT_EQ(dora_disp_sw, 1);
  EXPECT_EQ(nokori_disp_sw, 1);
  ma_kyoku_reset();
}

// The step is read before each call, so it names the work which that call does. The second seat
// goes from 950 to -50 or 1950 and the first from 25000 to 26000. Each moves 1000 points at no
// more than 100 a frame, hence ten counting frames.
TEST_F(SceneFixture, TheExhaustiveDrawCountsThePointsOverInHundreds) {
  // The second seat ends bust or not; bust hides the result frames before the fade.
  for (int32_t second_after : {-50, 1950}) {
    table(2);
    sys.seki[0].ten = 25000, sys.seki[0].ten_after = 26000, sys.seki[0].ryu_tenpai = 1;
    sys.seki[1].ten = 950, sys.seki[1].ten_after = second_after;
    ma_rwaku.waku = &waku, ma_rwaku.name = &name;
    // -1 marks a fade step that was not reached; it equals neither expected value, so the check
    // would fail.
    int count_frames = 0, shown_at_fade = -1;
    for (int n = 1; n < 5000; ++n) {
      const int32_t before = sys.seki[1].ten;
      const int step = wat_work.step;
      if (wat_ryu(n == 1)) break;
      if (step == 200) {
        ++count_frames;
        EXPECT_LE(std::abs(before - sys.seki[1].ten), 100);
        EXPECT_LE(sys.seki[0].ten, 26000) << "never past the settled points";
      }
      if (step == 1000) {
        const seat_pic* p = seat_pic_of(&chr[0]);
        shown_at_fade = p->rwaku_spr[0] && p->rwaku_spr[0]->visible ? 1 : 0;
        EXPECT_EQ(fade_state, FADE_OUT);
        fade_ended = 1;  // no screen: the fade ends at once
      }
      // Set for the next call and alternating, so the scene meets separate presses instead of one
      // held input.
      input_trg = n % 2 ? INPUT_DECIDE : 0;
    }
    EXPECT_EQ(count_frames, 10);
    EXPECT_EQ(sys.seki[0].ten, 26000);
    EXPECT_EQ(sys.seki[1].ten, second_after);
    EXPECT_EQ(shown_at_fade, second_after < 1 ? 0 : 1) << second_after;
    EXPECT_FALSE(seat_pic_of(&chr[1])->rwaku_spr[0]->visible) << "the frames are gone at the end";
  }
}

TEST_F(SceneFixture, AHandRemovalEmptiesOneMarkedSlotAFrame) {
  table(2);
  technique(0, 9, 0, sys.waza_req_a);
  seki_rec& o = sys.seki[1];
  for (int s = 0; s < 14; ++s) o.tehai[s] = o.tehai_cp1[s] = pai_make(s % 9 + 1, 1), o.tehai_cp2[s] = pai_make(9 - s % 9, 2);
  const int marked[] = {0, 5, 12};
  for (int s : marked) o.brk_mark[s] = 1;
  int gone_at[14] = {}, calls = 0;
  for (int n = 1; n < 2000 && !calls; ++n) {
    if (wat_kouka_anim(n == 1)) calls = n;
    // Only the first time a slot is found empty counts, and only before step 410, so later changes
    // to the hand do not move the recorded frame.
    for (int s : marked)
      if (!gone_at[s] && !o.tehai[s] && wat_work.step < 410) gone_at[s] = n;
    EXPECT_NE(wat_work.step, 25) << "the removal ends without the message";
  }
  ASSERT_GT(calls, 0);
  EXPECT_GT(gone_at[0], 0);
  // The sweep spends a frame on unmarked slots too: slot 5 goes five frames after slot 0 and slot
  // 12 goes twelve after.
  EXPECT_EQ(gone_at[5] - gone_at[0], 5) << "one slot a frame";
  EXPECT_EQ(gone_at[12] - gone_at[0], 12);
  EXPECT_EQ(pai_kind(o.tehai[0]), 1) << "the hand after the effect, sorted";
  EXPECT_NE(o.tehai[5], 0);
}

TEST_F(SceneFixture, OpponentTechniquesAtFourSeatsTakeThePlainPath) {
  // Kinds 9 and 10 animate the other seat of a two-seat match; at four
  // seats there is none and the scene shows the message path instead.
  for (int kind : {9, 10}) {
    table(4);
    technique(2, kind, 0, sys.waza_req_a);
    for (int s = 0; s < 14; ++s) sys.seki[1].tehai[s] = pai_make(s % 9 + 1, 1);
    sys.seki[1].brk_mark[0] = 1;
    EXPECT_GT(calls_until_done([](int f) { return wat_kouka_anim(f); }), 0) << kind;
    EXPECT_NE(sys.seki[1].tehai[0], 0) << "no other seat's hand is touched: kind " << kind;
  }
}

TEST_F(SceneFixture, EffectMessagesFinishForEveryKind) {
  table(2);
  for (int kind : {6, 8, 9, 10, 12, 17, 27, 40}) {
    // Each kind runs twice. Without a text it only has to finish before the call limit; with one
    // it must take more than 2880 / 16 = 180 calls.
    technique(0, kind, 0, sys.waza_req_a);
    EXPECT_GT(calls_until_done([](int f) { return wat_kouka_mes(f); }), 0) << kind;
    std::strcpy(teams[0].waza.mes.text, "x");
    teams[0].waza.mes.present = 1, teams[0].waza.mes.kind = 1;
    const int n = calls_until_done([](int f) { return wat_kouka_mes(f); });
    EXPECT_GT(n, 2880 / 16) << "the message stays three seconds: kind " << kind;
    teams[0].waza.mes = {};
  }
  std::memset(sys.waza_req_a, 0, sizeof sys.waza_req_a);
  EXPECT_EQ(calls_until_done([](int f) { return wat_kouka_mes(f); }), 2) << "no technique: done on the next call";
  EXPECT_EQ(calls_until_done([](int f) { return wat_kouka_anim(f); }), 2);
  EXPECT_EQ(calls_until_done([](int f) { return wat_waza(f); }), 2);
}

TEST_F(SceneFixture, TheOpeningFadesInAndResetsTheHand) {
  table(2);
  // Leftovers of a hand are planted first, since fields that were already clear would pass the
  // checks even if the opening touched nothing.
  board_sprs[0].danger_on = 1;
  board_sprs[0].danger[2][5] = 1;
  dora_disp_sw = nokori_disp_sw = 1;
  chr[1].sel_slot = 4;
  mj_drv.rule.bgm = BGM_NONE_ABOVE + 1;
  scene_no = 36;
  EXPECT_EQ(wat_open(1), 0);
  EXPECT_EQ(scene_no, SCENE_FADE_WAIT);
  EXPECT_EQ(scene_next, 36);
  EXPECT_EQ(fade_state, FADE_IN);
  EXPECT_EQ(board_sprs[0].danger_on, 0) << "the tint of the last hand is gone";
  EXPECT_EQ(board_sprs[0].danger[2][5], 0);
  EXPECT_EQ(dora_disp_sw, 0);
  EXPECT_EQ(chr[1].sel_slot, -1);
  EXPECT_EQ(wat_open(0), 0) << "waits for the fade";
  fade_ended = 1;
  EXPECT_EQ(wat_open(0), 1);
}

// 14 takes the set of 21 and 17 the set of 18, while 1, 18 and 21 keep their own number. A null
// member gives 0.
TEST(ChrPicNo, TwoCharactersShareAnotherSet) {
  struct { uint32_t id; int set; } cases[] = {{14, 21}, {17, 18}, {1, 1}, {21, 21}, {18, 18}};
  for (auto& c : cases) {
    btl_member m{};
    m.chr_id = c.id;
    EXPECT_EQ(chr_pic_no(&m), c.set) << c.id;
  }
  EXPECT_EQ(chr_pic_no(nullptr), 0);
}

}  // namespace
