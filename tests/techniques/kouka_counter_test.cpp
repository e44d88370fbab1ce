// Counter effects and the adjustment of a settled win's payment.
#include <string>

#include "rules/seisan.h"
#include "rules/ten.h"
#include "server_fixture.h"
#include "techniques/kouka_set.h"
#include "techniques/waza_upkeep.h"

namespace {

// Fixture for the counter tests. A test puts one technique on a member, makes it pending or passes
// it directly, runs waza_kouka_counter, and then reads the state and the message text.
class Counter : public ServerTable {
 protected:
  waza_rec& tech(int i, int id, int kind, int code) {
    btl_member& m = team(i).member[0];
    m.waza_num = 1;
    waza_rec& w = m.waza[0];
    // Clearing the whole record first drops parameters left by an earlier case, since the same
    // slot is reused for each technique.
    w = {};
    w.in_use = 1;
    w.waza_id = int16_t(id);
    w.kind = uint16_t(kind);
    w.code = uint16_t(code);
    std::snprintf(w.name, sizeof w.name, "C%d", id);
    member_ids(i, 0);
    return w;
  }
  static std::string text(int i) { return team(i).waza.mes.text; }
};

TEST_F(Counter, ModesByFamilyAndCode) {
  struct Case {
    int kind, code;
    bool nullified, dora_off;
  };
  // Seven of the eight pairs nullify the opponent's action. Code 103 also switches the dora off,
  // and code 47 does neither and gets the general counter text.
  const Case cases[] = {
      {17, 27, true, false}, {23, 45, true, false}, {25, 67, true, false}, {5, 102, true, false},
      {5, 108, true, false}, {5, 109, true, false}, {5, 103, true, true},  {5, 47, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // These flags outlive a call, so they are reset here. Otherwise the case with code 47 would
    // see the result of the one before it.
    team(1).waza.nullified = 0;
    ser_tbl->sys.dora_off = 0;
    ser_tbl->phase = 13;
    pend(0, tech(0, 93, c.kind, c.code));
    // With a null argument the pending record is used. BombCounterClearsTheBombsButTheRewind
    // passes a record instead.
    waza_kouka_counter(nullptr);
    EXPECT_EQ(team(1).waza.nullified, c.nullified ? 1u : 0u);
    EXPECT_EQ(ser_tbl->sys.dora_off, c.dora_off ? 1 : 0);
    EXPECT_EQ(text(0), c.nullified ? "MAは相手のロンを無効化した！！CR" : "MAはCRC93をつかって、CRTEAM-B達にカウンターＸＸの効果！！");
    EXPECT_EQ(team(0).waza.mes.kind, uint32_t(KMES_APPLIED));
    // The pending entry and the team's use entry must both be released, also when the code
    // nullified nothing.
    EXPECT_EQ(ser_tbl->waza_pend.in_use + team(0).waza.use.in_use, 0u);
  }
}

TEST_F(Counter, RewindAsksForTheHandsStart) {
  waza_kouka_counter(nullptr);  // nothing pending
  EXPECT_EQ(team(0).waza.mes.present, 0u);
  pend(0, tech(0, 146, 5, 105));
  waza_kouka_counter(nullptr);
  // Code 105 only requests a jump through jump_stat. The opponent's action is not nullified.
  EXPECT_EQ(ser_tbl->jump_stat, 396u);
  EXPECT_EQ(text(0), "この局の開始まで戻す！！");
  EXPECT_EQ(team(1).waza.nullified, 0u);
}

TEST_F(Counter, KanIsUndoneOnlyByTheDoraCounterDuringAKanDecision) {
  struct Case {
    uint32_t phase;
    int code;
    bool undone;
  };
  for (const Case c : {Case{9, 103, false}, Case{10, 103, true}, Case{12, 103, true}, Case{11, 103, false},
                       Case{10, 109, false}}) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << c.code);
    seki_rec& s = seat(1);
    s.naki_num = 1;
    s.naki[0] = naki_opt{NAKI_PON, 0, 3, 5, {5, 69, 133, 0}};
    // The current hand is emptied and tile 7 is put in the saved hand only. Finding 7 in tehai
    // afterwards proves that the saved hand was copied back, and the meld count drops to 0 with
    // it.
    std::memset(s.tehai_naki, 0, sizeof s.tehai_naki);
    std::memset(s.tehai, 0, sizeof s.tehai);
    s.tehai_naki[0] = 7;
    ser_tbl->phase = c.phase;
    pend(0, tech(0, 93, 5, c.code));
    waza_kouka_counter(nullptr);
    // The opponent is nullified in all five cases. Undoing the meld is extra and needs code 103
    // together with phase 10 or 12.
    EXPECT_EQ(team(1).waza.nullified, 1u);
    EXPECT_EQ(s.naki_num, c.undone ? 0 : 1);
    EXPECT_EQ(s.tehai[0], c.undone ? 7 : 0);
  }
  // The last case ran code 109 in phase 10, which left the meld alone. The text still speaks of a
  // kan, so its wording follows the phase and not the undoing.
  EXPECT_EQ(text(0), "MAは相手のカンを無効化した！！CR");
}

