// The status screen through the platform's scripted mouse: a slot with
// points to spend, the strengthening tab bought through its dialog, items
// put on and moved, and what the slot file holds after the screen's save.
#include <cstring>
#include <initializer_list>
#include <string>

#include "chr_tbl.h"
#include "frontend/stat.h"
#include "road_fixture.h"
#include "techniques/btl_member.h"
#include "techniques/para_dat.h"

namespace {

class StatTest : public RoadTest {
 protected:
  // A new game in `slot` with hero 15 (who has a technique without levels to
  // buy), the hero's points, the owned items and a second known hero set in
  // the slot file, then loaded again from the title and the status screen opened.
  void open_with_points(int32_t slot, uint32_t points, std::initializer_list<int> owned = {},
                        void (*edit)(std::vector<uint8_t>&) = nullptr) {
    load_edited(slot, 4, [&](std::vector<uint8_t>& save) {
      std::memcpy(save.data() + hero_rec() + offsetof(chr_rec, point), &points, 4);
      const int32_t one = 1;
      for (int t : owned) {
        std::memcpy(save.data() + GF_ITEM_SLOTS + 12 * size_t(t), &one, 4);
      }
      std::memcpy(save.data() + GF_CHR_REC + sizeof(chr_rec) * kOther + offsetof(chr_rec, hero_ok), &one, 4);
      save[hero_rec() + offsetof(chr_rec, affinity) + kOther] = 250;  // above the cap
      if (edit) edit(save);
    });
    ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
    // The screen's sprites handed out round the pool's end: what draws over
    // a sprite of its own priority must still come later in the pool.
    move(356, 705);
    pool_end_ = pool_near_end(100);
    click(356, 705);
    ASSERT_TRUE(until([] { return stat_ptr != nullptr; }, 10));
    ASSERT_EQ(stat_ptr->help_on, 1) << "the first visit shows the help";
    look("stat_help");
    click(640, 360);
    ASSERT_EQ(stat_ptr->help_on, 0);
    EXPECT_EQ(stat_ptr->tab_now, 1) << "the decide that closed the help left the strip alone";
  }
  static constexpr int kHero = 15, kOther = 2;
  int32_t pool_end_ = 0;
  static size_t hero_rec() { return GF_CHR_REC + sizeof(chr_rec) * kHero; }
  // Back to the list, which saves the slot; its bytes.
  std::vector<uint8_t> leave(int32_t slot) {
    move(640, 400);
    input_script_button(VK_RBUTTON, true);
    step();
    input_script_button(VK_RBUTTON, false);
    step();
    EXPECT_EQ(stat_ptr, nullptr) << "cancel leaves the screen";
    char name[16];
    std::snprintf(name, sizeof name, "QM_%03d.SAV", slot);
    return read(name);
  }
  // The first technique row of the hero that can still be raised three times.
  int raisable_row() {
    for (int i = 0; i < stat_ptr->ent_count; ++i)
      if (stat_ptr->ent_max[i] - stat_ptr->ent_lv[i] >= 3) return i;
    return -1;
  }
};

TEST_F(StatTest, PointsBuyTechniqueLevelsThroughTheDialogAndFixedOnesAreStoredAtLevelZero) {
  open_with_points(3, 1000);
  look("stat_para");
  click(84, 20 + 40 + 20);  // the second tab of the strip: technique levels
  ASSERT_EQ(stat_ptr->tab_now, 0);
  const chr_rec before = *chr_rec_get(kHero);
  const int row = raisable_row();
  ASSERT_GE(row, 0);
  const int32_t y = stat_ptr->ent_y[row] + 10, lv = stat_ptr->ent_lv[row];
  auto fixed = [](int32_t waza) { return para_waza_i32(waza, PWAZA_COST) == 0; };
  bool fixed_stored = false;  // a technique without levels to buy, stored above 0
  for (int i = 0; i < before.waza_num && before.waza_id[i]; ++i)
    fixed_stored |= fixed(before.waza_id[i]) && before.waza_lv[i] > 0;
  EXPECT_TRUE(fixed_stored) << "the hero shows the case of a fixed technique";
  for (int k = 0; k < 3; ++k) click(545, y);
  EXPECT_EQ(stat_ptr->ent_add[row], 3);
  click(528, y);
  click(545, y);
  EXPECT_EQ(stat_ptr->ent_add[row], 3) << "minus takes one back, plus adds it again";
  ASSERT_EQ(stat_waza_chk(), 1);
  const int32_t cost = stat_ptr->kai_cost;
  EXPECT_GT(cost, 0);
  look("stat_waza");
  // The totals stand in the panel, at its priority, drawn over it.
  EXPECT_EQ(stat_ptr->panel->priority, 16);
  std::vector<const sprite_rec*> totals;
  for (const auto& r : stat_ptr->total_fig)
    for (const sprite_rec* f : r)
      if (f && f->visible) {
        EXPECT_EQ(f->priority, 16);
        totals.push_back(f);
      }
  EXPECT_LT(stat_ptr->cell[0]->index, pool_end_) << "the screen's sprites were handed out round the pool's end";
  EXPECT_TRUE(on_top(totals)) << "the totals over the panel";

  click(590, 150);
  step();
  ASSERT_NE(stat_ptr->kai_menu, nullptr) << "the dialog opens on the frame after the decide";
  look("stat_confirm");
  click(400, 196 + 12);
  ASSERT_EQ(stat_ptr->kai_menu, nullptr);
  step();

  const std::vector<uint8_t> save = leave(3);
  ASSERT_EQ(save.size(), size_t(kGameflagSize));
  const size_t rec = hero_rec();
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, point)), 1000 - cost);
  // The purchase writes every listed level: a fixed technique is stored at
  // level 0, the others as they were.
  for (int i = 0; i < before.waza_num && before.waza_id[i]; ++i) {
    const int32_t stored = save_word(save, rec + offsetof(chr_rec, waza_lv) + 4 * size_t(i));
    EXPECT_EQ(stored, i == row ? lv + 3 : fixed(before.waza_id[i]) ? 0 : before.waza_lv[i])
        << "technique " << before.waza_id[i] << " of level class " << para_waza_i32(before.waza_id[i], PWAZA_COST);
  }
  // At level 0 a fixed technique goes into a match as it did before: the
  // same costs, needs and effect parameters.
  chr_rec after;
  std::memcpy(&after, save.data() + rec, sizeof after);
  static btl_member was, now;
  btl_member_make(&before, &was);
  btl_member_make(&after, &now);
  ASSERT_EQ(was.waza_num, now.waza_num);
  int compared = 0;
  for (uint32_t k = 0; k < was.waza_num; ++k) {
    waza_rec a = was.waza[k], b = now.waza[k];
    if (!fixed(a.waza_id)) continue;
    EXPECT_EQ(b.variant, 0);
    a.variant = b.variant = 0;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "technique " << a.waza_id;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST_F(StatTest, APriceAboveThePointsIsRefusedAndClearDropsThePendingLevels) {
  open_with_points(4, 10);
  click(84, 80);
  ASSERT_EQ(stat_ptr->tab_now, 0);
  const int row = raisable_row();
  ASSERT_GE(row, 0);
  const int32_t y = stat_ptr->ent_y[row] + 10;
  for (int k = 0; k < 3; ++k) click(545, y);
  sprite_rec* const* left = stat_ptr->total_fig[2];
  EXPECT_TRUE(left[10]->visible) << "the points after show a minus";
  EXPECT_EQ(left[0]->color[1], 0) << "in red";
  click(590, 150);
  step();
  EXPECT_EQ(stat_ptr->kai_menu, nullptr) << "refused";
  EXPECT_EQ(stat_waza_seq, 0);
  click(350, 150);
  EXPECT_EQ(stat_ptr->ent_add[row], 0) << "clear";
  EXPECT_EQ(stat_waza_chk(), 0) << "nothing to buy";
  const std::vector<uint8_t> save = leave(4);
  EXPECT_EQ(save_word(save, hero_rec() + offsetof(chr_rec, point)), 10);
}

// Items: three worn, the fourth refused, one moved to another wearer, one
// taken off, all in the saved bytes.
TEST_F(StatTest, ItemsAreWornUpToThreeAndMoveBetweenWearers) {
  open_with_points(2, 0, {1, 2, 3, 4});
  click(84, 20 + 80 + 20);
  ASSERT_EQ(stat_ptr->tab_now, 2);
  auto cell = [](int item) {
    for (int i = 0; i < 40; ++i)
      if (stat_ptr->ent_id[i] == item) return std::pair{stat_ptr->ent_x[i] + 60, stat_ptr->ent_y[i] + 12};
    return std::pair{0, 0};
  };
  for (int t : {1, 2, 3, 4}) {
    const auto [x, y] = cell(t);
    click(x, y);
  }
  EXPECT_EQ(item_slot_get(4)->wearer, 0) << "a fourth item is refused";
  look("stat_items");
  // An owned item's name over its cell, both at 9, and its wearer's icon at 10.
  std::vector<const sprite_rec*> names, icons;
  for (int i = 0; i < 40; ++i) {
    const sprite_rec *name = stat_ptr->cell[i], *bg = stat_ptr->cell[kStatEntries + i], *icon = stat_ptr->icon[i];
    EXPECT_EQ(bg->priority, 9);
    if (name->visible) {
      EXPECT_EQ(name->priority, 9);
      names.push_back(name);
    }
    if (icon->visible) {
      EXPECT_EQ(icon->priority, 10);
      icons.push_back(icon);
    }
  }
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(icons.size(), 3u);
  std::vector<const sprite_rec*> above = icons;
  above.push_back(stat_ptr->ent_cur);  // the hover frame over the cell last clicked
  EXPECT_TRUE(on_top(names, above)) << "the names over their cells";
  EXPECT_TRUE(on_top(icons)) << "the icons over the names";
  // Another character of the face list takes item 2 over.
  int other = 0;
  while (other < stat_ptr->chr_count && stat_ptr->chr[other] != kOther) ++other;
  ASSERT_LT(other, stat_ptr->chr_count);
  const int32_t c2 = kOther;
  click(193 + 48 * (other % 14) + 24, 24 + 48 * (other / 14) + 24);
  ASSERT_EQ(stat_ptr->chr_now, c2);
  {
    const auto [x, y] = cell(2);
    click(x, y);
    const auto [x4, y4] = cell(4);
    click(x4, y4);
  }
  const std::vector<uint8_t> save = leave(2);
  auto wearer = [&](int t) { return save_word(save, GF_ITEM_SLOTS + 12 * size_t(t) + 8); };
  EXPECT_EQ(wearer(1), kHero);
  EXPECT_EQ(wearer(2), c2) << "moved";
  EXPECT_EQ(wearer(3), kHero);
  EXPECT_EQ(wearer(4), c2);
}

}  // namespace

