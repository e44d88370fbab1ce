// The announcements from announcement slots filled as the progression check
// leaves them: each news is shown, confirmed and carried out into the save,
// and its slot is cleared before the screen hands back.
#include <cstring>
#include <set>
#include <string>

#include "base/layer.h"
#include "chr_tbl.h"
#include "platform/codepage.h"
#include "scene_fixture.h"
#include "techniques/para_dat.h"
#include "techniques/progress.h"

namespace {

class InfoTest : public SceneTest {
 protected:
  // Opens the announcements over the versus list and confirms every box
  // until the list is back; the steps that waited for a confirm.
  std::set<int32_t> run_news() {
    info_free();  // as the select mode's release after each visit
    chrsel_ret = 0;
    chrsel_change(14);
    chrsel_no = 14;
    std::set<int32_t> waited;
    for (int i = 0; i < 2000 && chrsel_no == 14; ++i) {
      const int32_t before = info_step;
      if (i % 2 == 0) input_trg = INPUT_DECIDE;
      frame();
      if (i % 2 == 0 && before != info_step) waited.insert(before);
      for (int32_t l = 1; l <= kLayers; ++l)
        if (layer_tbl[l].used && layer_tbl[l].item.set && layer_tbl[l].item.columns == kBoxColumns)
          shown.insert(layer_tbl[l].item.text);
    }
    return waited;
  }
  // The box's texts stand on one line of 30 cells, placed by their length
  // so that a longer one would leave the box.
  static constexpr int32_t kBoxColumns = 30;
  std::set<std::string> shown;
};

TEST_F(InfoTest, EachNewsIsCarriedIntoTheSaveAndItsSlotCleared) {
  new_game_to_versus();
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  struct Case {
    const char* what;
    int flag;
    int32_t a, b;
    bool (*done)(int32_t hero);
  };
  const Case cases[] = {
      {"item", GF_INFO_ITEM, 7, 0, [](int32_t) { return item_slot_get(7)->owned == 1 && item_slot_get(7)->acquired == 1; }},
      {"partner", GF_INFO_PATO, 6, 0, [](int32_t h) { return chr_rec_get(h)->pato_state[6] == TEKI_INFO; }},
      {"new hero", GF_INFO_HERO_ADD, 2, 0, [](int32_t) { return chr_rec_get(2)->hero_ok == 1; }},
      {"bonus", GF_INFO_BONUS, 20, 0,
       [](int32_t h) { return gameflag_u8(GF_VS_BONUS_PAID) == 1 && chr_rec_get(h)->point == 100 + 2000; }},
      {"hero bonus", GF_INFO_ALL_BEATEN, -1, 12,
       [](int32_t h) { return chr_rec_get(h)->mark[12] == 1 && chr_rec_get(h)->point == 2100 + 5000; }},
      // A bonus kind without news is dropped instead of holding the screen.
      {"unknown bonus", GF_INFO_BONUS, 99, 0, [](int32_t h) { return chr_rec_get(h)->point == 7100; }},
  };
  for (const Case& c : cases) {
    gameflag_set_i32(c.flag, 1);
    gameflag_set_i32(c.flag + 4, c.a < 0 ? hero : c.a);
    gameflag_set_i32(c.flag + 8, c.b);
    EXPECT_FALSE(run_news().empty()) << c.what;
    EXPECT_EQ(chrsel_no, 0) << c.what << ": the list is back";
    EXPECT_TRUE(c.done(hero)) << c.what;
    EXPECT_EQ(gameflag_i32(c.flag), 0) << c.what << ": the slot is cleared";
    EXPECT_EQ(info_chk(), 0) << c.what;
    // Saved with the next change of screen.
    const std::vector<uint8_t> save = read("QM_001.SAV");
    EXPECT_EQ(save[c.flag], 0) << c.what;
  }
}

// The opening of the special match: three boxes, the entries opened, the
// state announced.
TEST_F(InfoTest, TheSpecialMatchOpensWithThreeBoxes) {
  new_game_to_versus();
  gameflag_set_u8(GF_STORY_STAGE, 1);
  ASSERT_EQ(info_chk(), 10);
  const std::set<int32_t> waited = run_news();
  for (int32_t box : {615, 620, 625}) EXPECT_EQ(waited.count(box), 1u) << box;
  EXPECT_EQ(chrsel_no, 0);
  EXPECT_EQ(gameflag_u8(GF_STORY_STAGE), 10);
  EXPECT_EQ(gameflag_u8(GF_SP_OPEN), 2);
  EXPECT_EQ(chr_rec_get(SP_ENTRY_FIRST)->hero_ok, 1);
  EXPECT_EQ(gameflag_i32(GF_INFO_BONUS), 0);
}

// Every news with the longest name or item it can take: each text stays on
// the box's one line, so no cut can strand a closing mark.
TEST_F(InfoTest, EveryNewsStaysOnTheBoxLine) {
  new_game_to_versus();
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  int32_t chr = 0, item = 0;
  for (int32_t c = 0; c < CHR_NAME_NUM; ++c)
    if (std::strlen(chr_name_tbl[c]) > std::strlen(chr_name_tbl[chr])) chr = c;
  for (int32_t i = 0; i < para_dat.item_num; ++i)
    if (std::strlen(para_item_name(i)) > std::strlen(para_item_name(item))) item = i;
  struct Case {
    int flag;
    int32_t a, b;
  };
  const Case cases[] = {
      {GF_INFO_NEW_TEKI, chr, 0},  {GF_INFO_ITEM, item, 0}, {GF_INFO_HERO, chr, 0},
      {GF_INFO_CLEAR, chr, 0},     {GF_INFO_PROGRESS, chr, 0}, {GF_INFO_WIN50, chr, 0},
      {GF_INFO_KAKUSEI, KAKUSEI_CHR, 0},
  };
  for (const Case& c : cases) {
    gameflag_set_i32(c.flag, 1);
    gameflag_set_i32(c.flag + 4, c.a);
    gameflag_set_i32(c.flag + 8, c.b);
    run_news();
  }
  for (int32_t kind = 10; kind <= 13; ++kind) {
    gameflag_set_i32(GF_INFO_ALL_BEATEN, 1);
    gameflag_set_i32(GF_INFO_ALL_BEATEN + 4, chr);
    gameflag_set_i32(GF_INFO_ALL_BEATEN + 8, kind);
    run_news();
  }
  for (int32_t kind : {2, 3, 20, 21, 22, 23, 30, 31, 32, 33}) {
    gameflag_set_i32(GF_INFO_BONUS, 1);
    gameflag_set_i32(GF_INFO_BONUS + 4, kind);
    run_news();
  }
  gameflag_set_u8(GF_STORY_STAGE, 1);
  run_news();
  // The partner news names the hero too: the longest as both.
  gameflag_set_i32(GF_HERO_CUR, chr);
  gameflag_set_i32(GF_INFO_PATO, 1);
  gameflag_set_i32(GF_INFO_PATO + 4, chr);
  run_news();
  gameflag_set_i32(GF_HERO_CUR, hero);
  EXPECT_GT(shown.size(), 20u);
  size_t longest = 0;
  for (const std::string& t : shown) {
    const size_t cells = t.size() / 2;
    longest = std::max(longest, cells);
    EXPECT_LE(cells, size_t(kBoxColumns)) << cp932_to_utf8(t);
  }
  std::printf("%zu texts, the longest %zu cells\n", shown.size(), longest);
}

}  // namespace
