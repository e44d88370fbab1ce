// The game's own parameter data, built from data/ and checked against what
// the technique, member and match rules expect of it.
#include <cstring>
#include <set>
#include <string>

#include "base/text_layout/text_layout.h"
#include "chr_tbl.h"
#include "game_para.h"
#include "para_fixture.h"
#include "techniques/btl_member.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"

namespace {

// Finds a text at a character boundary of Shift-JIS (trail bytes can look
// like ASCII).
bool sjis_has(const char* hay, const char* needle) {
  const size_t n = std::strlen(needle);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(hay); *p;) {
    if (std::strncmp(reinterpret_cast<const char*>(p), needle, n) == 0) return true;
    p += ((*p >= 0x81 && *p <= 0x9f) || (*p >= 0xe0 && *p <= 0xfc)) && p[1] ? 2 : 1;
  }
  return false;
}

class GameData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

  // Every technique id the program's own tables name.
  static std::set<int> named_ids() {
    std::set<int> ids;
    for (const auto& row : waza_init_tbl)
      for (int16_t v : row)
        if (v > 0) ids.insert(v);
    for (const auto& row : waza_def_tbl)
      for (int16_t v : row)
        if (v > 0) ids.insert(v);
    for (int v : {52, 53, 54}) ids.insert(v);  // the awakening of character 5
    return ids;
  }
  static int mask(int id) {
    const uint8_t* row = para_waza_row(id);
    int m = 0;
    for (int b = 0; b < 4; ++b) m |= row[PWAZA_MASK + b] ? 1 << b : 0;
    return m;
  }
  static int para(int id, int lv, int n) { return para_le32(para_waza_var(id, lv) + PVAR_PARA + 4 * n); }
  static int kind(int id) { return waza_kind_get(para_waza_code(id)); }
};

TEST_F(GameData, TablesHaveTheirRows) {
  EXPECT_EQ(para_dat.chr_num, CHR_ID_MAX);
  EXPECT_EQ(para_dat.waza_num, WAZA_ID_MAX);
  EXPECT_EQ(para_dat.item_num, ITEM_ID_MAX);
  const std::set<int> ids = named_ids();
  EXPECT_GE(ids.size(), 150u);
  for (int id = 0; id < WAZA_ID_MAX; ++id)
    EXPECT_EQ(para_waza_name(id)[0] != 0, ids.count(id) == 1) << "technique " << id << " has a row iff it is named";
  for (int id = 1; id < ITEM_ID_MAX; ++id) {
    EXPECT_NE(para_item_name(id)[0], 0) << "item " << id;
    EXPECT_NE(para_item_desc(id)[0], 0) << "item " << id;
  }
}