namespace {

// The history tab after a scripted match: the row of the match's difficulty
// counts the opponent as beaten exactly when the saved record holds the win.
TEST_F(StatTest, TheHistoryShowsTheRecordsAMatchWrote) {
  title_to_slot(430, 1, true);
  first_hero();
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
  int at = 0;
  while (at < vssel_work->count && !(same_chr_chk(1, vssel_work->list[at]) && party_add_chk(1, vssel_work->list[at])))
    ++at;
  ASSERT_LT(at, vssel_work->count);
  const int32_t opponent = vssel_work->list[at];
  click(349 + 48 * at + 24, 616 + 24);
  ASSERT_TRUE(skip_to_match());
  const int32_t d = gameflag_i32(GF_DIFFICULTY);
  ASSERT_TRUE(match_to_list(false));
  const std::vector<uint8_t> save = read("QM_001.SAV");
  const size_t rec = GF_CHR_REC + sizeof(chr_rec) * 1;
  const int32_t won = save_word(save, rec + offsetof(chr_rec, teki_win) + 4 * size_t(DIFF_SLOTS * opponent + d));

  click(356, 705);
  ASSERT_TRUE(until([] { return stat_ptr != nullptr; }, 10));
  click(640, 360);
  click(84, 20 + 120 + 20);
  ASSERT_EQ(stat_ptr->tab_now, 9);
  int32_t faceable = 0;
  EXPECT_EQ(stat_his_count(d, &faceable), won > 0 ? 1 : 0);
  EXPECT_GT(faceable, 1);
  for (int32_t other = 0; other < 3; ++other) {
    if (other != d) {
      EXPECT_EQ(stat_his_count(other, nullptr), 0) << "difficulty " << other;
    }
  }
  look("stat_history");
  // An opponent not met yet is listed as the unknown face: its cell on the
  // first row shows the face's dark shoulders, not the bare cell frame.
  int placeholder = -1;
  for (int k = 0; vs_list[k] >= 0 && placeholder < 0; ++k)
    if (gameflag_i32(GF_TEKI_STATE + 4 * vs_list[k]) == 0) placeholder = k;
  ASSERT_GE(placeholder, 0) << "the first stage still has opponents to meet";
  {
    const GfxPixels px = read_back();
    const uint32_t p = px.get(uint32_t(224 + 32 * placeholder + 6), uint32_t(145 + 41 + 28)) & 0xFFFFFF;
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    EXPECT_NEAR(r, 31, 8) << std::hex << p;
    EXPECT_NEAR(g, 33, 8) << std::hex << p;
    EXPECT_NEAR(b, 43, 8) << std::hex << p;
  }
  click(84, 20 + 20);
  EXPECT_EQ(stat_ptr->tab_now, 1) << "and back to the parameters";
}

}  // namespace

