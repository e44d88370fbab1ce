// The effect application frame: lookups, the default message, the
// technique-id follow-ups, the tail's flags, the other outcomes and the
// shared message pieces.
#include <cstring>
#include <string>

#include "server_fixture.h"
#include "techniques/kouka_set.h"
#include "techniques/waza_upkeep.h"

namespace {

// A typical test fills a record with tech(), makes it the pending technique with apply() or
// pend(), and then reads the outcome from the team, the seats, ser_tbl or kouka_now. Tests of the
// shared helpers pass a bare record straight to the helper instead.
class KoukaSet : public ServerTable {
 protected:
  // Technique `id` with effect code `code` as member 0's entry j of team i.
  waza_rec& tech(int i, int id, int code = 47, int j = 0) {
    btl_member& m = team(i).member[0];
    if (m.waza_num <= uint32_t(j)) m.waza_num = uint32_t(j + 1);
    waza_rec& w = m.waza[j];
    // Repeated calls with the same j reuse one entry, so the clear keeps parameters of an earlier
    // step from leaking into the next. It has to come before member_ids(), as ids written earlier
    // would be lost.
    w = {};
    w.in_use = 1;
    w.waza_id = int16_t(id);
    w.code = uint16_t(code);
    w.kouka_lv = 1;
    std::snprintf(w.name, sizeof w.name, "W%d", id);
    member_ids(i, 0);
    return w;
  }
  int apply(int i, const waza_rec& w) {
    pend(i, w);
    return waza_kouka_set();
  }
  static std::string text(int i) { return team(i).waza.mes.text; }
  // A finished technique is released in two places, the server table's pending block and its
  // team's use block, so both are checked together.
  static void expect_cleared(int i) {
    EXPECT_EQ(ser_tbl->waza_pend.in_use, 0u);
    EXPECT_EQ(team(i).waza.use.in_use, 0u);
  }
};

TEST_F(KoukaSet, NothingPendingChangesNothing) {
  team(0).waza.mes.present = 0;
  EXPECT_EQ(waza_kouka_set(), 0);
  EXPECT_EQ(waza_kouka_miss(), 0);
  EXPECT_EQ(waza_kouka_opp1() + waza_kouka_opp2() + waza_kouka_opp3(), 0);
  // A pending block naming no record of the server's teams.
  waza_rec w = tech(0, 40);
  // w is a copy here, so the member's own record keeps its inst_id. The pending block then matches
  // no entry, and waza_kouka_set() returns 0 without writing a message or releasing the block.
  w.inst_id += 5;
  pend(0, w);
  EXPECT_EQ(waza_kouka_set(), 0);
  EXPECT_EQ(team(0).waza.mes.present, 0u);
  EXPECT_EQ(ser_tbl->waza_pend.in_use, 1u);
}

TEST_F(KoukaSet, AppliedWritesTheDefaultMessageAndClearsTheTechnique) {
  waza_rec& w = tech(0, 40);
  // Both values start in the team's work area. The string ends up in str_kouka and disp_val is
  // carried into the message.
  team(0).waza.work.str[KSTR_KOUKA] = 100;
  team(0).waza.work.disp_val = 77;
  EXPECT_EQ(apply(0, w), 1);
  const kouka_mes& m = team(0).waza.mes;
  EXPECT_EQ(m.present, 1u);
  EXPECT_EQ(m.kind, uint32_t(KMES_APPLIED));
  EXPECT_EQ(text(0), "MAはCRW40をつかって、CRTEAM-B達にＸＸの効果！！");
  EXPECT_EQ(m.disp_val, 77u);
  EXPECT_EQ(team(0).waza.str_kouka, 100u);
  expect_cleared(0);
  EXPECT_EQ(team_list.num, 2);
  // kouka_now still holds the target after the technique itself has been cleared: the other team,
  // its seat and its first member.
  EXPECT_EQ(kouka_now.o, &team(1));
  EXPECT_EQ(kouka_now.oh, &seat(1));
  EXPECT_EQ(kouka_now.om, &team(1).member[0]);
}

TEST_F(KoukaSet, EffectLevelIsHeldBetweenOneAndTen) {
  struct Case {
    int byte, lv;
  };
  // The level is stored in a byte, so 255 is the largest value a record can bring. Both ends of
  // the range are held: 0 becomes 1, while 12 and 255 become 10.
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{5, 5}, Case{10, 10}, Case{12, 10}, Case{255, 10}}) {
    waza_rec& w = tech(0, 40);
    w.kouka_lv = uint8_t(c.byte);
    apply(0, w);
    EXPECT_EQ(kouka_now.lv, c.lv) << c.byte;
  }
}

