// A new game made from the real parameter data, the match's writes into the
// save (match driver and win screen), and the announcement screen's
// application of each slot, for the progression tests.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mkdata/para_build.h"
#include "para_fixture.h"
#include "rules/game_rand.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/progress.h"

// One applied announcement: the slot's offset and its first value.
using news = std::pair<int, int>;

class ProgressFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<uint8_t> img;
    std::string err;
    ASSERT_TRUE(qmtool::build_para_dat(QM_DATA_DIR, img, err)) << err;
    ASSERT_EQ(para_dat_load_image(img.data(), uint32_t(img.size())), 1) << para_dat_error();
  }
  static void TearDownTestSuite() { para_dat_free(); }

  void SetUp() override {
    gameflag_fresh();
    game_rand_state_set(game_rand_state{});
    chr_rec_init_all();
  }

  // What the first-hero screen does for a new game.
  static void new_game(int hero) {
    gameflag_set_i32(GF_HERO_START, hero);
    gameflag_set_i32(GF_HERO_CUR, hero);
    chr_rec_newgame(hero);
    hero_add_known(hero);
    *party_get(hero) = party_set{1, 1, hero, {0, 0, 0}, 0, {0, 0, 0, 0}};
  }

  static void hero_set(int hero) {
    gameflag_set_i32(GF_HERO_CUR, hero);
    party_get(hero)->hero = hero;
  }

  // One two-seat match as the versus screen, the match driver and the win
  // screen leave it; the announcements are not run.
  static void play(int teki, bool won, int32_t award = 0) {
    const int h = gameflag_i32(GF_HERO_CUR);
    gameflag_set_i32(GF_VS_TEKI, teki);
    gameflag_set_i32(GF_VS_MATCH, 1);
    teki_fought(h, teki);
    gameflag_set_i32(won ? GF_WIN_FLAG : GF_LOSE_FLAG, 1);
    if (won) affinity_add();
    if (award) exp_add(award);
  }

  // The announcement screen: shows each pending slot in its order, applies
  // it and checks again, until nothing is pending.
  static std::vector<news> announce() {
    std::vector<news> seen;
    static constexpr int kOrder[] = {GF_INFO_BONUS, GF_INFO_ITEM, GF_INFO_PATO, GF_INFO_HERO,
                                     GF_INFO_NEW_TEKI, GF_INFO_KAKUSEI, GF_INFO_HERO_ADD, GF_INFO_CLEAR,
                                     GF_INFO_PROGRESS, GF_INFO_ALL_BEATEN, GF_INFO_WIN50};
    for (int guard = 0; guard < 500; ++guard) {
      progress_check();
      int off = 0;
      for (int o : kOrder)
        if (gameflag_i32(o)) {
          off = o;
          break;
        }
      if (off == 0 && gameflag_u8(GF_STORY_STAGE) == 1) {
        gameflag_set_u8(GF_STORY_STAGE, 2);
        gameflag_set_i32(GF_INFO_BONUS, 1);
        gameflag_set_i32(GF_INFO_BONUS + 4, 1);
        continue;
      }
      if (off == 0) return seen;
      seen.emplace_back(off, gameflag_i32(off + 4));
      apply(off, gameflag_i32(off + 4), gameflag_i32(off + 8));
      for (int k = 0; k < 12; k += 4) gameflag_set_i32(off + k, 0);
    }
    ADD_FAILURE() << "announcements never end";
    return seen;
  }

  static void apply(int off, int v, int v2) {
    const int h = gameflag_i32(GF_HERO_CUR);
    chr_rec* rec = chr_rec_get(v);
    switch (off) {
      case GF_INFO_NEW_TEKI: teki_new_info(h, v); break;
      case GF_INFO_ITEM: item_slot_get(v)->owned = item_slot_get(v)->acquired = 1; break;
      case GF_INFO_PATO: chr_rec_get(h)->pato_state[v] = 2; break;
      case GF_INFO_HERO: rec->hero_state = HERO_STATE_KNOWN; break;
      case GF_INFO_KAKUSEI: kakusei_waza_add(); break;
      case GF_INFO_HERO_ADD: hero_add_new(v); break;
      case GF_INFO_PROGRESS:
      case GF_INFO_WIN50: rec->mark[v2] = 1; break;
      case GF_INFO_ALL_BEATEN: {
        static constexpr int kPt[4] = {1000, 3000, 5000, 10000};
        count_add(rec->point, kPt[v2 - MARK_ALL_EASY]);
        rec->mark[v2] = 1;
        break;
      }
      case GF_INFO_BONUS: bonus_apply(v); break;
      default: break;
    }
  }

  static void bonus_apply(int kind) {
    static constexpr int32_t kVsPt[4] = {2000, 3000, 4000, 10000};
    static constexpr int32_t kSpPt[4] = {4000, 6000, 10000, 20000};
    if (kind == 1) {
      gameflag_set_u8(GF_STORY_STAGE, 10);
      teki_open_all();
      gameflag_set_u8(GF_SP_OPEN, 2);
    } else if (kind >= 2 && kind <= 5) {
      static constexpr int kByte[4] = {GF_EXPERT_OPEN, GF_CAP_RAISE_A, GF_CAP_RAISE_B, GF_CAP_RAISE_C};
      gameflag_set_u8(kByte[kind - 2], 1);
    } else if (kind >= 20 && kind <= 23) {
      bonus_pt_all(kVsPt[kind - 20]);
      gameflag_set_u8(GF_VS_BONUS_PAID + kind - 20, 1);
    } else if (kind >= 30 && kind <= 33) {
      bonus_pt_all(kSpPt[kind - 30]);
      gameflag_set_u8(GF_SP_BONUS_PAID + kind - 30, 1);
    }
  }

  static std::vector<int> of_kind(const std::vector<news>& all, int off) {
    std::vector<int> v;
    for (const news& n : all)
      if (n.first == off) v.push_back(n.second);
    return v;
  }

  static std::vector<uint8_t> snapshot() { return std::vector<uint8_t>(gameflag.buf, gameflag.buf + gameflag.size); }

  // The 32-bit words that differ from an earlier snapshot.
  static std::vector<int> changed_words(const std::vector<uint8_t>& before) {
    std::vector<int> out;
    for (int off = 0; off + 4 <= gameflag.size; off += 4)
      if (std::memcmp(before.data() + off, gameflag.buf + off, 4) != 0) out.push_back(off);
    return out;
  }

  static int rec_off(int chr, int field) { return GF_CHR_REC + chr * int(sizeof(chr_rec)) + field; }
  static int32_t global_state(int o) { return teki_state_get(o); }
};