namespace {

// Party and hero tabs, which the strip does not offer, opened directly: a
// partner put in, the hero put in and taken out like any candidate, a
// partner moved to slot C, the selected slot tagged, then another hero
// chosen; all in the saved bytes.
TEST_F(StatTest, PartnersAndTheHeroGoIntoTaggedSlotsAndTheHeroTabChangesTheHero) {
  open_with_points(1, 0);
  auto face = [this](int32_t c) {
    for (int i = 0; i < stat_ptr->chr_count; ++i)
      if (stat_ptr->chr[i] == c) return std::pair{273 + 48 * (i % 4) + 24, 24 + 48 * (i / 4) + 24};
    ADD_FAILURE() << c << " is not in the list";
    return std::pair{0, 0};
  };
  // The selected slot's tag: the mark sheet's 56 x 24 cell at (0, 61),
  // beside the slot's label, drawn over the slot.
  auto tagged = [this](int32_t x, int32_t y) {
    const std::vector<const sprite_rec*> tags = showing(chrsel_ctx.mark_tex, 0, 61, 56, 24);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0]->x, x + 68);
    EXPECT_EQ(tags[0]->y, y + 98);
    EXPECT_EQ(tags[0]->priority, 16);
    EXPECT_TRUE(on_top(tags));
  };
  stat_tab_set(3);
  step();
  const party_set* ps = chrsel_party();
  ASSERT_EQ(ps->hero, kHero);
  tagged(133, 22);
  auto [ox, oy] = face(kOther);
  click(ox, oy);
  EXPECT_EQ(ps->pato[0], kOther) << "slot A";
  auto [hx, hy] = face(kHero);
  click(hx, hy);
  EXPECT_EQ(ps->pato[0], kHero) << "the hero is not refused";
  EXPECT_EQ(ps->pato[1], 0);
  click(hx, hy);
  EXPECT_EQ(ps->pato[0], 0) << "and taken out again";
  click(ox, oy);
  ASSERT_EQ(ps->pato[0], kOther);
  tagged(133, 22);
  EXPECT_EQ(stat_affinity(kHero, kHero), 100) << "the hero itself";
  EXPECT_EQ(stat_affinity(kHero, kOther), 100) << "a stored affinity above 100 counts as 100";
  EXPECT_TRUE(stat_ptr->label[10]->visible) << "the compact panel shows the affinity row";
  look("stat_party");
  click(133 + 62, 22 + 127 * 2 + 60);  // slot C
  EXPECT_EQ(stat_ptr->party_sel, 6);
  tagged(133, 22 + 127 * 2);
  click(ox, oy);
  EXPECT_EQ(ps->pato[0], 0) << "moved out of slot A";
  EXPECT_EQ(ps->pato[2], kOther);
  // The slot marks redrawn alone follow the slot selected.
  stat_party_slot(5);
  stat_party_draw();
  step();
  tagged(133, 22 + 127);
  look("stat_party_slot_b");

  stat_tab_set(8);
  step();
  tagged(133, 22);
  stat_hero_slot();
  step();
  tagged(133, 22);
  look("stat_hero");
  auto [nx, ny] = face(kOther);
  click(nx, ny);
  const std::vector<uint8_t> save = leave(1);
  EXPECT_EQ(save_word(save, GF_HERO_CUR), kOther);
  const size_t set = GF_PARTY_SET0 + (save_word(save, GF_PARTY_SEL) ? sizeof(party_set) : 0);
  EXPECT_EQ(save_word(save, set + offsetof(party_set, hero)), kOther);
  EXPECT_EQ(save_word(save, set + offsetof(party_set, pato) + 8), kOther) << "the partners stay as they are";
  EXPECT_EQ(save_word(save, set + offsetof(party_set, num)), 4);
  EXPECT_EQ(save_word(save, set + offsetof(party_set, init)), 4);
}

}  // namespace

