// The game folder the build wrote boots, and every entry of it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "base/filectrl.h"
#include "base/mem.h"
#include "base/mes_dat.h"
#include "base/texfile.h"
#include "pic_names.h"
#include "platform/codepage.h"

namespace {

class BuiltGameData : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(QM_GAME_DATA_DIR);
    cls_filectrl_init();
    ASSERT_EQ(cls_filectrl_boot(), 0);
  }
  void TearDown() override {
    mes_dat_reset();
    cls_filectrl_reset();
    std::filesystem::current_path(old_);
  }
  std::filesystem::path old_;
};

}  // namespace

TEST_F(BuiltGameData, EveryPictureDecodes) {
  ASSERT_GT(kPicCount, 0);
  for (int i = 0; i < kPicCount; ++i) {
    uint32_t n = 0;
    void* data = cls_filectrl_load_label_size(kPicNames[i], &n);
    ASSERT_NE(data, nullptr) << kPicNames[i];
    EXPECT_TRUE(texfile_chk(data, n));
    uint8_t* tga = texfile_to_tga(data, n, nullptr, nullptr);
    EXPECT_NE(tga, nullptr) << kPicNames[i];
    mem_free(tga);
    mem_free(data);
  }
  uint32_t n = 0;
  void* title = cls_filectrl_load_label_size("CID_TITLE", &n);
  uint8_t* tga = texfile_to_tga(title, n, nullptr, nullptr);
  ASSERT_NE(tga, nullptr);
  EXPECT_EQ(tga[12] | tga[13] << 8, 2048);  // 1280 wide, padded
  EXPECT_EQ(tga[14] | tga[15] << 8, 1024);
  EXPECT_EQ(tga[18 + 3], 255);  // opaque at the top left
  mem_free(tga);
  mem_free(title);
}

TEST_F(BuiltGameData, MessagesAndParametersAreThere) {
  mes_dat_init();
  for (int f = 0; f < kMesFilesUsed; ++f) EXPECT_TRUE(mes_file[f].used) << f;
  EXPECT_STREQ(mes_line(0, 0), "#END");
  EXPECT_STREQ(mes_line(mes_key_index("SETU_RULE"), 0), "麻雀は四人または二人で行う牌の遊びです。");
  EXPECT_TRUE(cls_filectrl_label_chk("DID_SV_PARA_DAT"));
}

namespace {

// The help pages and the lines their panels hold.
const struct {
  const char* key;
  int32_t lines;
} kHelpPages[] = {{"SETU_START", 24},  {"SETU_FLOW", 24}, {"SETU_YAKU", 24},   {"SETU_WAZA", 24},
                  {"SETU_SP", 24},     {"SETU_CLV", 24},  {"SETU_LUCK", 24},   {"SETU_ITEM", 24},
                  {"SETU_RECORD", 24}, {"SETU_SAVE", 24}, {"SETU_CONFIG", 24}, {"SETU_16", 23},
                  {"SETU_STATUS", 23}};

}  // namespace

// The help pages are drawn line by line in the 20-dot font at 24 dots a line
// (at most 48 characters) on panels that hold 24 lines, or 23 in the smaller
// windows of the first hero and the status screen; the font holds only
// full-width characters, and an empty line ends a page.
TEST_F(BuiltGameData, EveryHelpPageFitsItsPanel) {
  mes_dat_init();
  for (const auto& p : kHelpPages) {
    const int32_t m = mes_key_index(p.key);
    const int32_t n = mes_line_count(m);
    EXPECT_GE(n, 6) << p.key << ": a page a player can learn from";
    EXPECT_LE(n, p.lines) << p.key;
    for (int32_t i = 0; i < n; ++i) {
      const auto* s = reinterpret_cast<const uint8_t*>(mes_line(m, i));
      ASSERT_NE(s, nullptr);
      EXPECT_NE(s[0], 0) << p.key << " line " << i << " is empty, so the lines after it are never drawn";
      int columns = 0;
      for (size_t k = 0; s[k]; ++k, ++columns) {
        const bool lead = (s[k] >= 0x81 && s[k] <= 0x9f) || (s[k] >= 0xe0 && s[k] <= 0xfc);
        EXPECT_TRUE(lead && s[k + 1]) << p.key << " line " << i << ": a half-width character at byte " << k;
        if (lead && s[k + 1]) ++k;
      }
      EXPECT_LE(columns, 48) << p.key << " line " << i;
    }
  }
}

// The help pages tell the player the rules as they stand: no line speaks
// of the game as a work under way.
TEST_F(BuiltGameData, HelpPagesSpeakOfTheGameNotOfItsMaking) {
  mes_dat_init();
  const char* const unfinished[] = {"今のところ", "現時点", "実装", "予定です", "今後", "（仮）", "調整中"};
  for (const auto& p : kHelpPages) {
    const int32_t m = mes_key_index(p.key);
    for (int32_t i = 0; i < mes_line_count(m); ++i)
      for (const char* words : unfinished)
        EXPECT_TRUE(std::strstr(mes_line(m, i), words) == nullptr) << p.key << " line " << i;
  }
}

// One word for each thing: the help pages name the ippatsu rate after the
// value the status screen and the match's announcements call "リーチ１発",
// and the speech balloons write a pause as the conversations do, "……",
// never a lone "…".
TEST_F(BuiltGameData, HelpPagesAndBalloonsKeepOneWording) {
  mes_dat_init();
  for (const auto& p : kHelpPages) {
    const int32_t m = mes_key_index(p.key);
    for (int32_t i = 0; i < mes_line_count(m); ++i)
      EXPECT_EQ(std::strstr(mes_line(m, i), "一発率"), nullptr) << p.key << " line " << i;
  }
  const auto* dot = reinterpret_cast<const uint8_t*>("…");
  int lines = 0;
  for (int32_t c = 1; c < 64; ++c)
    for (int32_t n = 0; n < kSerifuLineMax; ++n) {
      const auto* s = reinterpret_cast<const uint8_t*>(serifu_line_get(0, c, n));
      if (!s) continue;
      ++lines;
      int run = 0;  // marks in a row
      for (size_t k = 0;; k += sjis_lead(s[k]) && s[k + 1] ? 2 : 1) {
        if (s[k] && s[k] == dot[0] && s[k + 1] == dot[1]) {
          ++run;
          continue;
        }
        EXPECT_NE(run, 1) << "balloon " << c << " line " << n << " pauses with one mark";
        run = 0;
        if (!s[k]) break;
      }
    }
  EXPECT_GT(lines, 500);
}
