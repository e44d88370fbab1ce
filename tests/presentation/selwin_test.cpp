// The human's windows over a dealt two-seat table: the hand-tile cursor,
// the decision windows answered by pointing at a row and clicking, the tile
// grid, the confusion shift of a discard and the prompt window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/mem.h"
#include "base/sprite.h"
#include "match/cpu.h"
#include "platform/msgbox.h"
#include "presentation/hand_text.h"
#include "presentation/haisel.h"
#include "presentation/ma_board.h"
#include "rules/naki.h"
#include "presentation/ma_info.h"
#include "presentation/selwin.h"
#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"
#include "rules/yama.h"
#include "techniques/btl_member.h"

namespace {

// Plays the part of the person at the table: a typical test sets a hand, opens a window and
// answers it as a frame would, by placing the pointer, setting an input and calling the window's
// poll. The open window is the global selwin_cur and the tile cursor haisel_cur, so the tests read
// rows and buttons there. A poll answers 0 while nothing is decided and otherwise a code that the
// tests compare. SetUp deals two seats and registers one character; TearDown closes what is still
// open and compares the memory count with the one taken at the start.
class SelwinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hit_init();
    // Taken after hit_init and before the rest of the set-up, so whatever is counted from here on
    // must be gone again when TearDown compares.
    mem_base = mem_count();
    spr_init();
    layer_init();
    msgbox_set_automatic(true);
    // Saved before the deal and restored in TearDown, so random draws made here do not change the
    // sequence that later tests see.
    saved = game_rand_state_get();
    two_seat_deal();
    team = new mjbtlteam{};
    chr.team = team;
    chr.hand = &rk3()->seki[0];
    chr.sel_slot = -1;
    mj_client.chr_num = 1;
    mj_client.chr[0] = &chr;
    key_mode = 0;
    input_trg = input_rep = 0;
  }
  void TearDown() override {
    selwin_close();
    haisel_free();
    ma_info_close();
    input_trg = input_rep = 0;
    // mj_client points to chr and chr to team, so the global is emptied before the team is
    // deleted.
    mj_client = {};
    delete team;
    rk3_sys_free();
    game_rand_state_set(saved);
    dialog_set_answer(IDOK);
    EXPECT_EQ(mem_count(), mem_base) << "every window and menu is released";
  }

  seki_rec& own() { return rk3()->seki[0]; }

  // The pointer on a button, then the hit menus step as in a frame.
  static void point(int x, int y) {
    mouse_x = x, mouse_y = y;
    hit_ctrl();
  }
  // A click on the command row, answered by the window's poll.
  static int click(int code, int (*poll)()) {
    const selwin* w = selwin_cur;
    // -12345 stands for no window or no such row. No test expects it as an answer, so a missing
    // row fails the comparison instead of passing as a 0.
    if (!w) return -12345;
    for (int i = 0; i < w->rows; ++i)
      if (w->row[i].type == SW_ROW_CMD && w->row[i].code == code) {
        point(w->row[i].x + w->cw / 2, w->row[i].y + w->py / 2);
        // Set after point() has stepped the menus, so that step only moves the cursor and the
        // press is left for the poll. It is cleared after the poll, or the next one would meet the
        // same press again.
        input_trg = INPUT_DECIDE;
        const int r = poll();
        input_trg = 0;
        return r;
      }
    return -12345;
  }
  // Looks a row up by its code and gives its state, or -1 when no window is open or none of its
  // rows has that code.
  static int row_state(int code) {
    for (int i = 0; selwin_cur && i < selwin_cur->rows; ++i)
      if (selwin_cur->row[i].code == code) return selwin_cur->row[i].state;
    return -1;
  }
  static int cancel(int (*poll)()) {
    input_trg = INPUT_CANCEL;
    const int r = poll();
    input_trg = 0;
    return r;
  }

  mjbtlteam* team = nullptr;
  mjgamechr chr{};
  uint32_t mem_base = 0;
  game_rand_state saved{};
};