namespace {

// The formation tab, opened directly: defaults for an unchosen set, the
// cells of a size, the help lines, and the chosen number in the saved set.
TEST_F(StatTest, AFormationIsChosenForAPartySizeAndDescribed) {
  open_with_points(2, 0);
  stat_tab_set(7);
  step();
  const party_set* ps = chrsel_party();
  EXPECT_EQ(stat_ptr->jin_now, 16);
  EXPECT_EQ(std::vector<int32_t>(ps->form, ps->form + 4), (std::vector<int32_t>{1, 4, 9, 16}));
  EXPECT_EQ(stat_ptr->ent_count, 10);
  for (int i = 0; i < stat_ptr->ent_count; ++i) EXPECT_NE(stat_ptr->ent_id[i], 24) << "never offered";
  look("stat_formation");
  click(130 + 89, 24 + 46);  // the two-member size
  ASSERT_EQ(stat_ptr->jin_num, 2);
  ASSERT_EQ(stat_ptr->ent_count, 3);
  EXPECT_EQ(stat_ptr->ent_y[2], stat_ptr->ent_y[0]) << "one row";
  const std::string five = stat_jin_text(5), long_one = stat_jin_text(23);
  EXPECT_LE(five.size(), 88u);
  ASSERT_GT(long_one.size(), 96u);
  EXPECT_EQ(long_one.substr(88, 8), "\x81\x40\x81\x40\x81\x40\x81\x40") << "the second line is indented";
  EXPECT_EQ(long_one.substr(96), std::string(jin_setu_tbl[23]).substr(80));
  click(stat_ptr->ent_x[2] + 89, stat_ptr->ent_y[2] + 53);
  EXPECT_EQ(stat_ptr->jin_now, 6);
  const std::vector<uint8_t> save = leave(2);
  const size_t set = GF_PARTY_SET0 + (save_word(save, GF_PARTY_SEL) ? sizeof(party_set) : 0);
  EXPECT_EQ(save_word(save, set + offsetof(party_set, form) + 4), 6);
  EXPECT_EQ(save_word(save, set + offsetof(party_set, form) + 12), 16);
}

}  // namespace

