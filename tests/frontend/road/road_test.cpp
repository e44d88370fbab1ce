// The road a player takes, through the platform's scripted mouse: title,
// new game on the save screen, the first hero, the versus list with its
// detail panel, a whole match and back into the select mode, then the same
// slot continued. Every screen on the way is drawn and looked at: no
// blank block where a picture should be. QM_ROAD_SHOTS names a folder to
// keep the frames in.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "frontend/evt.h"
#include "road_fixture.h"

namespace {

TEST_F(RoadTest, ANewGameReachesAMatchAndComesBackThenContinues) {
  title_to_slot(430, 1, true);
  first_hero();
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));

  EXPECT_EQ(gameflag_i32(GF_HERO_CUR), 1);
  ASSERT_GT(vssel_work->count, 0) << "the first hero opened opponents";
  const std::vector<int32_t> list(vssel_work->list, vssel_work->list + vssel_work->count);
  look("versus_list");

  // The hero heads the list greyed; the first other face is the opponent.
  size_t at = 0;
  while (at < list.size() && !(same_chr_chk(1, list[at]) && party_add_chk(1, list[at]))) ++at;
  ASSERT_LT(at, list.size());
  const int32_t opponent = list[at];
  const int face_x = 349 + 48 * int(at) + 24;
  move(face_x, 616 + 24);
  ASSERT_EQ(vssel_work->hovered, opponent);
  EXPECT_TRUE(vssel_work->panel_bg->visible) << "the detail panel shows";
  EXPECT_TRUE(vssel_work->cell_spr[0][0]->visible) << "with the opponent's techniques";
  look("versus_detail");
  click(face_x, 616 + 24);

  // The conversation plays first, a page at a time over the two characters.
  const int32_t talk = vssel_talk_key(gameflag_i32(GF_HERO_CUR), opponent);
  std::vector<int32_t> pages;  // the script's text lines
  for (int32_t i = 0; i < mes_line_count(talk); ++i)
    if (mes_line(talk, i)[0] && mes_line(talk, i)[0] != '#') pages.push_back(i);
  ASSERT_GE(pages.size(), 2u);
  ASSERT_TRUE(until([] { return vssel_step == 11 && mes_end_chk(); }, 4000));
  ASSERT_GT(mes_log_count, 0);
  EXPECT_STREQ(mes_log_tbl[mes_log_count - 1], mes_line(talk, pages[0])) << "the first text is the page";
  look("conversation");
  // The middle button opens the backlog over the page; cancel closes it.
  input_script_button(VK_MBUTTON, true);
  step();
  input_script_button(VK_MBUTTON, false);
  step();
  EXPECT_TRUE(mes_log.open);
  look("conversation_backlog");
  input_script_button(VK_RBUTTON, true);
  step();
  input_script_button(VK_RBUTTON, false);
  step();
  EXPECT_FALSE(mes_log.open);
  // Decide turns the page; Ctrl skips the rest into the match, a choice
  // on the way taken at its first row.
  click(640, 300);
  ASSERT_TRUE(until([] { return vssel_step == 11 && mes_log_count == 2 && mes_end_chk(); }, 4000));
  EXPECT_STREQ(mes_log_tbl[1], mes_line(talk, pages[1]));
  ASSERT_TRUE(skip_to_match());
  EXPECT_EQ(mes_log_count, int32_t(pages.size())) << "every page was shown on the way";
  const int32_t d = gameflag_i32(GF_DIFFICULTY);

  // The human seat is played at the mouse; outside the match the button
  // goes on and off to take every screen on the way on, announcements
  // included.
  ASSERT_TRUE(match_to_list(true)) << "the match ends in the versus list";
  look("versus_after");

  const std::vector<uint8_t> save = read("QM_001.SAV");
  ASSERT_EQ(save.size(), size_t(kGameflagSize));
  EXPECT_EQ(save_word(save, GF_HERO_CUR), 1);
  EXPECT_EQ(save_word(save, GF_HERO_START), 1);
  const size_t rec = GF_CHR_REC + sizeof(chr_rec) * 1;
  const size_t k = 4 * size_t(DIFF_SLOTS * opponent + d);
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, teki_play) + k), 1) << "the play count";
  // A versus match is won or lost when a side's points run out.
  const int32_t lost = save_word(save, GF_VS4_POINT) < 1, won = save_word(save, GF_VS4_POINT + 4) < 1;
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, teki_win) + k), won) << "the record";
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, teki_lose) + k), lost) << "the record";
  EXPECT_EQ(save_word(save, GF_TEKI_STATE + 4 * size_t(opponent)), TEKI_FOUGHT);
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, teki_state) + 4 * size_t(opponent)), TEKI_FOUGHT);

  // Back to the title and on with the same slot: the same opponents and more.
  const std::vector<int32_t> after(vssel_work->list, vssel_work->list + vssel_work->count);
  title_return();
  title_to_slot(490, 1, false);
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
  EXPECT_EQ(std::vector<int32_t>(vssel_work->list, vssel_work->list + vssel_work->count), after);
  for (int32_t c : list) EXPECT_NE(std::find(after.begin(), after.end(), c), after.end()) << c;
}