// Each case sets the hand, opens the window and answers it.
TEST_F(SelwinTest, DecisionWindowsHandBackTheirCodes) {
  struct Case {
    const char* name;
    std::function<void(seki_rec&)> hand;
    void (*open)(mjgamechr*);
    int (*poll)();
    int code;  // 0: cancel
    int want;
  } cases[] = {
      {"draw window cancel", [](seki_rec& k) { hand_set(k, "123456789m1234p9s"); }, tumo_waza_open, tumo_waza, 0, 2},
      {"call window cancel", [](seki_rec& k) { hand_set(k, "123456789m1234p", 13); }, ronsel, ronsel_ctrl, 0, 1},
      {"robbing-kan window cancel", [](seki_rec& k) { hand_set(k, "123456789m1234p", 13); }, kakan_sel_open,
       kakan_sel_ctrl, 0, 1},
      {"riichi", [](seki_rec& k) { hand_set(k, "123456789m1234p9s"); }, tumo_waza_open, tumo_waza, SW_CMD_RITI, -100},
      {"tsumo", [](seki_rec& k) { hand_set(k, "123456789m123p55s"), k.tumo = 1; }, tumo_waza_open, tumo_waza,
       SW_CMD_TUMO, 356},
      {"concealed kan", [](seki_rec& k) { hand_set(k, "1111m456789m123p9s"); }, tumo_waza_open, tumo_waza, SW_CMD_KAN,
       187},
      {"added kan",
       [](seki_rec& k) {
         // With one meld the hand has ten concealed tiles and the draw in slot 10. The pon holds
         // copies 0 to 2 of kind 34 and the draw is copy 3, which is what makes the added kan
         // possible.
         hand_set(k, "456789m123p99s7z", 11);
         k.naki_num = 1;
         k.naki[0] = {NAKI_PON, 1, 3, pai_make(34, 0), {pai_make(34, 0), pai_make(34, 1), pai_make(34, 2), 0}};
         k.tehai[10] = pai_make(34, 3);
       },
       tumo_waza_open, tumo_waza, SW_CMD_KAN, 217},
      {"leave it to the computer", [](seki_rec& k) { hand_set(k, "123456789m1234p9s"); }, tumo_waza_open, tumo_waza,
       SW_CMD_OMAKASE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty seat; otherwise the pon of the added kan would still lie
    // there in the case after it.
    own() = seki_rec{};
    own().seat = 0, own().ten = 25000;
    c.hand(own());
    // The last case hands play to the computer through this flag, so it is put to 0 before a
    // window opens.
    chr.auto_play = 0;
    c.open(&chr);
    ASSERT_NE(selwin_cur, nullptr);
    EXPECT_EQ(c.code ? click(c.code, c.poll) : cancel(c.poll), c.want);
    // 187 is the concealed kan and 217 the added one. Besides answering, the window leaves the
    // call it took in opt_sel and marks the tile kind in kan_kind.
    if (c.want == 217 || c.want == 187) {
      EXPECT_EQ(own().opt_sel.type, c.want == 217 ? NAKI_KAKAN : NAKI_ANKAN) << "the first option is the chosen call";
      EXPECT_EQ(chr.kan_kind[pai_kind(own().opt[0].hai[0])], 1) << "the offered kind is marked";
    }
    if (c.code == SW_CMD_OMAKASE) {
      EXPECT_EQ(chr.auto_play, 1u);
    }
    selwin_close();
  }
  // With no window these three polls answer 1, as for a pass, so a caller that polls anyway is not
  // held up.
  EXPECT_EQ(tumo_waza(), 1) << "a poll without a window passes";
  EXPECT_EQ(ronsel_ctrl(), 1);
  EXPECT_EQ(haipai_waza(), 1);
}

TEST_F(SelwinTest, RowsAreTakenOnlyInTheStatesTheirWindowAllows) {
  hand_set(own(), "123456789m1234p9s");
  own().ten = 25000;
  // The call window: a pon row that is not offered, and a ron row in state 4,
  // do nothing.
  ronsel(&chr);
  // The fourteen tiles are all of different kinds, so no discard could complete a pon and the row
  // is off.
  EXPECT_EQ(row_state(SW_CMD_PON), SW_ST_OFF);
  EXPECT_EQ(click(SW_CMD_PON, ronsel_ctrl), 0);
  selwin_cur->row[0].state = SW_ST_FULL;
  EXPECT_EQ(click(SW_CMD_RON, ronsel_ctrl), 0);
  EXPECT_NE(selwin_cur, nullptr) << "the window stays open";
  // The draw window takes state 4 rows.
  tumo_waza_open(&chr);
  // Row 0 is the win row in both windows, but they treat this state differently: the call window
  // answered 0 to it and the draw window answers 356.
  selwin_cur->row[0].state = SW_ST_FULL;
  EXPECT_EQ(click(SW_CMD_TUMO, tumo_waza), 356);
  // A riichi ban marks the row barred and the window refuses it.
  own().bans[BAN_RITI] = 3;
  tumo_waza_open(&chr);
  EXPECT_EQ(row_state(SW_CMD_RITI), SW_ST_BAN);
  EXPECT_EQ(click(SW_CMD_RITI, tumo_waza), 0);
  // The deal window ignores cancel; its blank row answers nothing.
  haipai_waza_open(&chr);
  EXPECT_EQ(cancel(haipai_waza), 0);
  EXPECT_EQ(click(SW_CMD_NONE, haipai_waza), 0);
  EXPECT_EQ(click(SW_CMD_HAIPAI, haipai_waza), 1);
}

TEST_F(SelwinTest, GivingUpAsksFirstAndKeepsTheWindowOnNo) {
  haipai_waza_open(&chr);
  dialog_set_answer(IDCANCEL);
  // Giving up needs a second answer, supplied by the preset dialog result. When declined, the poll
  // answers 0, just as if nothing had been decided.
  EXPECT_EQ(click(SW_CMD_YAMERU, haipai_waza), 0);
  ASSERT_NE(selwin_cur, nullptr) << "declined: the deal window stays";
  dialog_set_answer(IDOK);
  // The pointer stays on the row; the next decide asks again.
  input_trg = INPUT_DECIDE;
  EXPECT_EQ(haipai_waza(), 20);
  input_trg = 0;
  EXPECT_EQ(selwin_cur, nullptr) << "confirmed: the window closed itself";
}

TEST_F(SelwinTest, BannedCommandsTellTheirCountAndLongLabelsSqueeze) {
  char text[256];
  // Two bans bear on this row. With 3 and 0 the label tells 3; with 3 and 200 it tells 200, which
  // has a fixed text in place of a number. Riichi goes by a ban of its own, still 0, so its label
  // stays plain.
  own().bans[BAN_TUMO] = 3;
  selwin_cmd_setu_text(text, sizeof text, SW_CMD_TUMO, &own());
  EXPECT_STREQ(text, "ツモしますCR封印　３");
  own().bans[BAN_AGARI] = 200;
  selwin_cmd_setu_text(text, sizeof text, SW_CMD_TUMO, &own());
  EXPECT_STREQ(text, "ツモしますCR封印１局") << "the larger of the two bans";
  selwin_cmd_setu_text(text, sizeof text, SW_CMD_RITI, &own());
  EXPECT_STREQ(text, "リーチします");
  // At full scale a character takes 20 of the width. 8 fill 160 exactly and give 100, 10 need 200
  // and give 160 / 200 = 80 percent, and 25 need 500 and give 380 / 500 = 76.
  EXPECT_EQ(selwin_fit_scale(8, 160), 100);
  EXPECT_EQ(selwin_fit_scale(10, 160), 80);
  EXPECT_EQ(selwin_fit_scale(19, 380), 100);
  EXPECT_EQ(selwin_fit_scale(25, 380), 76);
}

TEST_F(SelwinTest, ATileGridEndsWhenItsPicksAreMade) {
  // The grid opened first lists the river, so there must be discards to show; four of them give
  // four rows.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(sute_set(&own(), own().tehai[i], 0), 1);
  // Goes by row number, unlike click(), since grid rows are told apart by their tile and not by a
  // command.
  auto pick = [](int row) {
    const selwin* w = selwin_cur;
    point(w->row[row].x + w->cw / 2, w->row[row].y + 20);
    input_trg = INPUT_DECIDE;
    const int r = hai_grid_ctrl();
    input_trg = 0;
    return r;
  };
  uint8_t result[4] = {};
  // Kind 21: cancel ends the choice once one tile is picked.
  hai_grid_open(&chr, result, 3, 21);
  ASSERT_NE(selwin_cur, nullptr);
  EXPECT_EQ(selwin_cur->rows, 4) << "one row per river tile";
  EXPECT_EQ(pick(1), 0);
  // One of three picks has been made, so the cancel answers 1, the number picked. The grid is
  // still there afterwards, which is why its row can be compared with the stored tile.
  EXPECT_EQ(cancel(hai_grid_ctrl), 1);
  EXPECT_EQ(team->waza.sel_a[1], selwin_cur->row[1].hai);
  EXPECT_EQ(team->waza.waza_hai, selwin_cur->row[1].hai);
  // Without a pick cancel is a cancel; a tile clicked twice is unpicked.
  hai_grid_open(&chr, result, 2, 21);
  EXPECT_EQ(pick(0), 0);
  EXPECT_EQ(pick(0), 0);
  EXPECT_EQ(selwin_cur->picks, 0);
  EXPECT_EQ(cancel(hai_grid_ctrl), -1);
  // The grid returns when the picks are made; kind 10 cannot be cancelled.
  hai_grid_open(&chr, result, 2, 6);
  EXPECT_EQ(pick(2), 0);
  // The second of two picks ends the choice by itself and answers 2. result is filled in picking
  // order: the tile of row 3 was picked second and lies in result[1].
  EXPECT_EQ(pick(3), 2);
  EXPECT_EQ(result[1], selwin_cur->row[3].hai);
  hai_grid_open(&chr, result, 1, 10);
  EXPECT_EQ(selwin_cur->rows, PAI_KINDS);
  // This grid has a row for each tile kind instead of the river, and a cancel answers 0, so the
  // choice simply goes on.
  EXPECT_EQ(cancel(hai_grid_ctrl), 0);
  selwin_close();
  EXPECT_EQ(hai_grid_ctrl(), -1) << "no window";
}

TEST_F(SelwinTest, TheMeldChoiceStoresTheCandidateUnderThePointer) {
  hand_set(own(), "1111m2222m456p9s");
  // ankan_chk has to run before the window opens: it fills opt and opt_num, and the window lists
  // those candidates. The two quads in the hand give two.
  ASSERT_TRUE(ankan_chk(&own()));
  ASSERT_EQ(own().opt_num, 2);
  mentu_sel_open(&chr);
  hit_mas* m = selwin_cur->mentu_menu;
  ASSERT_EQ(m->count, 2);
  EXPECT_EQ(m->buttons[1].y - m->buttons[0].y, 120);
  point(m->buttons[1].x + 10, m->buttons[1].y + 10);
  EXPECT_EQ(mentu_sel_ctrl(), 0) << "the first frame on a candidate only moves the cursor";
  input_trg = INPUT_DECIDE;
  EXPECT_EQ(mentu_sel_ctrl(), 1);
  input_trg = 0;
  // The whole record is compared, which shows that the second candidate itself was copied and not
  // the first.
  EXPECT_EQ(std::memcmp(&own().opt_sel, &own().opt[1], sizeof(naki_opt)), 0);
  EXPECT_EQ(cancel(mentu_sel_ctrl), -1);
}

TEST_F(SelwinTest, TheCursorOffersOnlyWhatTheHandMayDiscard) {
  hand_set(own(), "123456789m1234p9s");
  // Mouse mode: a button per tile; pointing chooses, leaving clears.
  haisel_make(&chr, 0);
  ASSERT_NE(haisel_cur, nullptr);
  hit_mas* m = haisel_cur->menu;
  ASSERT_EQ(m->count, 14);
  EXPECT_EQ(chr.sel_slot, -1);
  point(m->buttons[5].x + 2, m->buttons[5].y + 2);
  EXPECT_EQ(haisel_ctrl(), 0);
  EXPECT_EQ(chr.sel_slot, 5);
  point(10, 10);
  haisel_ctrl();
  EXPECT_EQ(chr.sel_slot, -1);
  // In riichi only the drawn tile has a button.
  own().riti = 1;
  haisel_make(&chr, 0);
  ASSERT_EQ(haisel_cur->menu->count, 1);
  // user1 carries the hand slot. In riichi the lone button has index 0 but stands for slot 13, so
  // a button's index must not be taken for a slot.
  EXPECT_EQ(haisel_cur->menu->buttons[0].user1, 13);
  // Key mode starts on the drawn tile, keeps a choice and clamps it.
  own().riti = 0;
  key_mode = 1;
  // With no slot chosen the cursor starts on the drawn tile; a slot that is already chosen, such
  // as 4 below, survives building the menu again.
  chr.sel_slot = -1;
  haisel_make(&chr, 0);
  EXPECT_EQ(chr.sel_slot, 13);
  chr.sel_slot = 4;
  haisel_make(&chr, 0);
  EXPECT_EQ(chr.sel_slot, 4);
  input_rep = INPUT_RIGHT;
  // The menu step takes the repeat input and moves its cursor; haisel_ctrl then brings the result
  // into sel_slot. That is why the input can be cleared between the two.
  hit_ctrl();
  input_rep = 0;
  haisel_ctrl();
  EXPECT_EQ(chr.sel_slot, 5) << "the key moves the cursor one tile right";
  // Three melds: four concealed tiles and the drawn one.
  key_mode = 0;
  own().naki_num = 3;
  // Three melds account for nine of the thirteen tiles, so slots 0 to 3 stay concealed, slot 4
  // takes the draw and the slots after it must be empty.
  for (int s = 4; s < 14; ++s) own().tehai[s] = 0;
  own().tehai[4] = pai_make(20, 3);
  haisel_make(&chr, 0);
  m = haisel_cur->menu;
  ASSERT_EQ(m->count, 5);
  EXPECT_EQ(m->buttons[4].user1, 4);
  EXPECT_EQ(m->buttons[4].x, seat_layout[SV_VS_OWN][1][LY_X]) << "the drawn tile at its own origin";
  // 9 * 48 = 432: three tiles of width 48 for each of the three melds.
  EXPECT_EQ(m->buttons[0].x, seat_layout[SV_VS_OWN][0][LY_X] + 9 * 48) << "after the three melds' places";
  haisel_free();
  EXPECT_EQ(haisel_ctrl(), -1);
}

TEST_F(SelwinTest, ConfusionMovesTheDiscardUpToTwoTilesAroundTheHand) {
  hand_set(own(), "123456789m1234p9s");
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    // Each call uses the flag up, so it is set again every time; 200 rounds give all five possible
    // shifts room to come up.
    team->waza.kouka_slot[KSLOT_MISS] = 1;
    chr.sel_slot = 0;
    sute_shift(&chr, team, &own());
    EXPECT_EQ(team->waza.kouka_slot[KSLOT_MISS], 0u) << "one shot";
    EXPECT_EQ(own().sel_pai, own().tehai[chr.sel_slot]);
    seen.insert(chr.sel_slot);
  }
  // From slot 0 the shift runs from -2 to 2 and wraps within the 14 tiles, so -1 lands on slot 13
  // and -2 on slot 12.
  EXPECT_EQ(seen, (std::set<int>{12, 13, 0, 1, 2}));
  struct Keep {
    const char* name;
    int tiles;
    uint8_t riti, flag;
  } keeps[] = {{"one tile", 1, 0, 1}, {"in riichi", 14, 1, 1}, {"no confusion", 14, 0, 0}};
  // In these cases the slot stays where it is, yet sel_pai is still set from it and the flag still
  // ends at 0, so the discard can be read from sel_pai whether or not a shift took place.
  for (const Keep& k : keeps) {
    own().riti = k.riti;
    hand_set(own(), "123456789m1234p9s", k.tiles);
    team->waza.kouka_slot[KSLOT_MISS] = k.flag;
    chr.sel_slot = 0;
    sute_shift(&chr, team, &own());
    EXPECT_EQ(chr.sel_slot, 0) << k.name;
    EXPECT_EQ(own().sel_pai, own().tehai[0]) << k.name;
    EXPECT_EQ(team->waza.kouka_slot[KSLOT_MISS], 0u) << k.name;
  }
}

