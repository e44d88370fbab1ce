// Usability of techniques, their costs, the member and team resources and
// the lookups, on members built from the game's own parameter data.
#include <functional>

#include "techniques/waza_cpu.h"
#include "waza_fixture.h"

namespace {

using WazaSetup = std::function<void(btl_member&, waza_rec&, mjbtlteam&)>;

class WazaChk : public WazaTable {};

TEST_F(WazaChk, RequirementCopiesAreWrittenOnEveryCall) {
  btl_member& m = member(0, 0, {1});  // the breeze heal: CLV 1, gauge factor 100
  waza_rec& w = m.waza[0];
  EXPECT_EQ(use_chk(w), 1);
  EXPECT_EQ(w.req[REQ_SP], w.sp);
  EXPECT_EQ(w.req[REQ_CLV], 1u);
  // Factor 100 at level 1 gives 100 x 1 x 5 = 500.
  EXPECT_EQ(w.req[REQ_GAUGE], 500u);
  EXPECT_EQ(w.kouka_lv, 1);
  // Rounded down: factor x level x 5.
  const struct { uint32_t gauge, clv, need; } cases[] = {{150, 1, 750}, {33, 1, 165}, {33, 3, 495}, {0, 4, 0}};
  for (const auto& c : cases) {
    w.gauge = c.gauge;
    w.clv = c.clv;
    // A wrong value is planted so that the 1 expected below can only come from this call, not from
    // the one before.
    w.kouka_lv = 9;
    team(0).waza.turn_use = 1;  // the answer is 0, the copies are still written
    EXPECT_EQ(use_chk(w), 0);
    EXPECT_EQ(w.req[REQ_GAUGE], c.need) << c.gauge << "% at " << c.clv;
    EXPECT_EQ(w.kouka_lv, 1);
  }
  // The SP copy is zeroed for the same reason: it must be filled again although the check ends in
  // a refusal for want of an owner.
  w.team_id = 0;  // no owner: still written
  w.req[REQ_SP] = 0;
  EXPECT_EQ(use_chk(w), 0);
  EXPECT_EQ(w.req[REQ_SP], w.sp);
}

TEST_F(WazaChk, UseStateInItsOrder) {
  struct Case {
    const char* what;
    WazaSetup set;
    int st;
  };
  // The last two rows fix the order. A bar counter beats a technique already used this turn, and a
  // used turn beats the pending flag, although pending alone gives WAZA_BARRED. A counter of 999
  // blocks the technique while 1000 does not.
  const Case cases[] = {
      {"usable", [](btl_member&, waza_rec&, mjbtlteam&) {}, WAZA_USABLE},
      {"SP short", [](btl_member& m, waza_rec& w, mjbtlteam&) { m.sp = w.req[REQ_SP] - 1; }, WAZA_SHORT},
      {"CLV short", [](btl_member& m, waza_rec&, mjbtlteam&) { m.clv = 0; }, WAZA_SHORT},
      {"gauge short", [](btl_member& m, waza_rec& w, mjbtlteam&) { m.gauge = w.req[REQ_GAUGE] - 1; }, WAZA_SHORT},
      {"outside the mask", [](btl_member& m, waza_rec&, mjbtlteam&) { m.slot_bit = 33; }, WAZA_BARRED},
      {"bar counter", [](btl_member& m, waza_rec&, mjbtlteam&) { m.bar[0] = 2; }, WAZA_BARRED},
      {"pending", [](btl_member&, waza_rec& w, mjbtlteam&) { w.pending = 1; }, WAZA_BARRED},
      {"used this turn", [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.turn_use = 1; }, WAZA_NOT_NOW},
      {"turn skipped", [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.kouka_slot[17] = 1; }, WAZA_NOT_NOW},
      {"own counter runs", [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.kouka_cnt[1] = 999; }, WAZA_NOT_NOW},
      {"counter of 1000", [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.kouka_cnt[1] = 1000; }, WAZA_USABLE},
      {"no owner", [](btl_member& m, waza_rec&, mjbtlteam&) { m.member_id += 1; }, WAZA_NOT_NOW},
      {"other team", [](btl_member&, waza_rec& w, mjbtlteam&) { w.team_id = team_id_of(2); }, WAZA_NOT_NOW},
      {"barred before used", [](btl_member& m, waza_rec&, mjbtlteam& t) { m.bar[1] = 1; t.waza.turn_use = 1; },
       WAZA_BARRED},
      {"used before pending", [](btl_member&, waza_rec& w, mjbtlteam& t) { w.pending = 1; t.waza.turn_use = 1; },
       WAZA_NOT_NOW},
  };
  for (const Case& c : cases) {
    btl_member& m = member(0, 0, {1});
    // The counters and the used-turn flag live in the team, not in the member, so rebuilding the
    // member would leave them over from the previous row.
    team(0).waza = {};
    waza_rec& w = m.waza[0];
    // Fills the requirement copies first. The rows for SP and gauge compute their shortage from
    // w.req, and waza_use_state() is then called directly, without a new use_chk() in between.
    use_chk(w);
    c.set(m, w, team(0));
    EXPECT_EQ(waza_use_state(&w, &team(0)), c.st) << c.what;
  }
}

// Each case: a technique of the data (or a record given a code no technique
// of the data has), a set-up, and whether the full test passes.
struct UseCase {
  const char* what;
  int id;
  int code;  // 0 keeps the record's own
  WazaSetup set;
  int ok;
};

class WazaUse : public WazaChk {
 protected:
  // Runs each row on a freshly opened table with both team blocks cleared and equal points, so the
  // set-up of the row is the only thing that differs. The set-up runs last and may override any of
  // these.
  void run(const UseCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const UseCase& c = cases[i];
      reopen();
      team(0).waza = {};
      team(1).waza = {};
      seat(0).ten = seat(1).ten = 25000;
      btl_member& m = member(0, 0, {c.id});
      waza_rec& w = m.waza[0];
      // The kind is looked up again from the new code, since a record with the code of one
      // technique and the kind of another would be checked by the wrong conditions.
      if (c.code) {
        w.code = uint16_t(c.code);
        w.kind = uint16_t(waza_kind_get(c.code));
      }
      c.set(m, w, team(0));
      EXPECT_EQ(use_chk(w), c.ok) << c.what;
    }
  }
  // The tested member sits in team 0, which plays seat 0. Being static, these two can be used in
  // set-ups that capture nothing.
  static seki_rec& own() { return seat(0); }
  static seki_rec& opp() { return seat(1); }
};