namespace {

// Once the special match is open every history row lists the special
// matches on a second line, each cell the 32-pixel icon of its pairing.
TEST_F(StatTest, TheHistoryRowsShowTheSpecialMatchIconsOnceTheSpecialMatchIsOpen) {
  open_with_points(2, 0, {}, [](std::vector<uint8_t>& save) {
    save[GF_STORY_STAGE] = 10;
    save[GF_SP_OPEN] = 2;
  });
  click(84, 20 + 120 + 20);
  ASSERT_EQ(stat_ptr->tab_now, 9);
  step();
  look("stat_history_special");
  const GfxPixels px = read_back();
  const texels icons("CID_SP_ICON");
  ASSERT_GE(icons.h, 176) << "the 32-pixel cells from y 112";
  int vs = 0;
  while (vs_list[vs] >= 0) ++vs;
  for (const int32_t row_y : {145, 271, 397}) {
    for (int k = 0; sp_list[k] >= 0; ++k) {
      const int i = vs + k, o = sp_list[k];
      ASSERT_GE(o, 40);
      const int32_t x0 = 224 + 32 * (i % 19), y0 = row_y + 27 + 32 * (i / 19);
      const int32_t sx = 32 * ((o - 40) % 10), sy = 112 + 32 * ((o - 40) / 10);
      const int shade = same_chr_chk(kHero, o) == 1 ? 255 : 64;
      int checked = 0, same = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          if (!icons.flat(sx + x, sy + y, 6)) continue;
          const uint32_t want = icons.at(sx + x, sy + y), got = px.get(uint32_t(x0 + x), uint32_t(y0 + y));
          bool ok = true;
          for (int b = 0; b < 24; b += 8) ok = ok && std::abs(int(want >> b & 0xFF) * shade / 255 - int(got >> b & 0xFF)) <= 10;
          ++checked;
          same += ok;
        }
      EXPECT_GE(checked, 200) << "entry " << o;
      EXPECT_GE(same * 100, checked * 95) << "entry " << o << " at " << x0 << "," << y0 << ": " << same << " of " << checked;
    }
  }