TEST_F(SelwinTest, ThePromptKeepsItsFirstTextAndItsPlace) {
  char text[256];
  // The number enters the text as full-width digits, which is why the format has %s for it: 12
  // becomes two such digits.
  ma_info_format(text, sizeof text, "ツモる牌を選んでください。＜あと%s回＞", 3);
  EXPECT_STREQ(text, "ツモる牌を選んでください。＜あと３回＞");
  ma_info_format(text, sizeof text, "ツモる牌を選んでください。＜あと%s回＞", 12);
  EXPECT_STREQ(text, "ツモる牌を選んでください。＜あと１２回＞");
  ma_info_close();  // none open: nothing
  ma_info_change(5);
  ASSERT_NE(ma_info_cur, nullptr);
  EXPECT_STREQ(ma_info_cur->text, "変更を加える牌を選んでください");
  EXPECT_EQ(ma_info_cur->frame->x, 440);
  EXPECT_EQ(ma_info_cur->frame->y, 260);
  EXPECT_EQ(ma_info_cur->text_spr->x, 444);
  ma_info_hai(2);
  EXPECT_STREQ(ma_info_cur->text, "変更を加える牌を選んでください") << "a second prompt is dropped";
  ma_info_close();
  ma_info_tumikomi(2);
  EXPECT_STREQ(ma_info_cur->text, "次の配牌の時に積み込む牌を選んでください。＜あと２個可能＞");
  EXPECT_EQ(ma_info_cur->frame->x, 864);
  EXPECT_EQ(ma_info_cur->frame->y, 184);
  ma_info_close();
  rk3()->mode = 2;
  // With the rules at mode 2 the place no longer depends on the window's own mode: all three give
  // 440 and 304.
  for (int mode : {0, 1, 2}) {
    ma_info_open("牌を選んでください", mode);
    EXPECT_EQ(ma_info_cur->frame->x, 440) << mode;
    EXPECT_EQ(ma_info_cur->frame->y, 304) << mode;
    ma_info_close();
  }
  std::string long_text;
  // Far more text than the window keeps. The 254 bytes that remain are 127 characters of two
  // bytes; a 255th byte would be half of the next one.
  for (int i = 0; i < 200; ++i) long_text += "牌";
  ma_info_open(long_text.c_str(), 0);
  EXPECT_EQ(std::strlen(ma_info_cur->text), 254u) << "cut at a whole character";
  ma_info_close();
  EXPECT_EQ(ma_info_cur, nullptr);
}