TEST_F(WazaUse, OwnerTurnAndCosts) {
  // The SP row reads w.sp instead of the requirement copy, because in run() the set-up comes
  // before use_chk() has filled the copies. The two gauge rows sit on both sides of the 500 that
  // technique 1 needs: 499 is refused and 500 passes.
  const UseCase cases[] = {
      {"usable", 1, 0, [](btl_member&, waza_rec&, mjbtlteam&) {}, 1},
      {"used this turn", 1, 0, [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.turn_use = 1; }, 0},
      {"second bar", 1, 0, [](btl_member& m, waza_rec&, mjbtlteam&) { m.bar[1] = 1; }, 0},
      {"pending", 1, 0, [](btl_member&, waza_rec& w, mjbtlteam&) { w.pending = 3; }, 0},
      {"mask", 1, 0, [](btl_member& m, waza_rec&, mjbtlteam&) { m.slot_bit = 1; }, 0},
      {"SP short", 1, 0, [](btl_member& m, waza_rec& w, mjbtlteam&) { m.sp = w.sp - 1; }, 0},
      {"CLV short", 5, 0, [](btl_member& m, waza_rec&, mjbtlteam&) { m.clv = 1; }, 0},
      {"gauge short", 1, 0, [](btl_member& m, waza_rec&, mjbtlteam&) { m.gauge = 499; }, 0},
      {"gauge exact", 1, 0, [](btl_member& m, waza_rec&, mjbtlteam&) { m.gauge = 500; }, 1},
      {"pair technique alone", 134, 0, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
  };
  run(cases, std::size(cases));
  // The last row left a clean table, so a partner in the second place is all that is added. The
  // same technique that was refused for a lone member now passes.
  member(0, 1, {1});
  EXPECT_EQ(use_chk(member(0, 0, {134}).waza[0]), 1) << "two members";
}

TEST_F(WazaUse, EffectCodeConditions) {
  // Set-ups that use this helper hold a reference to it, so it has to outlive the run() call
  // below.
  auto riti = [](seki_rec& k) { k.riti = 1; };
  // The number that opens each label is the effect code. Rows with code 0 use a technique of the
  // data that carries it; the others put the code on the record of technique 1. Where a code has
  // both a refused and a passing row, they differ in little but the condition named. Code 10, for
  // example, wants the opponent in riichi and the user not, and code 107 passes with put_num 2 of
  // put_max 3 but not with 3 of 3.
  const UseCase cases[] = {
      {"10 opponent not in riichi", 32, 0, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"10 opponent in riichi", 32, 0, [&](btl_member&, waza_rec&, mjbtlteam&) { riti(opp()); }, 1},
      {"10 user in riichi too", 32, 0, [&](btl_member&, waza_rec&, mjbtlteam&) { riti(opp()); riti(own()); }, 0},
      {"11 first discard", 1, 11, [](btl_member&, waza_rec&, mjbtlteam&) {}, 1},
      {"11 after a discard", 1, 11, [](btl_member&, waza_rec&, mjbtlteam&) { own().sute_num = 1; }, 0},
      {"11 double riichi gone", 1, 11, [](btl_member&, waza_rec&, mjbtlteam&) { own().writi_ok = 0; }, 0},
      {"24 before a discard", 122, 0, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"24 blind", 122, 0, [](btl_member&, waza_rec&, mjbtlteam& t) { own().sute_num = 1; t.waza.kouka_slot[25] = 1; },
       0},
      {"24 after a discard", 122, 0, [](btl_member&, waza_rec&, mjbtlteam&) { own().sute_num = 1; }, 1},
      {"25 dora destroyed", 1, 25, [](btl_member&, waza_rec&, mjbtlteam&) { rk3()->dora_destroyed = 1; }, 0},
      {"39 not in riichi", 1, 39, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"63 needs dora off", 1, 63, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"63 dora off", 1, 63, [](btl_member&, waza_rec&, mjbtlteam&) { rk3()->dora_off = 1; }, 1},
      {"69 opponent in riichi", 1, 69, [&](btl_member&, waza_rec&, mjbtlteam&) { riti(opp()); }, 0},
      {"71 user in riichi", 71, 0, [&](btl_member&, waza_rec&, mjbtlteam&) { riti(own()); }, 0},
      {"73 no meld", 1, 73, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"73 a meld", 1, 73, [](btl_member&, waza_rec&, mjbtlteam&) { own().naki_num = 1; }, 1},
      {"77 nobody discarded", 77, 0, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"77 the opponent discarded", 77, 0, [](btl_member&, waza_rec&, mjbtlteam&) { opp().sute_num = 1; }, 1},
      {"77 opponent blind", 77, 0,
       [&](btl_member&, waza_rec&, mjbtlteam&) { opp().sute_num = 1; team(1).waza.kouka_slot[25] = 1; }, 0},
      {"77 own slot 39", 77, 0,
       [](btl_member&, waza_rec&, mjbtlteam& t) { opp().sute_num = 1; t.waza.kouka_slot[39] = 1; }, 0},
      {"92 without the dora hidden", 166, 0, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"92 dora hidden", 166, 0, [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.kouka_slot[18] = 1; }, 1},
      {"98 opponent blind", 186, 0, [&](btl_member&, waza_rec&, mjbtlteam&) { team(1).waza.kouka_slot[25] = 1; }, 0},
      {"103 dora off", 140, 0, [](btl_member&, waza_rec&, mjbtlteam&) { rk3()->dora_off = 1; }, 0},
      {"107 before a discard", 1, 107, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"107 limit reached", 1, 107,
       [](btl_member&, waza_rec&, mjbtlteam& t) { own().sute_num = 2; t.waza.put_num = 3; t.waza.put_max = 3; }, 0},
      {"107 room left", 1, 107,
       [](btl_member&, waza_rec&, mjbtlteam& t) { own().sute_num = 2; t.waza.put_num = 2; t.waza.put_max = 3; }, 1},
      {"125 own slot 39", 1, 125, [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.kouka_slot[39] = 1; }, 0},
  };
  run(cases, std::size(cases));
}

TEST_F(WazaUse, DoraAndTileListConditions) {
  // The heal passes with the dora off, which shows that this condition belongs to dora techniques
  // and not to every technique. Technique 141 needs something armed: either a tile in the seat's
  // first list or counter 140. Its own counter 141 does not count as that.
  const UseCase cases[] = {
      {"dora technique", 8, 0, [](btl_member&, waza_rec&, mjbtlteam&) {}, 1},
      {"dora off", 8, 0, [](btl_member&, waza_rec&, mjbtlteam&) { rk3()->dora_off = 1; }, 0},
      {"blind", 8, 0, [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.kouka_slot[25] = 1; }, 0},
      {"five indicators up", 8, 0, [](btl_member&, waza_rec&, mjbtlteam&) { rk3()->dora_num = 5; }, 0},
      {"heal when dora off", 1, 0, [](btl_member&, waza_rec&, mjbtlteam&) { rk3()->dora_off = 1; }, 1},
      {"141 nothing armed", 141, 0, [](btl_member&, waza_rec&, mjbtlteam&) {}, 0},
      {"141 tile list", 141, 0, [](btl_member&, waza_rec&, mjbtlteam&) { own().list1_num = 1; }, 1},
      {"141 bomb counter", 141, 0, [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.kouka_cnt[140] = 2; }, 1},
      {"141 other counter", 141, 0, [](btl_member&, waza_rec&, mjbtlteam& t) { t.waza.kouka_cnt[141] = 2; }, 0},
  };
  run(cases, std::size(cases));
}

TEST_F(WazaChk, LastDrawWindow) {
  struct Case {
    int left;
    bool drawn, ready;
    int ok;
  };
  // The window is open when the seat has exactly one more draw to come. Before its draw that means
  // one or two tiles left, since the opponent takes the second. With the drawn tile in hand the
  // opponent draws first, so it means two or three: at one left the seat gets nothing more, and at
  // four it would draw twice.
  const Case cases[] = {{2, false, true, 1}, {2, true, true, 1}, {1, false, true, 1}, {1, true, true, 0},
                        {3, true, true, 1},  {3, false, true, 0}, {4, true, true, 0}, {2, false, false, 0}};
  for (const Case& c : cases) {
    reopen();
    set_hand(0, c.ready ? "123m456p789s11z23m" : "1357m2468p1357s9s");
    // Slot 13 is where a hand without melds keeps its drawn tile, and a tile there is what tells
    // the two halves of the window apart.
    if (c.drawn) seat(0).tehai[13] = tile("9p");
    // The number of tiles left is not stored; it is the difference between drawable and drawn, so
    // drawn is set back from the end.
    rk3()->drawn = rk3()->drawable - c.left;
    EXPECT_EQ(last_tumo_chk(&seat(0)), c.ok) << c.left << " left, drawn " << c.drawn << " ready " << c.ready;
  }
  // In riichi the shape is not tested; with a meld the drawn slot moves.
  reopen();
  // This hand was refused as not ready in the table above. Riichi makes it pass, with one tile
  // left and slot 13 empty.
  set_hand(0, "1357m2468p1357s9s");
  seat(0).riti = 1;
  rk3()->drawn = rk3()->drawable - 1;
  EXPECT_EQ(last_tumo_chk(&seat(0)), 1);
  seat(0).naki_num = 1;
  // One meld takes three tiles out of the closed hand, so the drawn slot moves from 13 to 10. With
  // a tile there and one left in the wall, no own draw remains and the answer turns to 0.
  seat(0).tehai[10] = tile("1z");
  EXPECT_EQ(last_tumo_chk(&seat(0)), 0);
  // The last-draw technique is found through its family and the window.
  btl_member& m = member(0, 0, {1, 9});
  // The window is still closed by the tile in slot 10, so nothing is found although the member
  // owns technique 9. Emptying the slot opens the window again, and the same call returns the
  // record.
  EXPECT_EQ(last_tumo_waza_find(&team(0), &seat(0), &team(1), &seat(1)), nullptr);
  seat(0).tehai[10] = 0;
  EXPECT_EQ(last_tumo_waza_find(&team(0), &seat(0), &team(1), &seat(1)), &m.waza[1]);
}

TEST_F(WazaChk, MemberAndTeamResources) {
  struct Case {
    uint32_t sp;
    int pct;
    uint32_t after;
  };
  // A positive percentage takes SP away and a negative one gives it, both measured on the current
  // value and rounded down. 120 by -50 gains 60 and becomes 180; 150 by -50 would reach 225 and
  // stops at 200; 99 by 50 loses 49, not 49.5, and keeps 50. One percent of 99 rounds to nothing,
  // and a share of 0 cannot raise it.
  const Case sp_cases[] = {{200, 100, 0}, {120, -50, 180}, {150, -50, 200}, {99, 50, 50}, {99, -1, 99}, {0, -50, 0}};
  for (const Case& c : sp_cases) {
    btl_member& m = member(0, 0, {});
    m.sp = c.sp;
    member_sp_pct(&m, c.pct);
    EXPECT_EQ(m.sp, c.after) << c.sp << " by " << c.pct;
  }
  btl_member& a = member(0, 0, {});
  btl_member& b = member(0, 1, {});
  a.gauge = 999;
  // Half of 999 is 499 after rounding, which leaves 500. Giving 100 percent then doubles it to
  // 1000, and taking 300 percent ends at 0 instead of wrapping around below it.
  member_gauge_pct(&a, 50);
  EXPECT_EQ(a.gauge, 500u);
  member_gauge_pct(&a, -100);
  EXPECT_EQ(a.gauge, 1000u);
  member_gauge_pct(&a, 300);
  EXPECT_EQ(a.gauge, 0u);
  a.sp = 190;
  b.sp = 5;
  // The amount goes to each member and is limited for each one alone: 190 stops at 200 while 5
  // becomes 25. The later -30 brings them to 170 and 0, which is why half off leaves 85.
  team_sp_add(&team(0), 20);
  EXPECT_EQ(a.sp, 200u);
  EXPECT_EQ(b.sp, 25u);
  team_sp_add(&team(0), -30);
  EXPECT_EQ(b.sp, 0u);
  team_sp_pct(&team(0), 50);
  EXPECT_EQ(a.sp, 85u);
  b.gauge = 10;
  team_gauge_pct(&team(0), 10);
  EXPECT_EQ(b.gauge, 9u);
  a.bar[1] = 5;
  // A counter that already runs for longer is not cut down: 5 stays, and the idle member gets 3.
  team_stop_set(&team(0), 3);
  EXPECT_EQ(a.bar[1], 5u);
  EXPECT_EQ(b.bar[1], 3u);
}

TEST_F(WazaChk, TeamStopped) {
  // A team without members counts as stopped, so callers get 1 rather than a team that seems able
  // to act.
  EXPECT_EQ(team_stop_chk(&team(0)), 1) << "no member";
  btl_member& a = member(0, 0, {});
  btl_member& b = member(0, 1, {});
  EXPECT_EQ(team_stop_chk(&team(0)), 0);
  a.bar[0] = 1;
  // One member who can still act keeps the team going. It stops when both are barred, and it does
  // not matter that each is barred by a different counter.
  EXPECT_EQ(team_stop_chk(&team(0)), 0);
  b.bar[1] = 1;
  EXPECT_EQ(team_stop_chk(&team(0)), 1);
  a.bar[0] = b.bar[1] = 0;
  // The bars are lifted, so only the team's slots decide now. Slot 23 does not stop the team at 2
  // but does at 3, while slot 22 stops it at 1.
  team(0).waza.kouka_slot[23] = 2;
  EXPECT_EQ(team_stop_chk(&team(0)), 0);
  team(0).waza.kouka_slot[23] = 3;
  EXPECT_EQ(team_stop_chk(&team(0)), 1);
  team(0).waza.kouka_slot[23] = 0;
  team(0).waza.kouka_slot[22] = 1;
  EXPECT_EQ(team_stop_chk(&team(0)), 1);
}

TEST_F(WazaChk, FindingTechniquesByIdInOrder) {
  btl_member& a = member(0, 0, {1, 7});
  btl_member& b = member(0, 1, {7, 143});
  // Members are searched in seat order, so the first member's copy of technique 7 wins until
  // something rules it out. The two lookups differ in one point here: the find passes over a
  // pending record, the have accepts it.
  EXPECT_EQ(team_waza_find(&team(0), 7), &a.waza[1]);
  a.waza[1].pending = 1;
  EXPECT_EQ(team_waza_find(&team(0), 7), &b.waza[0]);
  EXPECT_EQ(team_waza_have(&team(0), 7), &a.waza[1]) << "pending does not count";
  a.waza[1].pending = 0;
  // Both lookups skip a barred member. This bar stays on for the rest of the test, so from here on
  // member b has to supply the results.
  a.bar[0] = 1;
  EXPECT_EQ(team_waza_have(&team(0), 7), &b.waza[0]);
  b.slot_bit = 1;
  EXPECT_EQ(team_waza_have(&team(0), 7), nullptr) << "outside the mask";
  // A spare record matches on the id; its owner's bar counters still count.
  waza_rec& s = spare(b, 1, 7);
  // Neither the pending flag nor the narrowed mask of b keeps the spare from being found, although
  // the mask has just hidden b's regular record of the same technique.
  s.pending = 1;
  EXPECT_EQ(team_waza_find(&team(0), 7), &s);
  b.bar[1] = 1;
  EXPECT_EQ(team_waza_find(&team(0), 7), nullptr);
  // Technique 143 without any other test, never a spare.
  spare(a, 0, 143);
  // Member b is barred and masked at this point, and a's spare with the same id comes earlier, so
  // the result shows that bars, mask and spares are all left out of this search.
  EXPECT_EQ(waza_143_find(&team(0)), &b.waza[1]);
  EXPECT_EQ(waza_143_find(&team(1)), nullptr);
  b.item_flag[ITEM_VIEW] = 1;
  // The item lookup does not look at the bars either, as b is still barred. An index of -1 gives
  // no member instead of reading in front of the flags.
  EXPECT_EQ(team_item_find(&team(0), ITEM_VIEW), &b);
  EXPECT_EQ(team_item_find(&team(0), 5), nullptr);
  EXPECT_EQ(team_item_find(&team(0), -1), nullptr);
}

TEST_F(WazaChk, OwnersAndMembersOverTheRegisteredTeams) {
  btl_member& a = member(0, 0, {1});
  btl_member& o = member(1, 0, {2});
  waza_rec& s = spare(o, 0, 5);
  // This lookup searches just the team it is given, so the right record with the wrong team finds
  // nothing, and a missing team is answered with null.
  EXPECT_EQ(waza_mem_get(&a.waza[0], &team(0)), &a);
  EXPECT_EQ(waza_mem_get(&a.waza[0], &team(1)), nullptr);
  EXPECT_EQ(waza_mem_get_t(nullptr, &a.waza[0]), nullptr);
  // Without a team argument the search runs over the registered teams, and it reaches spare
  // records as well as regular ones.
  EXPECT_EQ(waza_mem_get_all(&o.waza[0]), &o);
  EXPECT_EQ(waza_mem_get_all(&s), &o);
  EXPECT_EQ(mem_id_find(o.member_id), &o);
  // Registering only team 0 hides team 1.
  waza_team_entry(nullptr, &team(0), nullptr, nullptr, nullptr, &seat(0), nullptr, nullptr);
  EXPECT_EQ(team_list.num, 1);
  EXPECT_EQ(team_list.hand[0], &seat(0));
  // The record and the member still exist, but these lookups go through team_list. A team has to
  // be registered before its techniques can be traced back to an owner.
  EXPECT_EQ(waza_mem_get_all(&o.waza[0]), nullptr);
  EXPECT_EQ(mem_id_find(o.member_id), nullptr);
  EXPECT_EQ(mem_id_find(a.member_id), &a);
}

TEST_F(WazaChk, GuardPickFollowsTheLargerCounter) {
  // 179 belongs to a later form (mask bit 1).
  waza_rec& g174 = member(0, 0, {174}).waza[0];
  waza_rec& g179 = member(0, 1, {179}).waza[0];
  // Fills the requirement copies of both records once, so that the loop can switch each technique
  // on and off with the pending flag alone.
  use_chk(g174);
  use_chk(g179);
  struct Case {
    uint32_t c172, c176;
    bool ok174, ok179;
    int pick;  // 0 none
  };
  // Counter 172 stands for technique 174 and counter 176 for 179. The larger one decides and a tie
  // above zero goes to 174, so 3 and 3 pick 174 while 3 and 4 pick 179. If the chosen technique
  // cannot be used, the result is none; there is no falling back to the other, as 3 and 4 with 179
  // pending shows. A counter with the top bit set acts like a negative number and picks nothing.
  const Case cases[] = {{0, 0, true, true, 0},   {3, 0, true, true, 174},  {3, 3, true, true, 174},
                        {3, 4, true, true, 179}, {3, 4, true, false, 0},   {0, 1, true, true, 179},
                        {3, 0, false, true, 0},  {0x80000000u, 0, true, true, 0}};
  for (const Case& c : cases) {
    team(0).waza.kouka_cnt[172] = c.c172;
    team(0).waza.kouka_cnt[176] = c.c176;
    g174.pending = c.ok174 ? 0 : 1;
    g179.pending = c.ok179 ? 0 : 1;
    waza_rec* w = cnt_waza_pick(&team(0));
    EXPECT_EQ(w ? w->waza_id : 0, c.pick) << c.c172 << " " << c.c176;
  }
}

TEST_F(WazaChk, ViewModeAndSmallValues) {
  mjbtlteam& t = team(0);
  t.waza.kouka_cnt[2] = 5;
  t.waza.kouka_slot[30] = 7;
  // Counter 2 is running, yet without a member it has no say and the value of slot 30 comes
  // straight through.
  EXPECT_EQ(team_view_mode(&t), 7u) << "no member";
  btl_member& a = member(0, 0, {});
  btl_member& b = member(0, 1, {});
  // The results fit a walk over the members in order that looks at the item first, for 100, and
  // then at the counter, for 200. The counter therefore already decides at the first member,
  // before a later member's item is reached; the first member's own item still comes ahead of it.
  EXPECT_EQ(team_view_mode(&t), 200u);
  b.item_flag[ITEM_VIEW] = 1;
  EXPECT_EQ(team_view_mode(&t), 200u) << "a later member's item yields to the counter";
  a.item_flag[ITEM_VIEW] = 1;
  EXPECT_EQ(team_view_mode(&t), 100u);
  a.item_flag[ITEM_VIEW] = 0;
  t.waza.kouka_cnt[2] = 0;
  EXPECT_EQ(team_view_mode(&t), 100u);
  b.item_flag[ITEM_VIEW] = 0;
  EXPECT_EQ(team_view_mode(&t), 7u);

  // The slot is unsigned but read as signed here: -4 must not turn into a huge maximum. The result
  // does not fall below 0, and otherwise the largest of the slot and the counters is returned.
  t.waza.kouka_slot[15] = uint32_t(-4);
  t.waza.kouka_cnt[33] = 0;
  EXPECT_EQ(team_kouka_max(&t), 0);
  t.waza.kouka_cnt[111] = 6;
  EXPECT_EQ(team_kouka_max(&t), 6);
  t.waza.kouka_slot[15] = 9;
  EXPECT_EQ(team_kouka_max(&t), 9);

  struct Case {
    int mode, a, b, pct;
  };
  // The percentages fit a sum of two shares, one for a and one for b, each 100 halved and rounded
  // down. Mode 1 halves as often as the value says, but at least once: 1 and 2 give 50 + 25 = 75,
  // 3 and 2 give 12 + 25 = 37, 0 and 3 give 50 + 12 = 62. Mode 2 halves two times fewer, so 5 and
  // 6 give 12 + 6 = 18. A negative value makes the whole result 0, large values shrink to 0, and
  // mode 3 gives 100.
  const Case cases[] = {{1, 1, 2, 75}, {1, 3, 2, 37}, {1, 0, 3, 62}, {1, 1, 1, 100}, {1, -1, 2, 0},
                        {2, 3, 4, 75}, {2, 5, 6, 18}, {2, 1, 3, 100}, {3, 9, 9, 100}, {1, 40, 40, 0},
                        {2, 0, -2, 0}};
  for (const Case& c : cases) EXPECT_EQ(waza_rate_halve(c.mode, c.a, c.b), c.pct) << c.mode << " " << c.a << " " << c.b;
}

TEST_F(WazaChk, SelectionWindowStates) {
  btl_member& m = member(0, 0, {1, 7, 5});
  // The window check compares the local member with the server's table, so a copy has to be made
  // while both still agree.
  server_copy();
  EXPECT_EQ(selwin_waza_chk(WP_SUTE, &m.waza[0]), 1);
  EXPECT_EQ(selwin_waza_chk(WP_HAIPAI, &m.waza[0]), 0) << "not offered before the deal";
  EXPECT_EQ(selwin_waza_chk(WP_HAIPAI1, &m.waza[1]), 1);
  // The riichi technique at the riichi declaration.
  EXPECT_EQ(selwin_waza_chk(WP_RITI, &m.waza[2]), 1);
  // Only the local SP is emptied; the copy taken above still holds the full amount. The mismatch
  // is answered with 2 rather than 0, so callers must not treat the result as a plain yes or no.
  m.sp = 0;
  EXPECT_EQ(selwin_waza_chk(WP_SUTE, &m.waza[0]), 2) << "the server's copy still has the SP";
  m.sp = 200;
  // Now the local side is fine and only the server's team has used its turn, and that is enough
  // for a 0.
  ser_tbl->team[0].waza.turn_use = 1;
  EXPECT_EQ(selwin_waza_chk(WP_SUTE, &m.waza[0]), 0) << "the server's copy decides";
  ser_tbl->team[0].waza.turn_use = 0;
  // The bar is set on the local member alone, so a refusal can come from this side too.
  m.bar[1] = 1;
  EXPECT_EQ(selwin_waza_chk(WP_SUTE, &m.waza[0]), 0);
  m.bar[1] = 0;
  // From here on there is no server table, and the check has to answer 0 without reading through
  // the null pointer.
  ser_tbl = nullptr;
  EXPECT_EQ(selwin_waza_chk(WP_SUTE, &m.waza[0]), 0) << "no server";
  waza_rec stray = m.waza[0];
  stray.inst_id = 1;
  EXPECT_EQ(selwin_waza_use_chk(&stray), 0);
}

}  // namespace
