// The built data holds a conversation for every pairing the versus and
// special-match lists can ask for, and every line of them parses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/data_fixture.h"
#include "base/filectrl.h"
#include "base/mes_dat.h"
#include "frontend/chrsel.h"
#include "frontend/evt.h"
#include "techniques/chr_list.h"

namespace {

class TalkData : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    cls_filectrl_init();
    write("QM_BOOT.DAT", std::string(QM_GAME_DATA_DIR) + "/QM_DATA.DAT\n");
    ASSERT_GE(cls_filectrl_boot(), 0);
    mes_dat_init();
  }
  void TearDown() override {
    mes_dat_reset();
    GameFolderTest::TearDown();
  }
  // Script n has text and ends at "#END" with no damaged line.
  static void check_script(int32_t n, const std::string& what) {
    ASSERT_GT(n, 0) << what;
    const int32_t lines = mes_line_count(n);
    evt = evt_rec{};
    evt.script = n;
    evt.bad_line = -1;
    int texts = 0;
    bool ended = false;
    for (evt.line = 0; evt.line < lines && !ended; ++evt.line) {
      const int32_t id = evt_line(mes_line(n, evt.line));
      texts += id == EVT_TEXT;
      ended = id == EVT_END;
    }
    EXPECT_TRUE(ended) << what;
    EXPECT_GE(texts, 2) << what << ": no conversation";
    EXPECT_EQ(evt.bad_line, -1) << what;
  }
};

TEST_F(TalkData, EveryReachablePairingHasItsConversation) {
  int pairs = 0;
  for (int i = 0; vs_list[i] >= 0; ++i)
    for (int k = 0; vs_list[k] >= 0; ++k) {
      const int32_t h = vs_list[i], o = vs_list[k];
      if (!same_chr_chk(h, o)) continue;
      check_script(vssel_talk_key(h, o), std::to_string(h) + " against " + std::to_string(o));
      ++pairs;
    }
  EXPECT_GT(pairs, 300);
  for (int k = 0; sp_list[k] >= 0; ++k) check_script(vssel_talk_key(1, sp_list[k]), "special " + std::to_string(sp_list[k]));
  // Two pairings never share their words.
  EXPECT_STRNE(mes_line(vssel_talk_key(1, 2), 1), mes_line(vssel_talk_key(1, 3), 1));
  EXPECT_STRNE(mes_line(vssel_talk_key(1, 2), 2), mes_line(vssel_talk_key(3, 2), 2));
}

}  // namespace