TEST_F(SelwinTest, WithoutAFreeMenuNoWindowOpensAndNoTurnWaits) {
  std::vector<hit_mas*> taken;
  while (hit_mas* m = hit_entry(1, nullptr)) taken.push_back(m);
  // The loop took menus until none was left; this count shows that the pool was wholly free before
  // it.
  ASSERT_EQ(taken.size(), size_t(kHitMenus));
  hand_set(own(), "123456789m1234p9s");
  tumo_waza_open(&chr);
  EXPECT_EQ(selwin_cur, nullptr);
  // A window that could not open must not hold up the turn, so the draw and call polls answer 1 as
  // for a pass, and the tile grid answers -1 as for a cancel without a pick.
  EXPECT_EQ(tumo_waza(), 1);
  ronsel(&chr);
  EXPECT_EQ(ronsel_ctrl(), 1);
  hai_grid_open(&chr, nullptr, 1, 10);
  EXPECT_EQ(hai_grid_ctrl(), -1);
  // The cursor keeps the drawn tile chosen, so that a decide discards it.
  haisel_make(&chr, 0);
  // Even without a menu the cursor exists and answers 0, unlike the -1 that haisel_ctrl gives
  // after haisel_free.
  EXPECT_EQ(haisel_ctrl(), 0);
  EXPECT_EQ(chr.sel_slot, 13);
  for (hit_mas* m : taken) hit_free(m);
}