TEST_F(GameData, TechniqueRowsAreUsable) {
  // Timing groups some decision point admits (the guards 174 and 179 are
  // admitted by id at the guard points).
  const std::set<int> offered = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18};
  for (int id : named_ids()) {
    SCOPED_TRACE("technique " + std::to_string(id));
    const int code = para_waza_code(id);
    if (id != 174 && id != 179) {
      EXPECT_TRUE(offered.count(waza_timing_get(code))) << "code " << code;
    }
    EXPECT_GE(para_waza_i32(id, PWAZA_CLV), 1);
    EXPECT_LE(para_waza_i32(id, PWAZA_CLV), 9);
    EXPECT_GE(para_waza_i32(id, PWAZA_CPU_PRI), -9);
    EXPECT_LE(para_waza_i32(id, PWAZA_CPU_PRI), 10);
    EXPECT_GT(para_waza_i32(id, PWAZA_CPU_RATE), 0);
    EXPECT_LE(para_waza_i32(id, PWAZA_CPU_RATE), 100);
    EXPECT_GE(para_waza_i32(id, PWAZA_SE), 1);
    EXPECT_GE(para_waza_i32(id, PWAZA_SERIFU), 1);
    EXPECT_LE(para_waza_i32(id, PWAZA_SERIFU), 6);
    EXPECT_NE(mask(id), 0);
    EXPECT_LE(std::strlen(para_waza_name(id)), 79u);
    for (int lv = 0; lv <= 10; ++lv) {
      const uint8_t* var = para_waza_var(id, lv);
      const int64_t sp = int64_t(para_le32(var + PVAR_SP_A)) * para_le32(var + PVAR_SP_B) / 100;
      EXPECT_GT(sp, 0) << "level " << lv;
      EXPECT_LT(sp, 999) << "level " << lv;
      EXPECT_GT(para_le32(var + PVAR_GAUGE), 0);
      const char* desc = para_waza_desc(id, lv);
      EXPECT_NE(desc[0], 0) << "level " << lv;
      EXPECT_FALSE(sjis_has(desc, "{")) << "a placeholder was left: " << lv;
    }
    for (int v = 11; v < PWAZA_VAR_NUM; ++v) EXPECT_STREQ(para_waza_desc(id, v), para_waza_desc(id, 10));
    // Without levels to buy a technique is the same at every level: the
    // status screen stores such a technique at level 0.
    if (para_waza_i32(id, PWAZA_COST) == 0) {
      for (int v = 1; v < PWAZA_VAR_NUM; ++v) {
        EXPECT_EQ(std::memcmp(para_waza_var(id, v), para_waza_var(id, 0), PWAZA_VAR_SIZE), 0) << "variant " << v;
      }
    }
  }
}

TEST_F(GameData, IdsTheRulesNameHaveTheirEffects) {
  struct Case {
    std::vector<int> ids;
    std::vector<int> codes;  // any of these
  };
  const Case cases[] = {
      {{1, 14, 31, 76}, {44}},                      // SP heal by id
      {{2, 69}, {38}},                              // the tile-view counters
      {{37, 108}, {37}},                            // see-through counters
      {{33, 111}, {64, 65}},                        // the deal guard counters
      {{28, 63, 156, 175, 198, 202}, {54}},         // evolutions with their own lines
      {{139}, {102}},                               // the bomb list reacts to calls and wins
      {{140}, {103}},                               // the dora bomb reacts to riichi, kans and wins
      {{41, 146}, {105, 108}},                      // reactions armed by their own counter
      {{172, 176}, {93}},                           // counters that open the guards 174 and 179
      {{174, 179}, {109}},                          // guards that nullify whatever is answered
      {{143}, {104}},                               // shown when the opponent's draw is destroyed
      {{184}, {28}},                                // the points-halving counter
      {{57}, {29, 30, 31, 32, 33}},                 // double points
      {{105}, {7, 8, 9, 10, 11}},                   // the riichi technique that moves the indicators
      {{117}, {23}},                                // breaks five starting tiles
      {{118}, {26}},                                // exchanges a whole suit
  };
  for (const Case& c : cases)
    for (int id : c.ids) {
      const int code = para_waza_code(id);
      EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << id << " has code " << code;
    }
}

TEST_F(GameData, EffectParametersFitTheirCodes) {
  for (int id : named_ids()) {
    SCOPED_TRACE("technique " + std::to_string(id));
    const int code = para_waza_code(id), k = kind(id);
    for (int lv = 0; lv <= 10; ++lv) {
      if (k == 7) {
        EXPECT_TRUE(para(id, lv, 13) >= 1 && para(id, lv, 13) <= 7) << "stacking type";
      }
      if (k == 8 || k == 12 || k == 15) {
        EXPECT_GE(para(id, lv, 5), 1) << "tiles or choices";
      }
      const bool timed = k == 19 || k == 20 || k == 27 || code == 38 || code == 75 || code == 93 || code == 94 ||
                         code == 98 || code == 103 || code == 105 || code == 108;
      if (timed) {
        EXPECT_GE(para(id, lv, 6), 1) << "duration";
      }
      if (k == 22) {
        EXPECT_GE(para(id, lv, 3), 1) << "indicators to open";
      }
      if (code == 42) {
        EXPECT_GT(para(id, lv, 11), 0) << "trap damage";
      }
      if (code == 43) {
        EXPECT_NE(para(id, lv, 8) | para(id, lv, 9) | para(id, lv, 11), 0) << "cut";
      }
      if (code == 44) {
        EXPECT_GT(para(id, lv, 5), 0) << "heal";
      }
      if (code == 48) {
        EXPECT_GT(para(id, lv, 7), 0);
        EXPECT_NE(para(id, lv, 12) | para(id, lv, 18), 0);
      }
      for (int n : {0, 1, 2, 4}) EXPECT_GE(para(id, lv, n), 0);
    }
  }
}