TEST_F(KoukaSet, PointsRecoveryUpToTheStartingPoints) {
  struct Case {
    int32_t ten, pct, after;
    bool effect;
  };
  const Case cases[] = {
      {20000, 10, 22500, true},   // 2,500
      {20000, 3, 20800, true},    // 750 rounds up to 800
      {24000, 10, 25000, true},   // not above the start
      {25000, 10, 25000, false},  // already there
      {30000, 10, 30000, false},
      {20000, 0, 20000, false},
  };
  // The percentage is taken from the 25,000 starting points, not from the current ones: at 20,000
  // points, 10 % adds 2,500 and 3 % adds 750, rounded up to 800. The limit only stops a gain, so a
  // seat at 30,000 keeps its points. When nothing was gained the message says that there was no
  // effect.
  for (const Case& c : cases) {
    seat(0).ten = c.ten;
    waza_rec& w = tech(0, 102);
    w.para[KP_AMOUNT] = c.pct;
    apply(0, w);
    EXPECT_EQ(seat(0).ten, c.after) << c.ten << " " << c.pct;
    EXPECT_EQ(text(0), c.effect ? "MAは点数を回復させた！！" : "MAはW102を使ったが効果がなかった…");
  }
}

TEST_F(KoukaSet, RiichiBanAndDoublePointsFollowUps) {
  // The code is the default 47 in both applications, so the follow-up is chosen by the id. The
  // riichi ban marks the opponent's seat and slot, while the counter belongs to the user's team.
  apply(0, tech(0, 199));
  EXPECT_EQ(seat(1).bans[BAN_RITI], 1);
  EXPECT_EQ(team(1).waza.kouka_slot[KSLOT_RITI], KOUKA_HAND);
  EXPECT_EQ(team(0).waza.kouka_cnt[199], KOUKA_HAND);
  apply(0, tech(0, 57));
  EXPECT_EQ(team(0).waza.kouka_cnt[57], KOUKA_HAND);
  // For double points the slot sits with the user's team, but the double_ten mark goes on the
  // opponent's seat.
  EXPECT_EQ(team(0).waza.kouka_slot[KSLOT_DOUBLE], KOUKA_HAND);
  EXPECT_EQ(seat(1).double_ten, 1);
  EXPECT_EQ(seat(0).double_ten, 0);
}