// The team's techniques as rows: member one holds three, one of them for
// another member slot and one sealed.
class SelwinWaza : public SelwinTest {
 protected:
  void SetUp() override {
    SelwinTest::SetUp();
    hand_set(own(), "123456789m1234p9s");
    own().ten = 25000;
    team->team_id = 0x101;
    team->member_num = 1;
    btl_member& m = team->member[0];
    m.member_id = 7, m.team_id = team->team_id, m.slot_bit = 0, m.waza_num = 3;
    for (uint32_t i = 0; i < 3; ++i) {
      waza_rec& w = m.waza[i];
      w = {};
      w.team_id = team->team_id, w.member_id = m.member_id, w.inst_id = 40 + i;
      // The id is also the index of the technique's counter in kouka_cnt, so kouka_cnt[20] belongs
      // to technique 0.
      w.waza_id = int16_t(20 + i);
      std::snprintf(w.name, sizeof w.name, "W%u", i);
      // The member has slot_bit 0, which stands for mask value 1. Technique 1 carries mask 2 and
      // gets no row, which leaves techniques 0 and 2 in that order.
      w.mask = i == 1 ? 2u : 1u;
    }
    m.waza[2].pending = 3;
  }
  waza_rec& tech(int i) { return team->member[0].waza[i]; }
  static std::vector<int> waza_rows() {
    std::vector<int> rows;
    for (int i = 0; selwin_cur && i < selwin_cur->rows; ++i)
      if (selwin_cur->row[i].type == SW_ROW_WAZA) rows.push_back(i);
    return rows;
  }
  // The first technique row made usable and clicked, answered by the poll.
  static int take(int (*poll)()) {
    const std::vector<int> rows = waza_rows();
    if (rows.empty()) return -12345;
    // The poll goes by the state stored in the row. Forcing it lets a test reach what the window
    // does with a taken technique, whether or not the dealt position would allow it.
    selwin_cur->row[rows[0]].state = SW_ST_OK;
    return click_row(rows[0], poll);
  }
  // A click at the row's own place, answered by the poll.
  static int click_row(int row, int (*poll)()) {
    // The row belongs to the open window, so its place is read before the poll runs, as a poll may
    // close that window.
    const selwin_row& r = selwin_cur->row[row];
    point(r.x + selwin_cur->cw / 2, r.y + selwin_cur->py / 2);
    input_trg = INPUT_DECIDE;
    const int got = poll();
    input_trg = 0;
    return got;
  }
};