// What each effect does, in words its description must use.
const char* family_word(int id) {
  if (id == 102) return "点数を回復";
  if (id == 141) return "解除";
  switch (waza_kind_get(para_waza_code(id))) {
    case 7: return "積み込";
    case 8: return "交換";
    case 9: return "配牌を";
    case 11: return "ドラ山を破壊";
    case 12: return "捨て牌と手牌";
    case 14: return "ツモ牌に変化";
    case 15: return "好きな牌";
    case 16: return "最後のツモ牌";
    case 17: return "ロンを無効";
    case 18: return "リーチ";
    case 19: return "手牌が見える";
    case 20: return "半減";
    case 21: return "上げる";
    case 22: return "めく";
    case 23: return "鳴きを無効";
    case 25: return "無効";
    case 27: return "破壊されなくなる";
    case 28: return "元に戻す";
    case 30: return "配牌の時間";
    default: break;
  }
  switch (para_waza_code(id)) {
    case 38: return "待ち牌";
    case 42: return "ダメージ";
    case 43: return "削";
    case 44: return "回復";
    case 48: return "確率で";
    case 54: return "進化";
    case 68: return "ツモ牌をおかしく";
    case 71: return "入れかえ";
    case 72: return "手牌を変化";
    case 76: return "ドラ山を完全に破壊";
    case 77: case 90: return "河の牌";
    case 78: return "ツモ牌を破壊";
    case 79: return "天和を禁止";
    case 80: return "ドラを無効";
    case 81: case 96: case 101: return "使えなくする";
    case 82: return "チー・ポン・カンを禁止";
    case 83: return "役満を禁止";
    case 84: return "リーチを禁止";
    case 85: case 106: return "上がりを禁止";
    case 87: return "間違え";
    case 91: return "ドラ山を隠";
    case 92: return "元に戻す";
    case 93: return "割り込";
    case 94: case 100: return "ツモぎり";
    case 97: return "禁止";
    case 98: return "見えない";
    case 102: case 103: return "爆弾";
    case 104: return "ツモ牌を破壊";
    case 105: return "戻す";
    case 108: case 109: return "無効";
    case 75: return "捨てられなく";
    default: return nullptr;
  }
}

TEST_F(GameData, DescriptionsSayWhatTheCodeDoes) {
  for (int id : named_ids()) {
    const char* word = family_word(id);
    ASSERT_NE(word, nullptr) << "technique " << id << " has code " << para_waza_code(id)
                             << ", which no description rule covers";
    for (int lv = 0; lv <= 10; ++lv)
      EXPECT_TRUE(sjis_has(text_joined(para_waza_desc(id, lv)).c_str(), word))
          << "technique " << id << " level " << lv;
  }
}