// The other screens of the select mode this road passes: an announcement
// box, the hero and partner lists with their parameter panels.
TEST_F(RoadTest, TheAnnouncementAndTheHeroAndPartnerListsAreDrawn) {
  title_to_slot(430, 2, true);
  first_hero();
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
  gameflag_set_i32(GF_INFO_ITEM, 1);
  gameflag_set_i32(GF_INFO_ITEM + 4, 3);
  chrsel_ret = 0;
  chrsel_change(14);
  chrsel_no = 14;
  ASSERT_TRUE(until([] { return info_step == 205; }, 10));
  look("announcement");
  click(640, 360);
  ASSERT_TRUE(until([] { return chrsel_no == 0; }, 100));
  EXPECT_EQ(item_slot_get(3)->owned, 1);
  for (const auto& [item, name] : {std::pair{781, "hero_list"}, std::pair{923, "partner_list"}}) {
    click(item, 705);
    ASSERT_TRUE(until([] { return vssel_work != nullptr; }, 10));
    move(349 + 24, 616 + 24);
    ASSERT_GT(vssel_work->hovered, 0);
    EXPECT_TRUE(vssel_work->para_label[0]->visible) << name << ": the parameters show";
    look(name);
  }
}

// The screens around the matches, reached from the main menu strip.
class AroundRoadTest : public RoadTest {
 protected:
  // Button `index` of the main menu strip (items 6, 4, 2, 0, special, 8, 9, 3, 5).
  void menu(int index) { click(1 + 142 * index + 71, 696 + 12); }
  void new_game(int32_t slot) {
    title_to_slot(430, slot, true);
    first_hero();
    ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
  }
  static int face_x(int i) { return 63 + 48 * (i % 20) + 24; }
  static int face_y(int i) { return (p4sel_work->count > 20 ? 592 : 616) + 48 * (i / 20) + 24; }
  void pick(int i) { click(face_x(i), face_y(i)); }
};

TEST_F(AroundRoadTest, FourPicksPlayAFourSeatMatchShowTheResultsInPlaceOrderAndComeBack) {
  new_game(3);
  // Heroes that join later in the story: 2 and its other form 4, 5 and 10.
  for (int32_t c : {2, 4, 5, 10}) hero_add_known(c);
  menu(1);
  ASSERT_TRUE(until([] { return chrsel_no == 4 && p4sel_work; }, 10));
  const std::vector<int32_t> list(p4sel_work->list, p4sel_work->list + p4sel_work->count);
  ASSERT_GE(list.size(), 4u);
  auto at = [&](int32_t c) { return int(std::find(list.begin(), list.end(), c) - list.begin()); };
  look("p4_select");

  // The same face twice, and another form of a picked character, are refused.
  pick(0);
  ASSERT_EQ(p4sel_work->pick_count, 1);
  pick(0);
  EXPECT_EQ(p4sel_work->pick_count, 1) << "a face already picked";
  EXPECT_EQ(chrsel_ctx.face_spr[0]->color[0], 64) << "picked faces are grey";
  std::vector<int32_t> want = {list[0]};
  if (at(2) < int(list.size()) && at(4) < int(list.size()) && list[0] != 2 && list[0] != 4) {
    pick(at(2));
    pick(at(4));
    EXPECT_EQ(p4sel_work->pick_count, 2) << "4 after 2";
    EXPECT_EQ(chrsel_ctx.face_spr[at(4)]->color[0], 64) << "the pair-mate is grey too";
    want.push_back(2);
  }
  // A take-back with the right button un-greys the last pick.
  const int32_t before = p4sel_work->pick_count;
  const int32_t last = p4sel_work->picks[before - 1];
  click_right();
  EXPECT_EQ(p4sel_work->pick_count, before - 1);
  EXPECT_EQ(chrsel_ctx.face_spr[at(last)]->color[0], 255);
  want.pop_back();
  look("p4_select_picks");
  for (size_t i = 1; i < list.size() && want.size() < 4; ++i) {
    const int32_t c = list[i];
    if (p4_picked(c)) continue;
    want.push_back(c);
    pick(int(i));
  }
  ASSERT_EQ(want.size(), 4u);
  EXPECT_EQ(chrsel_ret, 4);
  ASSERT_TRUE(until([] { return scene_no == SCENE_MATCH; }));
  for (int s = 0; s < 4; ++s) EXPECT_EQ(gameflag_i32(GF_VS4_CHR + 4 * s), want[size_t(s)]) << "seat " << s;

  // The human seat is played at the mouse; the results come up by place.
  const bool results = play_until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 15 && keka_step == 20; });
  ASSERT_TRUE(results) << "the four-seat match ends in the results";
  EXPECT_EQ(keka_shown(), 4);
  int32_t prev = -1;
  for (int e = 0; e < 4; ++e) {
    const int32_t seat = keka_entry_seat(e);
    ASSERT_GE(seat, 0) << "entry " << e;
    const int32_t place = gameflag_i32(GF_VS4_RANK + 4 * seat);
    EXPECT_GE(place, prev) << "entries in place order";
    prev = place;
  }
  look("p4_results");
  click(640, 360);
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 4 && p4sel_work; }));
  EXPECT_EQ(chrsel_p4_back, 0);
  EXPECT_EQ(p4sel_work->pick_count, 0) << "a fresh pick";
}

