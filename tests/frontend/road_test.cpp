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
  ASSERT_TRUE(until([] { return scene_no == SCENE_MATCH; }));
  const int32_t d = gameflag_i32(GF_DIFFICULTY);

  const bool back = match_to_list(true);
  ASSERT_TRUE(back) << "the match ends in the versus list";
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

}  // namespace
