// Roads a player takes from the title into a two-seat match, played through
// the real game: the executable runs headless on the virtual clock with a
// fresh user folder, reads a scripted-input file and writes screenshots,
// whose pixels show where the road led.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/gameflag.h"
#include "techniques/chr_rec.h"

namespace {

namespace fs = std::filesystem;

struct shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

bool read_png(const fs::path& path, shot* out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  out->w = int(img.width), out->h = int(img.height);
  out->rgba.assign(PNG_IMAGE_SIZE(img), 0);
  const bool ok = png_image_finish_read(&img, nullptr, out->rgba.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

// How many pixels of the rectangle satisfy the test.
template <class Test>
int count(const shot& s, int x0, int y0, int x1, int y1, Test t) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += t(s.at(x, y)) ? 1 : 0;
  return n;
}

bool tile_face(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 170; }
bool gold(const uint8_t* p) { return p[0] > 170 && p[1] > 140 && p[2] < 120; }
bool highlight(const uint8_t* p) { return p[0] > 220 && p[1] > 150 && p[1] < 230 && p[2] < 150; }
// The light panel of the match's selection windows.
bool cream(const uint8_t* p) { return p[0] > 230 && p[1] > 220 && p[2] > 190 && p[2] < 235; }

// Whether two screenshots agree on every pixel of the rectangle.
bool same(const shot& a, const shot& b, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0) return false;
  return true;
}

// The human's river, left to right from (346, 536): whether slot k holds a tile.
bool river_tile(const shot& s, int k) {
  const int x = 346 + 24 * k;
  return count(s, x + 2, 540, x + 22, 566, tile_face) > 200;
}

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qm_road_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The game from a first start, FRAMES frames long, with the script of
  // tests/fixtures/input/NAME and a screenshot at each of the frames.
  void play(const std::string& name, int frames, const std::vector<int>& at) {
    std::string shots;
    for (int f : at) shots += (shots.empty() ? "" : ",") + std::to_string(f) + ":" + shot_path(f).string();
    const std::string input = std::string(QM_FIXTURES) + "/input/" + name;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("QM_HEADLESS", "1", 1);
      setenv("QM_VIRTUAL_CLOCK", "1", 1);
      setenv("QM_CONFIG_DIR", (dir / "config").c_str(), 1);
      setenv("QM_FRAMES", std::to_string(frames).c_str(), 1);
      setenv("QM_INPUT", input.c_str(), 1);
      setenv("QM_SHOT", shots.c_str(), 1);
      std::freopen((dir / "out.txt").c_str(), "w", stdout);
      std::freopen((dir / "err.txt").c_str(), "w", stderr);
      execl(QM_GAME_EXE, QM_GAME_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game ended with status " << status;
    for (int f : at) {
      shot s;
      ASSERT_TRUE(read_png(shot_path(f), &s)) << "no screenshot of frame " << f;
      ASSERT_EQ(s.w, 1280);
      ASSERT_EQ(s.h, 720);
      shots_[f] = std::move(s);
    }
  }

  // The first slot the game wrote.
  void read_save() {
    save.assign(static_cast<size_t>(kGameflagSize), 0);
    FILE* f = std::fopen((dir / "config" / "QM_001.SAV").c_str(), "rb");
    ASSERT_NE(f, nullptr) << "the game wrote no save";
    ASSERT_EQ(std::fread(save.data(), 1, save.size(), f), save.size());
    std::fclose(f);
  }
  int32_t i32(int off) const {
    int32_t v;
    std::memcpy(&v, save.data() + off, sizeof v);
    return v;
  }

  fs::path shot_path(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }
  const shot& at(int frame) { return shots_[frame]; }

  // A guard window open in the middle of the table (its light panel from
  // y0 down), closed once its row was clicked, and the guard's effect told
  // in the prompt window.
  static void expect_guard_answered(const shot& open, const shot& after, int y0) {
    EXPECT_GT(count(open, 460, y0, 820, 530, cream), 50000) << "the guard window";
    EXPECT_LT(count(after, 460, y0, 820, 530, cream), 1000) << "closed once answered";
    EXPECT_GT(count(after, 445, 259, 840, 266, gold), 1000) << "the guard's effect is told in the prompt window";
  }

  void expect_discards(const shot& s, int n) {
    for (int k = 0; k < 6; ++k) EXPECT_EQ(river_tile(s, k), k < n) << "river slot " << k;
  }

  fs::path dir;
  std::map<int, shot> shots_;
  std::vector<uint8_t> save;
};

// The README's example: the mouse from the title into a match, then three
// discards of the drawn tile.
TEST_F(Road, TheMouseRoadMakesThreeDiscards) {
  play("new_game_two_seat.txt", 3360, {3350});
  expect_discards(at(3350), 3);
}

// The same road by keyboard alone, and again with a game controller pushed
// along the way, which the game reads but keeps out of its input: the deal
// window's selection moves with the arrows (shown on the "おまかせ" row), the
// hand cursor lifts the tile two left of the drawn one, and three discards
// lie in the river.
class KeyRoad : public Road, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyRoad, ThePlayerReachesTheMatchAndDiscardsByKeys) {
  play(GetParam(), 3110, {2190, 2620, 3100});
  const shot& deal = at(2190);
  EXPECT_GT(count(deal, 462, 212, 638, 228, highlight), 1000) << "the selection on the deal window's third row";
  EXPECT_LT(count(deal, 462, 190, 638, 206, highlight), 100) << "and off the deal row";
  const shot& cursor = at(2620);
  const int slot11 = 202 + 48 * 11, slot12 = slot11 + 48;
  EXPECT_GT(count(cursor, slot11 + 4, 602, slot11 + 44, 612, tile_face), 200) << "the cursor's tile stands up";
  EXPECT_LT(count(cursor, slot12 + 4, 602, slot12 + 44, 612, tile_face), 20) << "its neighbour lies in the row";
  expect_discards(at(3100), 3);
}

