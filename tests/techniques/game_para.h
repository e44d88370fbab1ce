// The game's own parameter data, built from data/ and loaded, for suites
// that test against it (their target defines QM_DATA_DIR).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mkdata/para_build.h"
#include "techniques/para_dat.h"

inline void game_para_load() {
  std::vector<uint8_t> img;
  std::string err;
  ASSERT_TRUE(qmtool::build_para_dat(QM_DATA_DIR, img, err)) << err;
  ASSERT_EQ(para_dat_load_image(img.data(), uint32_t(img.size())), 1) << para_dat_error();
}