// Each filled slot shows its pick's name plate: the 160 x 20 plate in rows
// of 20 by character, over the slot's face and frame.
TEST_F(AroundRoadTest, EachSlotShowsThePlateOfItsPick) {
  new_game(2);
  for (int32_t c : {2, 5, 10}) hero_add_known(c);
  menu(1);
  ASSERT_TRUE(until([] { return chrsel_no == 4 && p4sel_work; }, 10));
  ASSERT_GE(p4sel_work->count, 3);
  for (int i = 0; i < 3; ++i) pick(i);
  ASSERT_EQ(p4sel_work->pick_count, 3);
  look("p4_select_names");
  std::vector<const sprite_rec*> plates;
  for (int k = 0; k < 3; ++k) {
    const sprite_rec* s = p4sel_work->slot_spr[k][3];
    const int32_t c = p4sel_work->picks[k];
    ASSERT_TRUE(s && s->visible && s->tex) << "slot " << k;
    EXPECT_STREQ(s->tex->name, "CID_CHRSEL_V4_NAME");
    EXPECT_EQ((std::vector<int32_t>{s->src_x, s->src_y, s->src_w, s->src_h}), (std::vector<int32_t>{0, 20 * c, 160, 20}))
        << "character " << c;
    EXPECT_EQ(s->x, 1078);
    EXPECT_EQ(s->y, 16 + 166 * k + 9);
    EXPECT_EQ(s->priority, 11);
    plates.push_back(s);
  }
  EXPECT_TRUE(on_top(plates));
}

TEST_F(AroundRoadTest, TheDifficultyChosenOnItsScreenIsSavedAndShownOnTheVersusList) {
  new_game(4);
  menu(7);
  ASSERT_TRUE(until([] { return chrsel_no == 3 && rank_rows_count() > 0; }, 10));
  ASSERT_EQ(rank_rows_count(), 3) << "EXPERT is not open in a new game";
  move(640, 20 + 220 * 1 + 110);
  EXPECT_EQ(rank_hovered(), 1);
  look("difficulty");
  click(640, 20 + 220 * 1 + 110);
  EXPECT_EQ(gameflag_i32(GF_DIFFICULTY), 1);
  look("difficulty_normal");
  menu(3);
  ASSERT_TRUE(until([] { return chrsel_no == 0 && vssel_work; }, 10));
  EXPECT_EQ(save_word(read("QM_004.SAV"), GF_DIFFICULTY), 1) << "the change of screen saves it";
  EXPECT_EQ(vssel_work->rank_name->src_y, 24) << "the versus list's button shows NORMAL";
}

TEST_F(AroundRoadTest, TheExplanationScreenPagesThroughEverySubject) {
  new_game(2);
  menu(8);
  ASSERT_TRUE(until([] { return chrsel_no == 5 && setu_subject_count() > 0; }, 10));
  ASSERT_EQ(setu_subject_count(), 13) << "the way to the versus list is listed on the first visit only";
  const struct {
    int32_t subject, entry;
    const char* shot;
  } pages[] = {{7, 20, "setu_start"}, {1, 2, "setu_rules"}, {2, 3, "setu_yaku"}, {3, 4, "setu_two"},
               {4, 5, "setu_four"},  {5, 6, "setu_waza"},  {6, 7, "setu_luck"}, {8, 9, "setu_item"},
               {11, 12, "setu_status"}, {12, 13, "setu_difficulty"}, {13, 14, "setu_save"}};
  look("setu_menu");
  for (int i = 0; i < setu_subject_count(); ++i) {
    const int32_t s = setu_subject(i);
    click(640, 32 + 32 * i + 16);
    steps(2);
    if (s == 10) {
      ASSERT_EQ(setu_step, 101) << "the technique list";
      move(4 + 100, 32 + 10);
      look("setu_waza_list");
    } else if (s == 9) {
      ASSERT_EQ(setu_step, 201) << "the staff picture";
      look("setu_staff");
    } else {
      const auto* p = std::find_if(std::begin(pages), std::end(pages), [&](const auto& q) { return q.subject == s; });
      ASSERT_NE(p, std::end(pages)) << "subject " << s;
      ASSERT_EQ(setu_step, 11) << "subject " << s;
      EXPECT_EQ(setu_page_entry(), p->entry) << "subject " << s;
      EXPECT_GT(mes_line_count(p->entry), 2) << "the page has its text";
      look(p->shot);
    }
    click(640, 360);
    ASSERT_TRUE(until([] { return setu_step == 0; }, 10)) << "subject " << s;
  }
}

}  // namespace