INSTANTIATE_TEST_SUITE_P(Devices, KeyRoad, ::testing::Values("keyboard_two_seat.txt", "controller_two_seat.txt"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Keyboard" : "KeyboardWithController");
                         });

// A whole match won by the human at the screen (a recorded script): the
// win screen of the last hand shows its award and the beating bonus, the
// select mode announces the opponent now open as a partner, and the save
// the game wrote holds the points the awards raised and the win.
TEST_F(Road, AWonMatchPaysItsRewardsIntoTheSave) {
  play("won_match_two_seat.txt", 21700, {21078, 21340});
  // Both screens: a window framed in gold in the middle of the picture.
  EXPECT_GT(count(at(21078), 448, 478, 652, 538, gold), 300) << "the award panel of the win screen";
  EXPECT_GT(count(at(21340), 320, 296, 960, 300, gold), 400) << "the announcement window";
  ASSERT_NO_FATAL_FAILURE(read_save());
  const int hero = i32(GF_HERO_CUR), easy = 0, riku = 2;
  ASSERT_EQ(hero, 1);
  ASSERT_EQ(i32(GF_DIFFICULTY), easy);
  const chr_rec* h = chr_rec_of(save.data(), hero);
  const chr_rec* o = chr_rec_of(save.data(), riku);
  // 100 at the start; the hands the human won: 4, 15, 4 and 21 before the
  // last, whose screen shows 15 and the beating bonus of 200.
  EXPECT_EQ(h->point, 100u + 4u + 15u + 4u + 21u + 15u + 200u);
  EXPECT_EQ(h->win_total, 1);
  EXPECT_EQ(h->win_diff[easy], 1);
  EXPECT_EQ(h->teki_win[riku * DIFF_SLOTS + easy], 1);
  EXPECT_EQ(h->teki_beaten[riku * DIFF_SLOTS + easy], 1);
  EXPECT_EQ(h->teki_fought[riku], 1);
  EXPECT_EQ(h->pato_state[riku], 1) << "the beaten opponent is open as a partner";
  EXPECT_EQ(o->hero_ok, 1) << "and as a hero";
  EXPECT_EQ(i32(GF_NEWS_MARK), 1) << "the result was processed";
}