TEST_F(GameData, FormsCanUseTheirTechniques) {
  // A character's own techniques up to its evolution belong to its base form.
  for (int c = 1; c <= ROSTER_NUM; ++c) {
    if (c == 18) continue;  // the second form of 17
    bool evolved = false;
    for (int16_t id : waza_init_tbl[c]) {
      if (id <= 0) break;
      if (!evolved) {
        EXPECT_TRUE(mask(id) & 1) << "character " << c << " technique " << id;
      }
      if (para_waza_code(id) == 54) evolved = true;
    }
  }
  // Evolving raises the member's slot bit: something must answer it.
  for (int id : {28, 63, 156, 175, 198, 202}) {
    const int next = mask(id) << 1;
    bool found = false;
    for (int other : named_ids()) found |= other != id && (mask(other) & next) != 0;
    EXPECT_TRUE(found) << "after " << id;
  }
  // At EXPERT characters 3, 18 and 20 play with slot bit 1.
  for (int c : {3, 18, 20}) {
    int32_t list[16];
    const int n = chr_waza_def(c, list, 3);
    int usable = 0;
    for (int k = 0; k < n; ++k) usable += (mask(list[k]) & 2) ? 1 : 0;
    EXPECT_GE(usable, 3) << "character " << c;
  }
}

TEST_F(GameData, CharacterRowsAndNames) {
  for (int c = 1; c <= 24; ++c) {
    SCOPED_TRACE("character " + std::to_string(c));
    EXPECT_GT(para_chr_base(c, PARA_TEN), 0);
    for (int p = PARA_HAIPAI; p <= PARA_TUMO; ++p) {
      EXPECT_GE(para_chr_base(c, p), 0);
      EXPECT_LE(para_chr_base(c, p), 10);
    }
    EXPECT_GT(para_chr_base(c, PARA_SPMAX), 0);
    EXPECT_GT(para_chr_base(c, PARA_CHARGE), 0);
    EXPECT_NE(chr_name_tbl[c][0], 0);
    EXPECT_EQ(std::strlen(chr_code_tbl[c]), c <= 20 ? 4u : 5u);
  }
  std::set<std::string> codes;
  for (int c = 1; c <= 24; ++c) EXPECT_TRUE(codes.insert(chr_code_tbl[c]).second) << chr_code_tbl[c];
  EXPECT_STREQ(chr_code_tbl[0], "OFF");
  EXPECT_STREQ(chr_code_tbl[63], "MAX");
  EXPECT_STREQ(chr_code_tbl[64], "MAX");
  EXPECT_STREQ(chr_code_tbl[30], "");
  // Every opponent, including the EXPERT forms 18 and 21, has a row per difficulty.
  std::vector<int> opponents = {18, 21};
  for (int k = 0; vs_list[k] != -1; ++k) opponents.push_back(vs_list[k]);
  for (int k = 0; sp_list[k] != -1; ++k) opponents.push_back(sp_list[k]);
  for (int o : opponents) {
    SCOPED_TRACE("opponent " + std::to_string(o));
    EXPECT_NE(chr_name_tbl[o][0], 0);
    for (int d = 0; d < 4; ++d) {
      EXPECT_GT(para_chr_ten(o, d), 0);
      EXPECT_GT(para_chr_bonus(o, d), 0);
      EXPECT_GE(para_chr_level(o, d), 0);
      EXPECT_LE(para_chr_level(o, d), 10);
      EXPECT_GE(para_chr_strength(o, d), 0);
      if (d > 0) {
        EXPECT_GE(para_chr_level(o, d), para_chr_level(o, d - 1));
      }
    }
  }
  // A name table entry fits a member's name field.
  for (int c = 0; c < CHR_NAME_NUM; ++c) EXPECT_LT(std::strlen(chr_name_tbl[c]), size_t(MEMBER_NAME_MAX));
}

TEST_F(GameData, EveryRosterCharacterBuildsAMember) {
  gameflag_fresh();
  chr_rec_init_all();
  for (int c = 1; c <= ROSTER_NUM; ++c) {
    chr_rec_newgame(c);
    party_get(c)->init = 0;
    party_para_set(c);
    auto m = std::make_unique<btl_member>();
    btl_member_make(chr_rec_get(c), m.get());
    EXPECT_EQ(m->waza_num, uint32_t(chr_rec_get(c)->waza_num)) << c;
    EXPECT_GT(m->sp_max, 0u) << c;
    EXPECT_GE(m->member_val[PARA_TEN], 20000u) << c;
  }
  gameflag_fresh();
}

}  // namespace