TEST_F(KoukaSet, GuardAndBombTechniquesEndOneAnother) {
  struct Case {
    int id;
    std::vector<int> cleared, kept;
    bool bomb_list, guard_list;  // cleared?
  };
  const Case cases[] = {
      {108, {112}, {108}, false, true},
      {112, {108}, {112}, false, false},
      {110, {108, 112}, {110}, false, true},
      {141, {139, 140, 141, 142, 143, 144, 146}, {145}, true, false},
      {143, {139, 140, 141, 142, 144, 145, 146}, {143}, true, false},
      {139, {140, 141, 142, 143, 144, 145, 146}, {139}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Every counter starts at 5 again for each case, so a 0 can only come from this application.
    // The counter of the applied id also keeps its 5, except for 141, which ends itself too.
    for (int i = 100; i < 150; ++i) team(0).waza.kouka_cnt[i] = 5;
    // list1 is filled on the user's seat and list2 on the opponent's, because the clearing reaches
    // across: 108 and 110 empty the opponent's list2, while 141 and 143 empty the user's own
    // list1.
    seat(0).list1_num = 1;
    seat(0).list1_hai[0] = 9;
    seat(1).list2_num = 1;
    seat(1).list2_turn = 3;
    seat(1).list2_hai[0] = 9;
    apply(0, tech(0, c.id));
    for (int i : c.cleared) EXPECT_EQ(team(0).waza.kouka_cnt[i], 0u) << i;
    for (int i : c.kept) EXPECT_EQ(team(0).waza.kouka_cnt[i], 5u) << i;
    EXPECT_EQ(seat(0).list1_num == 0, c.bomb_list);
    EXPECT_EQ(seat(1).list2_num == 0 && seat(1).list2_turn == 0, c.guard_list);
  }
  // The last case was 139, which uses the default message. 141 has a line of its own.
  EXPECT_EQ(text(0), "MAはCRW139をつかって、CRTEAM-B達にＸＸの効果！！");
  apply(0, tech(0, 141));
  EXPECT_EQ(text(0), "MAは爆弾を解除した！！");
}

TEST_F(KoukaSet, FreeTileChoicesOfCode19WhenTheFamilyGaveNone) {
  waza_rec& w = tech(0, 60, 19);
  w.para[KP_AMOUNT] = 3;
  // The counter stood at 1 and the amount is 3, which gives 4. The second record has code 20 and
  // zeroed parameters, and leaves the 4 alone.
  team(0).waza.free_sel = 1;
  apply(0, w);
  EXPECT_EQ(team(0).waza.free_sel, 4u);
  apply(0, tech(0, 60, 20));
  EXPECT_EQ(team(0).waza.free_sel, 4u);
}

TEST_F(KoukaSet, BonusesGrowByTheLevelAndTheLuckFollows) {
  waza_rec w{};
  w.para[KP_TENPAI] = 20;
  w.para[KP_URA] = 10;
  w.para[KP_TUMO] = 5;
  team_reset(&team(0), &seat(0));
  // Each parameter is multiplied by the level before it is added, so 20 at level 2 gives 40. A
  // parameter of 0 leaves its bonus at 0.
  kouka_bonus_add(&team(0), &w, 2);
  const team_waza_blk& b = team(0).waza;
  EXPECT_EQ(b.jk_bonus[JK_TENPAI], 40);
  EXPECT_EQ(b.jk_bonus[JK_URA], 20);
  EXPECT_EQ(b.jk_bonus[JK_TUMO], 10);
  EXPECT_EQ(b.jk_bonus[JK_RITI1], 0);
  EXPECT_EQ(b.jk_rate[JK_URA], 20) << "the luck is recomputed";
  char out[KOUKA_TEXT_WORK];
  // The list shows the record's plain values without the level, and returns how many bonuses it
  // named.
  EXPECT_EQ(kouka_bonus_list(&w, out), 3);
  EXPECT_STREQ(out, "テンパイが＋２０％、ツモアガリが＋５％、裏ドラが＋１０％された！！");
}

TEST_F(KoukaSet, SharedBonusAndPenaltyTexts) {
  struct Case {
    std::vector<std::pair<int, int32_t>> para;
    int res;
    const char* text;
  };
  // The result is 2 when only penalties were written and 3 when a bonus text precedes them. With
  // KP_ONE the penalties are joined into one sentence with a single closing verb. Without it each
  // one gets its own sentence and the stop is left out, so a stop alone gives 0 and an empty text.
  const Case cases[] = {
      {{}, 0, ""},
      {{{KP_ONE, 1}, {KP_STOP, 3}}, 2, "MBを３回ツモる間、行動を停止させた！！"},
      {{{KP_ONE, 1}, {KP_POISON, 4}}, 2, "MBを４回ツモる間、毒の状態にさせた！！"},
      {{{KP_ONE, 1}, {KP_GAUGE_PCT, 50}, {KP_SP, 30}, {KP_STOP, 2}}, 2,
       "MBのＣゲージを５０％MBのＳＰを３０削り、２回ツモる間、行動を停止させた！！"},
      {{{KP_ONE, 1}, {KP_SP_PCT, 20}}, 2, "MBのＳＰを２０％削った！！"},
      {{{KP_SP_PCT, 20}, {KP_SP, 7}, {KP_STOP, 3}}, 2, "MBのＳＰを２０％削った！！MBのＳＰを７削った！！"},
      {{{KP_STOP, 3}}, 0, ""},  // a team stop has no text
      {{{KP_RITI1, 30}, {KP_ONE, 1}, {KP_GAUGE_PCT, 10}}, 3, "リーチ１発が＋３０％された！！CRMBのＣゲージを１０％削った！！"},
  };
  for (const Case& c : cases) {
    waza_rec w{};
    for (auto [p, v] : c.para) w.para[p] = v;
    // The buffer is not initialised, so kouka_mes_para() has to terminate it even when it has
    // nothing to say.
    char out[KOUKA_TEXT_WORK];
    EXPECT_EQ(kouka_mes_para(&w, &team(1).member[0], out), c.res) << c.text;
    EXPECT_STREQ(out, c.text);
  }
}

TEST_F(KoukaSet, PenaltiesOnTheFirstMemberOrTheWholeTeam) {
  team(1).member_num = 2;
  member_ids(1, 1);
  for (btl_member* m : {&team(1).member[0], &team(1).member[1]}) {
    m->sp = 100;
    m->sp_max = 200;
    m->gauge = 1000;
    m->bar[1] = 1;
  }
  waza_rec w{};
  w.para[KP_GAUGE_PCT] = 30;
  w.para[KP_SP_PCT] = 50;
  w.para[KP_SP] = 40;
  w.para[KP_STOP] = 3;
  w.para[KP_ONE] = 1;
  // The SP percentage is taken from the current 100, not from sp_max 200: 100 - 50 - 40 = 10. The
  // stop replaces the 1 in bar[1] with 3 and does not add to it.
  kouka_penalty_apply(&w, &team(1));
  EXPECT_EQ(team(1).member[0].gauge, 700u);
  EXPECT_EQ(team(1).member[0].sp, 10u);
  EXPECT_EQ(team(1).member[0].bar[1], 3u);
  EXPECT_EQ(team(1).member[1].sp, 100u) << "only the first member";
  // Without KP_ONE the same record reaches both members, so the second one now loses 30 % of its
  // gauge, from 1000 to 700.
  w.para[KP_ONE] = 0;
  w.para[KP_SP] = 500;
  kouka_penalty_apply(&w, &team(1));
  for (const btl_member* m : {&team(1).member[0], &team(1).member[1]}) {
    EXPECT_EQ(m->sp, 0u) << "not below 0";
    EXPECT_EQ(m->bar[1], 3u);
  }
  EXPECT_EQ(team(1).member[1].gauge, 700u);
  w.para[KP_SP] = 0;
  w.para[KP_STOP] = -5;
  kouka_penalty_apply(&w, &team(1));
  for (const btl_member* m : {&team(1).member[0], &team(1).member[1]})
    EXPECT_EQ(m->bar[1], 3u) << "a negative stop bars nobody";
}

TEST_F(KoukaSet, CouldNotBeUsed) {
  pend(0, tech(0, 40));
  EXPECT_EQ(waza_kouka_miss(), 1);
  EXPECT_EQ(team(0).waza.mes.kind, uint32_t(KMES_UNUSABLE));
  EXPECT_EQ(text(0), "MAはW40を使用できない！！");
  expect_cleared(0);
}

TEST_F(KoukaSet, OpponentMarksLeaveTheTechniquePending) {
  pend(0, tech(0, 40));
  EXPECT_EQ(waza_kouka_opp1(), 1);
  EXPECT_EQ(waza_kouka_opp2(), 1);
  EXPECT_EQ(waza_kouka_opp3(), 1);
  EXPECT_EQ(seat(1).ron_pass, 10);
  EXPECT_EQ(seat(1).waza_stop, 1);
  EXPECT_EQ(seat(1).tumo_ban, 1);
  EXPECT_EQ(seat(0).ron_pass + seat(0).waza_stop + seat(0).tumo_ban, 0);
  EXPECT_EQ(ser_tbl->waza_pend.in_use, 1u);
  // The call still returns 1, because a technique is pending; only the marking has no target.
  // ron_pass is reset first so that the earlier mark is not mistaken for a new one.
  tbl_->team_num = 1;  // no other team: nothing to mark
  seat(1).ron_pass = 0;
  EXPECT_EQ(waza_kouka_opp1(), 1);
  EXPECT_EQ(seat(1).ron_pass, 0);
}

TEST_F(KoukaSet, SealCopiesThePendingCounterAndEndsRunningEffects) {
  for (int id : {37, 40}) {
    waza_rec& w = tech(1, id);
    // pend() runs before w.pending is set, so the 200 found in both blocks was put there by
    // kouka_cnt_clear(). Of the two ids, only 37 also has its running counter ended.
    pend(1, w);
    team(1).waza.kouka_cnt[id] = 6;
    w.pending = 200;
    kouka_cnt_clear(&team(1), &w);
    EXPECT_EQ(team(1).waza.use.rec.pending, 200u);
    EXPECT_EQ(ser_tbl->waza_pend.rec.pending, 200u);
    EXPECT_EQ(team(1).waza.kouka_cnt[id], id == 37 ? 0u : 6u);
  }
}

TEST_F(KoukaSet, PointStatusesClearedUnlessHeld) {
  uint32_t* s = team(1).waza.kouka_slot;
  // Only slots 31 to 38 are looked at, so the 5s in 30 and 39 stay. Values from 100 to 199 are
  // held. Slots 31, 33, 35 and 38 are cleared, and slot 34 is not counted because it was already
  // 0, which makes 4.
  const uint32_t start[] = {5, 5, 150, 200, 0, 99, 100, 199, 250, 5};  // slots 30..39
  for (int i = 0; i < 10; ++i) s[30 + i] = start[i];
  EXPECT_EQ(kouka_slot_clear(&team(1)), 4);
  const uint32_t want[] = {5, 0, 150, 0, 0, 0, 100, 199, 0, 5};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s[30 + i], want[i]) << 30 + i;
  EXPECT_EQ(kouka_slot_clear(&team(1)), 0);
}