TEST_F(SelwinWaza, RowsFollowTheMemberMaskTheSealsAndTheCounters) {
  tumo_waza_open(&chr);
  std::vector<int> rows = waza_rows();
  ASSERT_EQ(rows.size(), 2u) << "the technique of another member slot is not offered";
  EXPECT_EQ(selwin_cur->row[rows[0]].waza, &tech(0));
  EXPECT_EQ(selwin_cur->row[rows[1]].state, SW_ST_BAN) << "sealed";
  team->waza.kouka_cnt[20] = 5;
  // A row gets its state when the window is opened, so the window is opened again after each
  // change of the counter.
  tumo_waza_open(&chr);
  EXPECT_EQ(selwin_cur->row[waza_rows()[0]].state, SW_ST_WAIT);
  team->waza.kouka_cnt[20] = 1000;
  tumo_waza_open(&chr);
  EXPECT_EQ(selwin_cur->row[waza_rows()[0]].state, SW_ST_FULL);
  // The explanation: a sealed technique's name leaves room for its seal.
  struct {
    uint32_t pending;
    int32_t limit;
    const char* seal;
  } seals[] = {{0, 380, ""}, {3, 260, "封印　３"}, {150, 260, "封印∞"}, {200, 260, "封印１局"}};
  tech(2).clv = 4, tech(2).sp = 35;
  // Without a seal the name may take 380; a seal uses 120 of that and leaves 260. A pending value
  // of 3 is shown as a count, while 150 and 200 have fixed texts.
  for (const auto& c : seals) {
    tech(2).pending = c.pending;
    selwin_waza_setu p;
    selwin_waza_setu_get(&p, &tech(2));
    EXPECT_STREQ(p.name, "W2");
    EXPECT_EQ(p.name_limit, c.limit) << c.pending;
    EXPECT_STREQ(p.seal, c.seal);
    EXPECT_STREQ(p.tail, "技ＬＶ　４　消費ＳＰ　　３５");
  }
  rk3()->mode = 2;
  for (void (*open)(mjgamechr*) : {tumo_waza_open, haipai_waza_open, ronsel}) {
    open(&chr);
    EXPECT_TRUE(waza_rows().empty()) << "no technique rows at a four-seat table";
  }
  rk3()->mode = 1;
}