TEST_F(Counter, ReactingTeamIsHitAndPenalised) {
  team(0).member[0].sp = team(0).member[0].sp_max = 100;
  team(1).member[0].sp = team(1).member[0].sp_max = 100;
  // Naming the user's team as the reacting one turns the effect round: team 0 is nullified and
  // loses 100 - 30 = 70 SP left, while team 1 keeps its 100.
  ser_tbl->react_team = team(0).team_id;  // the user's own team
  ser_tbl->phase = 6;
  waza_rec& w = tech(0, 93, 17, 27);
  w.para[KP_ONE] = 1;
  w.para[KP_SP] = 30;
  pend(0, w);
  waza_kouka_counter(nullptr);
  EXPECT_EQ(team(0).waza.nullified, 1u);
  EXPECT_EQ(team(1).waza.nullified, 0u);
  EXPECT_EQ(team(0).member[0].sp, 70u);
  EXPECT_EQ(team(1).member[0].sp, 100u);
  EXPECT_EQ(text(0), "MAはリーチを無効化した！！CRMAのＳＰを３０削った！！");
}

TEST_F(Counter, BombCounterClearsTheBombsButTheRewind) {
  // Counters 139 to 146 all start at 4, so the one that survives, 145, stands out from those set
  // to 0.
  for (int i = 139; i <= 146; ++i) team(0).waza.kouka_cnt[i] = 4;
  seat(0).list1_num = 1;
  ser_tbl->phase = 9;
  // This is a copy that is not made pending, so the effect can only come from the pointer passed
  // in.
  waza_rec w = tech(0, 141, 5, 108);
  waza_kouka_counter(&w);  // a record given directly
  for (int i = 139; i <= 146; ++i) EXPECT_EQ(team(0).waza.kouka_cnt[i], i == 145 ? 4u : 0u) << i;
  EXPECT_EQ(seat(0).list1_num, 0);
}

// A win settled on the server's round: seat 1 (not the dealer) or seat 0
// (the dealer) wins against the other; one honba and two sticks.
class Hosei : public ServerTable {
 protected:
  // Writes the win straight into the round record and lets agari_ten_move settle it. That fills
  // ten_before and ten_after, which agari_ten_hosei then adjusts, so the two calls must keep this
  // order.
  void settle(int winner, int32_t ten, int rank, bool ron = true) {
    rk3_sys* s = rk3();
    s->honba = 1;
    s->riti_sticks = 2;
    s->winner = winner;  // positions are record indexes here
    seki_rec& w = seat(winner);
    w.kekka.ten = ten;
    w.kekka.ten_rank = rank;
    w.ron = ron ? 1 : 0;
    // The river holds one tile discarded by the other seat, which makes that seat the one who pays
    // for a ron.
    s->kawa[0] = {pai_make(5, 0), 0, uint8_t(1 - winner), 0};
    s->kawa_num = 1;
    agari_ten_move();
  }
  int32_t gain(int i) { return seat(i).ten_after - seat(i).ten_before; }
};