TEST_F(KoukaSet, MessageTextIsCutAtACharacter) {
  kouka_app a{};
  a.t = &team(0);
  // The single leading byte puts every two-byte character at an odd offset. A cut through the
  // middle of one would therefore leave an even length.
  for (int i = 0; i < 300; ++i) kouka_text_cat(a.text, i == 0 ? "x" : "点");
  kouka_mes_put(a);
  const size_t n = std::strlen(team(0).waza.mes.text);
  EXPECT_LT(n, size_t(KOUKA_MES_TEXT));
  EXPECT_EQ(n % 2, 1u) << "one byte, then whole two-byte characters";
}

}  // namespace

namespace {

TEST_F(KoukaSet, EvolutionNamesTheNewFormOfEachFormChangingTechnique) {
  struct { int id; const char* line; } cases[] = {
      {28, "は、蒼竜の姿に進化した！！"},       {63, "は、咲き誇る花の姿に進化した！！"},
      {156, "は、翼を広げた天翔の姿に進化した！！"}, {175, "は、荒れ狂う嵐の姿に進化した！！"},
      {198, "のヴァルネがゼ・カロンに進化した！！"}, {202, "のゼ・カロンが真の姿で降臨した！！"},
      {40, "は、進化した！！"},
  };
  for (auto& c : cases) {
    // Applying the evolution moves chr_id on to 18, so it is set back for every case. Id 40 has no
    // line of its own and gets the general one.
    team(0).member[0].chr_id = 17;
    waza_rec& w = tech(0, c.id, 54);
    EXPECT_EQ(apply(0, w), 1);
    EXPECT_EQ(text(0), std::string("MA") + c.line) << c.id;
    EXPECT_EQ(team(0).member[0].chr_id, 18u) << "the next form";
  }
}

}  // namespace