  // Every cell is framed on all four sides: where its face or icon leaves
  // the corners clear, the frame's bottom-right corner is the same line as
  // its top-left one.
  int sp = 0, framed = 0;
  while (sp_list[sp] >= 0) ++sp;
  for (int i = 0; i < vs + sp; ++i) {
    const int32_t o = i < vs ? vs_list[i] : sp_list[i - vs];
    const texels pic(o >= 40 ? "CID_SP_ICON" : (std::string("CID_CHR_FACE32_") + chr_code_tbl[o]).c_str());
    const int32_t sx = o >= 40 ? 32 * ((o - 40) % 10) : 0, sy = o >= 40 ? 112 + 32 * ((o - 40) / 10) : 0;
    if (pic.w < sx + 32 || pic.h < sy + 32 || pic.at(sx, sy) >> 24 || pic.at(sx + 31, sy + 31) >> 24)
      continue;
    const int32_t x0 = 224 + 32 * (i % 19), y0 = 145 + 27 + 32 * (i / 19);
    const uint32_t top_left = px.get(uint32_t(x0), uint32_t(y0)),
                   bottom_right = px.get(uint32_t(x0 + 31), uint32_t(y0 + 31));
    for (int b = 0; b < 24; b += 8)
      EXPECT_NEAR(int(top_left >> b & 0xFF), int(bottom_right >> b & 0xFF), 8)
          << "entry " << o << " at " << x0 << "," << y0 << std::hex << ": " << top_left << " and "
          << bottom_right;
    ++framed;
  }
  EXPECT_GE(framed, 10) << "too few cells with clear corners to tell";
}

}  // namespace