TEST_F(SelwinWaza, TheDiscardWindowStoresTheTechniqueAndAnswersByItsFamily) {
  struct fam {
    int kind, code, answer;
    bool self;
  };
  const fam cases[] = {
      {3, 0, 141, true},    {5, 37, 141, true},   {5, 127, 141, true}, {5, 43, 141, false},
      {5, 42, -400, false}, {5, 19, -500, false}, {15, 0, -500, false}, {5, 51, -550, false},
      {5, 74, -610, false}, {5, 130, -610, false}, {5, 86, -620, false}, {5, 107, -630, false},
      {5, 75, -640, false}, {5, 114, -650, true}, {12, 0, -300, false}, {13, 0, -300, false},
      {16, 0, -600, false}, {18, 0, -100, false}, {5, 999, 0, false},   {2, 0, 0, false},
  };
  for (const fam& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.code);
    // Emptied for each case, since a technique stored by the case before would make a refused one
    // look taken.
    std::memset(&team->waza.use, 0, sizeof team->waza.use);
    tech(0).kind = uint16_t(c.kind), tech(0).code = uint16_t(c.code);
    tumo_waza_open(&chr);
    EXPECT_EQ(take(tumo_waza), c.answer);
    // An answer of 0 means the window refused the technique although its row was forced usable,
    // and then nothing may be stored. A taken one is recorded by its instance, with the own team
    // as target or 0.
    EXPECT_EQ(team->waza.use.in_use, c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(team->waza.use.rec.inst_id, tech(0).inst_id);
      EXPECT_EQ(team->waza.use.target_team, c.self ? team->team_id : 0u);
    }
  }
  // The deal-time window takes only its own kinds.
  for (int kind : {27, 12}) {
    std::memset(&team->waza.use, 0, sizeof team->waza.use);
    // Kind 12 answered -300 in the draw window above; here it gets 0 and is not stored. Which
    // kinds are taken therefore depends on the window and not on the row's state alone.
    tech(0).kind = uint16_t(kind);
    haipai_waza_open(&chr);
    EXPECT_EQ(take(haipai_waza), kind == 27 ? 1 : 0);
    EXPECT_EQ(team->waza.use.in_use, kind == 27 ? 1u : 0u);
  }
}

TEST_F(SelwinWaza, GuardAndTechniqueWindowsHandBackTheirCodes) {
  struct win {
    std::function<void()> open;
    int (*poll)();
    int answer;
  };
  const win wins[] = {
      {[&] { ron_grd_open(&chr); }, ron_grd_ctrl, 338},      {[&] { tumo_grd_open(&chr); }, tumo_grd_ctrl, 360},
      {[&] { naki_grd_open(&chr, 283); }, grd_ctrl, 283},    {[&] { ankan_grd_open(&chr, 187); }, grd_ctrl, 187},
      {[&] { riti_grd_open(&chr); }, grd_ctrl, 166},         {[&] { hai_waza_open(&chr); }, hai_waza_ctrl, 2},
      {[&] { hai_waza2_open(&chr); }, hai_waza_ctrl, 2},     {[&] { waza_open(&chr); }, waza_ctrl, 10000},
      {[&] { ronsel(&chr); }, ronsel_ctrl, -1000},
  };
  // 283 and 187 are passed in when their guard windows open and come back unchanged, while the
  // riichi guard is given no code and answers 166. The one poll grd_ctrl serves all three.
  for (const win& c : wins) {
    SCOPED_TRACE(c.answer);
    std::memset(&team->waza.use, 0, sizeof team->waza.use);
    c.open();
    ASSERT_NE(selwin_cur, nullptr);
    EXPECT_EQ(take(c.poll), c.answer);
    EXPECT_EQ(team->waza.use.in_use, 1u);
    EXPECT_EQ(team->waza.use.target_team, 0u);
    // Opened anew for the cancel, which answers 1 in all nine cases, whatever code a taken
    // technique gives.
    c.open();
    EXPECT_EQ(cancel(c.poll), 1);
  }
  selwin_close();
  EXPECT_EQ(waza_ctrl(), 1) << "no window: pass";
}

}  // namespace