TEST_F(Hosei, LosersStatusesAdjustWhatIsPaid) {
  struct Case {
    int winner;
    int32_t ten;
    int rank;
    int slot;          // of the loser; 0 none
    uint32_t halve;    // loser's counter 184
    uint32_t own184;   // winner's counter 184
    int32_t paid;
  };
  // Halving rounds down to whole hundreds: 2900 gives 1400 and 7700 gives 3800. The rank decides
  // whether a slot applies, so KSLOT_DEF_HALF leaves a yakuman at 32000. Effects add up: 64000 is
  // halved by KSLOT_DEF_SINGLE_YM and again by counter 184, leaving 16000. The winner's own
  // counter changes nothing.
  const Case cases[] = {
      {1, 8000, TEN_RANK_MANGAN, 0, 3, 0, 4000},
      {1, 2900, TEN_RANK_FU, 0, 3, 0, 1400},
      {1, 8000, TEN_RANK_MANGAN, 0, 0, 5, 8000},
      {1, 8000, TEN_RANK_MANGAN, 0, 0, 0, 8000},
      {1, 3900, TEN_RANK_FU, KSLOT_DEF_HALF, 0, 0, 1900},
      {1, 32000, TEN_RANK_YAKUMAN, KSLOT_DEF_HALF, 0, 0, 32000},
      {1, 12000, TEN_RANK_HANEMAN, KSLOT_DEF_ZERO, 0, 0, 0},
      {1, 8000, TEN_RANK_MANGAN, KSLOT_DEF_ZERO_LOW, 0, 0, 0},
      {1, 12000, TEN_RANK_HANEMAN, KSLOT_DEF_ZERO_LOW, 0, 0, 12000},
      {1, 32000, TEN_RANK_YAKUMAN, KSLOT_DEF_ZERO_YM, 0, 0, 0},
      {1, 32000, TEN_RANK_YAKUMAN, KSLOT_DEF_HALF_YM, 0, 0, 16000},
      {1, 64000, TEN_RANK_WYAKUMAN, KSLOT_DEF_SINGLE_YM, 0, 0, 32000},
      {0, 96000, TEN_RANK_WYAKUMAN, KSLOT_DEF_SINGLE_YM, 0, 0, 48000},
      {1, 64000, TEN_RANK_WYAKUMAN, KSLOT_DEF_SINGLE_YM, 2, 0, 16000},
      {1, 32000, TEN_RANK_KAZOE, KSLOT_DEF_SINGLE_YM, 0, 0, 32000},
      {1, 32000, TEN_RANK_YAKUMAN, KSLOT_DEF_SINGLE_YM, 0, 0, 32000},
      {1, 7700, TEN_RANK_FU, KSLOT_DEF_HALVE, 0, 0, 3800},
      {1, 8000, TEN_RANK_MANGAN, KSLOT_DEF_NONE, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.winner << " " << c.ten << " slot " << c.slot);
    const int loser = 1 - c.winner;
    for (int i = 0; i < 2; ++i) {
      // Points and statuses start afresh for each case, or a slot set earlier would keep reducing
      // later payments.
      seat(i).ten = 25000;
      team(i).waza = {};
    }
    if (c.slot) team(loser).waza.kouka_slot[c.slot] = 1;
    team(loser).waza.kouka_cnt[WAZA_TEN_HALVE] = c.halve;
    team(c.winner).waza.kouka_cnt[WAZA_TEN_HALVE] = c.own184;
    settle(c.winner, c.ten, c.rank);
    agari_ten_hosei();
    // Only the hand's points are adjusted. The 300 for the honba is paid in full, and the 2000 for
    // the sticks goes to the winner without coming from the loser. In the first case the loser
    // drops 4300 and the winner gains 6300.
    EXPECT_EQ(gain(loser), -c.paid - 300);
    EXPECT_EQ(gain(c.winner), c.paid + 300 + 2000);
  }
}

TEST_F(Hosei, FourSeatsAndMissingWinnerChangeNothing) {
  // The halving counter is armed, so the payment would shrink if either guard, four seats or no
  // winner, failed to stop the adjustment.
  team(0).waza.kouka_cnt[WAZA_TEN_HALVE] = 3;
  settle(1, 8000, TEN_RANK_MANGAN);
  const int32_t after = seat(0).ten_after;
  rk3()->seats = 4;
  agari_ten_hosei();
  EXPECT_EQ(seat(0).ten_after, after);
  rk3()->seats = 2;
  rk3()->winner = NONE_POS;
  agari_ten_hosei();
  EXPECT_EQ(seat(0).ten_after, after);
}

}  // namespace
