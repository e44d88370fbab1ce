// The built data holds a conversation for every pairing the versus and
// special-match lists can ask for; each one parses, names only pictures,
// music, sounds and voices the archives hold, shows both of its characters
// and says no page more than three conversations say.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/act_mes.h"
#include "base/data_fixture.h"
#include "base/evt_cg.h"
#include "base/filectrl.h"
#include "base/mes_dat.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/evt.h"
#include "techniques/chr_list.h"

namespace {

struct Talk {
  std::string what;
  std::set<std::string> pictures;  // labels shown on a layer
  std::vector<std::string> pages;  // the texts, voice tags left out
};

class TalkData : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    cls_filectrl_init();
    std::string boot;
    for (const char* a : {"QM_DATA.DAT", "QM_CG.DAT", "QM_SE.DAT", "QM_CHR.DAT", "QM_VOICE.DAT"})
      boot += std::string(QM_GAME_DATA_DIR) + "/" + a + "\n";
    write("QM_BOOT.DAT", boot);
    ASSERT_GE(cls_filectrl_boot(), 0);
    mes_dat_init();
  }
  void TearDown() override {
    mes_dat_reset();
    GameFolderTest::TearDown();
  }
  static bool present(const char* label) { return label[0] && cls_filectrl_label_chk(label); }

  // Runs every line of script n through the parser and checks what it names.
  static Talk check_script(int32_t n, const std::string& what) {
    Talk t{what, {}, {}};
    EXPECT_GT(n, 0) << what;
    if (n <= 0) return t;
    const int32_t lines = mes_line_count(n);
    evt = evt_rec{};
    evt.script = n;
    evt.bad_line = -1;
    bool ended = false;
    for (evt.line = 0; evt.line < lines && !ended; ++evt.line) {
      const char* text = mes_line(n, evt.line);
      const int32_t id = evt_line(text);
      const std::string where = what + " line " + std::to_string(evt.line + 1) + " (" + text + ")";
      if (id >= EVT_XCG && id <= EVT_CG3) {
        EXPECT_TRUE(present(evt_cg_label)) << where << ": no picture " << evt_cg_label;
        t.pictures.insert(evt_cg_label);
      } else if (id == EVT_SE || id == EVT_SE_WAIT) {
        EXPECT_TRUE(present(evt.se_label)) << where << ": no sound";
      } else if (id == EVT_BGM) {
        EXPECT_TRUE(evt.bgm >= 0 && evt.bgm <= 5) << where << ": no such music";
      } else if (id == EVT_SEL) {
        EXPECT_GE(evt.sel_count, 2) << where << ": a choice of one";
      } else if (id == EVT_TEXT) {
        uint16_t cells[kMesCells];
        char voice[256] = {}, name[256] = {};
        mes_parse(text, cells, voice, name, 0, 32);
        EXPECT_TRUE(present(voice)) << where << ": no voice " << voice;
        const char* words = std::strchr(text, ']');
        t.pages.emplace_back(words ? words + 1 : text);
      }
      ended = id == EVT_END;
    }
    EXPECT_TRUE(ended) << what << ": does not reach #END";
    EXPECT_EQ(evt.bad_line, -1) << what;
    EXPECT_GE(t.pages.size(), 6u) << what << ": no conversation";
    return t;
  }
  // Both characters are on a layer in a picture of their own.
  static void shows(const Talk& t, int32_t a, int32_t b) {
    for (int32_t c : {a, b}) {
      bool seen = false;
      for (const std::string& p : t.pictures)
        seen = seen || p.rfind(std::string("CID_CHR_TALK_L_") + chr_code_of(c), 0) == 0 ||
               p.rfind(std::string("CID_CHR_TALK_R_") + chr_code_of(c), 0) == 0;
      EXPECT_TRUE(seen) << t.what << ": " << chr_code_of(c) << " is not shown";
    }
  }
};

TEST_F(TalkData, EveryConversationParsesShowsBothAndSaysItsOwnWords) {
  std::vector<Talk> talks;
  for (int32_t h = 1; h <= 20; ++h)
    for (int32_t o = 1; o <= 20; ++o) {
      if (!same_chr_chk(h, o)) continue;
      talks.push_back(check_script(vssel_talk_key(h, o), std::string(chr_code_of(h)) + "x" + chr_code_of(o)));
      shows(talks.back(), h, o);
    }
  EXPECT_EQ(talks.size(), 376u);
  for (int k = 0; sp_list[k] >= 0; ++k) {
    const int32_t sp = sp_list[k];
    talks.push_back(check_script(vssel_talk_key(1, sp), "special " + std::to_string(sp)));
    shows(talks.back(), sp_member_tbl[sp - SP_ENTRY_FIRST][0], sp_member_tbl[sp - SP_ENTRY_FIRST][1]);
  }
  EXPECT_EQ(talks.size(), 388u);
  // No page is said in more than three conversations (the conversation
  // builder holds the same bound with the names taken out).
  std::map<std::string, std::set<std::string>> said;
  for (const Talk& t : talks)
    for (const std::string& page : t.pages) said[page].insert(t.what);
  for (const auto& [page, where] : said) EXPECT_LE(where.size(), 3u) << *where.begin() << " and more say " << page;
}

}  // namespace