namespace {

// The technique list opened from the commands and call windows: the chosen
// technique is stored in use and its family picks the answer.
TEST_F(SelwinWaza, TheTechniqueListStoresTheTechniqueAndAnswersByItsFamily) {
  // The list has families of its own and does not follow the draw window. Kind 5 with code 19
  // answers 141 here and -500 there, kind 2 is taken here and refused there, and kind 5 with code
  // 37 has target 0 here but the own team there. A change to one set of answers does not carry
  // over to the other.
  struct fam {
    int kind, code, answer;
    bool self;
  };
  const fam cases[] = {
      {3, 0, 141, true},    {11, 0, 141, true},   {15, 0, 141, true},   {22, 0, 141, true},
      {5, 39, 141, true},   {5, 49, 141, true},   {5, 37, 141, false},  {5, 42, -400, false},
      {5, 50, -500, false}, {5, 52, -500, false}, {5, 19, 141, false},  {5, 51, -550, false},
      {12, 0, -300, false}, {13, 0, -300, false}, {16, 0, -600, false}, {18, 0, -100, false},
      {2, 0, 141, false},
  };
  for (const fam& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.code);
    std::memset(&team->waza.use, 0, sizeof team->waza.use);
    tech(0).kind = uint16_t(c.kind), tech(0).code = uint16_t(c.code);
    waza_list_open(&chr, 2);
    ASSERT_NE(selwin_cur, nullptr);
    EXPECT_EQ(selwin_cur->kind, 20);
    EXPECT_EQ(take(waza_list_ctrl), c.answer);
    EXPECT_EQ(team->waza.use.in_use, 1u);
    EXPECT_EQ(team->waza.use.rec.inst_id, tech(0).inst_id);
    EXPECT_EQ(team->waza.use.target_team, c.self ? team->team_id : 0u);
  }
}

// The list offers the team's technique rows; a full counter is taken, a
// sealed or unusable row is not, and cancel or a lost window passes.
TEST_F(SelwinWaza, TheTechniqueListTakesOnlyRowsItMayAndCancelPasses) {
  // Gives the technique a family with a known answer, so that the click which is finally taken can
  // be checked for -300.
  tech(0).kind = 12;
  waza_list_open(&chr, 3);
  ASSERT_NE(selwin_cur, nullptr);
  std::vector<int> rows = waza_rows();
  ASSERT_EQ(rows.size(), 2u) << "the team's offered techniques, not blank rows";
  EXPECT_EQ(selwin_cur->row[rows[0]].waza, &tech(0));
  // The second row is technique 2, which SetUp sealed; technique 1 has no row because of its mask.
  EXPECT_EQ(selwin_cur->row[rows[1]].state, SW_ST_BAN);
  // Clicking at the rows' own coordinates: the sealed row does nothing, the
  // usable one and one with a full counter are taken.
  EXPECT_EQ(click_row(rows[1], waza_list_ctrl), 0);
  EXPECT_EQ(team->waza.use.in_use, 0u) << "a sealed technique is not stored";
  // The same row is tried in two states: SW_ST_NG is refused and SW_ST_FULL is taken. The call
  // window, by contrast, refuses its win row in SW_ST_FULL.
  selwin_cur->row[rows[0]].state = SW_ST_NG;
  EXPECT_EQ(click_row(rows[0], waza_list_ctrl), 0);
  EXPECT_EQ(team->waza.use.in_use, 0u);
  selwin_cur->row[rows[0]].state = SW_ST_FULL;
  EXPECT_EQ(click_row(rows[0], waza_list_ctrl), -300);
  EXPECT_EQ(team->waza.use.in_use, 1u);
  waza_list_open(&chr, 3);
  EXPECT_EQ(cancel(waza_list_ctrl), 1);
  selwin_close();
  EXPECT_EQ(waza_list_ctrl(), 1) << "no window: pass";
}

}  // namespace

namespace {

// The deal-time, commands and call windows end with the row that opens the
// technique list: after the technique rows, greyed while none of them can
// be taken, answering -1013; without technique rows there is none.
TEST_F(SelwinWaza, TheListRowFollowsTheTechniquesAndOpensTheList) {
  struct win {
    void (*open)(mjgamechr*);
    int (*poll)();
  };
  const win wins[] = {{haipai_waza_open, haipai_waza}, {tumo_waza_open, tumo_waza}, {ronsel, ronsel_ctrl}};
  for (const win& c : wins) {
    c.open(&chr);
    ASSERT_NE(selwin_cur, nullptr);
    const int last = selwin_cur->rows - 1;
    ASSERT_EQ(selwin_cur->row[last].code, SW_CMD_WAZA_LIST);
    EXPECT_EQ(selwin_cur->row[last].type, SW_ROW_CMD);
    EXPECT_GT(last, waza_rows().back()) << "after the technique rows";
    EXPECT_EQ(row_state(SW_CMD_WAZA_LIST), SW_ST_OFF) << "no technique here can be taken";
    // A greyed row answers 0 and leaves the window open, so the same row can be made usable and
    // clicked again below.
    EXPECT_EQ(click(SW_CMD_WAZA_LIST, c.poll), 0);
    selwin_cur->row[last].state = SW_ST_OK;
    EXPECT_EQ(click(SW_CMD_WAZA_LIST, c.poll), -1013);
  }
  // The rows are built from the member's techniques on opening, so emptying the count is enough;
  // -1 from row_state then means that the window has no list row.
  team->member[0].waza_num = 0;
  for (const win& c : wins) {
    c.open(&chr);
    EXPECT_EQ(row_state(SW_CMD_WAZA_LIST), -1) << "no techniques, no list";
  }
}

}  // namespace
