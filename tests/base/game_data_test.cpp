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