// After the won match, the select mode takes its beaten opponent into the
// hero's party as the partner and plays the opponent that win opened; the
// party wins that match too (a recorded script). Each hand the party wins
// raises the affinity of the hero and the partner, both ways, and the save
// holds the second win, its beating bonus and the party.
TEST_F(Road, APartnerAtTheHerosSideGainsAffinityInAWonMatch) {
  play("partner_match_two_seat.txt", 32480, {32460});
  ASSERT_NO_FATAL_FAILURE(read_save());
  const int hero = i32(GF_HERO_CUR), easy = 0, riku = 2, kageri = 4;
  ASSERT_EQ(hero, 1);
  party_set party;
  std::memcpy(&party, save.data() + (i32(GF_PARTY_SEL) ? GF_PARTY_SET0 + int(sizeof party) : GF_PARTY_SET0),
              sizeof party);
  EXPECT_EQ(party.hero, hero);
  EXPECT_EQ(party.num, 2);
  EXPECT_EQ(party.pato[0], riku) << "the partner sat at the table";
  const chr_rec* h = chr_rec_of(save.data(), hero);
  const chr_rec* p = chr_rec_of(save.data(), riku);
  // Three hands won by the party in the second match.
  EXPECT_EQ(h->affinity[riku], 3);
  EXPECT_EQ(p->affinity[hero], 3);
  EXPECT_EQ(h->win_total, 2);
  EXPECT_EQ(h->teki_beaten[kageri * DIFF_SLOTS + easy], 1);
  // The first match's 359, then the three hands' awards, 37 in all, and the
  // bonus for beating this opponent the first time, doubled: 240.
  EXPECT_EQ(h->point, 359u + 37u + 240u);
}

// The human's guard against the opponent's ron, taken through the screen
// (a recorded script): the ron's cut-in opens the guard window with the
// technique usable, its row is clicked, and the guard pays as designed:
// the human's SP and level gauge go down, the ron is undone and every
// score stays as it was.
TEST_F(Road, TheRonGuardOpensOnScreenAndUndoesTheRon) {
  play("ron_guard_two_seat.txt", 11073, {10909, 11063});
  const shot& open = at(10909);
  const shot& after = at(11063);
  expect_guard_answered(open, after, 300);
  EXPECT_FALSE(same(open, after, 1040, 682, 1100, 702)) << "the human's SP was paid";
  EXPECT_FALSE(same(open, after, 1125, 678, 1160, 696)) << "and its level gauge";
  EXPECT_TRUE(same(open, after, 1120, 598, 1220, 622)) << "the human's points stay";
  EXPECT_TRUE(same(open, after, 24, 660, 130, 700)) << "and the sticks on the table";
}

// The partner's guard against the opponent's calls, taken through the
// screen (a recorded script, after the road into a match with the partner):
// the opponent's chi opens the guard window with the partner's technique
// usable, its row is clicked, and the guard pays as designed: the partner's
// SP and level gauge go down, the hero's stay, the chi is undone (the
// opponent's melds stay as they were and the called tile in the human's
// river) and the prompt window tells it.
TEST_F(Road, TheCallGuardOfThePartnerOpensOnScreenAndUndoesTheChi) {
  play("call_guard_two_seat.txt", 44836, {44607, 44826});
  const shot& open = at(44607);
  const shot& after = at(44826);
  expect_guard_answered(open, after, 190);
  EXPECT_FALSE(same(open, after, 1105, 682, 1160, 702)) << "the partner's SP was paid";
  EXPECT_FALSE(same(open, after, 1165, 676, 1220, 696)) << "and its level gauge";
  EXPECT_TRUE(same(open, after, 975, 682, 1095, 702)) << "the hero's SP and gauge stay";
  EXPECT_TRUE(same(open, after, 1120, 598, 1220, 622)) << "the points stay";
  EXPECT_TRUE(same(open, after, 830, 15, 1130, 105)) << "the opponent made no meld";
  EXPECT_TRUE(river_tile(open, 11) && river_tile(after, 11)) << "the called tile stays in the river";
}

}  // namespace
