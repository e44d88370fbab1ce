// The parameter data the build packed loads by its label.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/filectrl.h"
#include "techniques/para_dat.h"

TEST(ParaLabel, LoadsFromTheBuiltArchives) {
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(QM_GAME_DATA_DIR);
  cls_filectrl_init();
  ASSERT_EQ(cls_filectrl_boot(), 0);
  EXPECT_EQ(para_dat_load(), 1) << para_dat_error();
  EXPECT_GT(para_dat.chr_num, 0);
  para_dat_free();
  cls_filectrl_reset();
  EXPECT_EQ(para_dat_load(), 0);  // nothing booted: refused with a reason
  EXPECT_NE(std::string(para_dat_error()).find("DID_SV_PARA_DAT"), std::string::npos);
  std::filesystem::current_path(old);
}
