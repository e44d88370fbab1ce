// Loading the parameter image: sound images load, bad ones are refused with
// a message and leave the loaded data as it was.
#include <string>

#include "mkdata/para_build.h"
#include "para_fixture.h"

namespace {

// The sound image has 4 characters, 3 techniques and 2 items, and carries two marks: a base value
// of 123 and the name A. They show later whether a refused image has touched the loaded data.
class ParaLoad : public CharFixture {
 protected:
  ParaImage good{4, 3, 2};
  void SetUp() override {
    CharFixture::SetUp();
    good.chr_base(2, 5, 123);
    good.waza_name(1, "A");
    ASSERT_TRUE(good.load());
  }
  // A refusal has to come before anything is replaced, so both marks are read again after the
  // failed load.
  void expect_refused(ParaImage& bad, const char* why) {
    EXPECT_EQ(para_dat_load_image(bad.b.data(), uint32_t(bad.b.size())), 0) << why;
    EXPECT_NE(std::string(para_dat_error()).find("DID_SV_PARA_DAT"), std::string::npos);
    EXPECT_EQ(para_chr_base(2, 5), 123) << why << ": the loaded data stays";
    EXPECT_STREQ(para_waza_name(1), "A");
  }
};

// Row lookups give null outside the loaded counts, while value and text lookups give 0 or an empty
// string.
TEST_F(ParaLoad, CountsBoundTheLookups) {
  EXPECT_EQ(para_dat.chr_num, 4);
  EXPECT_EQ(para_dat.size, good.b.size());
  EXPECT_NE(para_chr_row(3), nullptr);
  EXPECT_EQ(para_chr_row(4), nullptr);
  EXPECT_EQ(para_chr_row(-1), nullptr);
  EXPECT_EQ(para_chr_base(4, 0), 0);
  EXPECT_EQ(para_chr_base(2, 7), 0);
  EXPECT_EQ(para_waza_row(3), nullptr);
  EXPECT_STREQ(para_waza_name(3), "");
  EXPECT_STREQ(para_waza_desc(1, 16), "");
  EXPECT_EQ(para_waza_code(200), 0);
  EXPECT_EQ(para_item_row(2), nullptr);
  EXPECT_STREQ(para_item_name(40), "");
}

TEST_F(ParaLoad, BadImagesAreRefused) {
  struct Case {
    const char* why;
    size_t off;
    int32_t value;
  };
  // The header fields at 8, 16 and 24 are counts, and those at 12, 20 and 28 are offsets. The huge
  // count no longer fits 32 bits once multiplied by a row size.
  const Case cases[] = {
      {"negative count", 8, -1},
      {"count past the end", 16, 4},
      {"huge count", 24, 0x7fffffff},
      {"offset inside the header", 12, 8},
      {"offset past the end", 28, 0x7ffffff0},
      {"negative offset", 20, -64},
  };
  for (const Case& c : cases) {
    ParaImage bad{4, 3, 2};
    bad.put(c.off, c.value);
    expect_refused(bad, c.why);
  }
  ParaImage shortened{4, 3, 2};
  shortened.b.resize(shortened.b.size() - 1);
  expect_refused(shortened, "short by a byte");
  EXPECT_EQ(para_dat_load_image(good.b.data(), 31), 0);
  EXPECT_EQ(para_dat_load_image(nullptr, 100), 0);
}

TEST_F(ParaLoad, UnterminatedTextsAreRefused) {
  ParaImage name{4, 3, 2};
  // The whole field is filled, leaving no terminator inside it.
  std::memset(name.b.data() + name.waza_row(2), 'x', PWAZA_NAME_MAX);
  expect_refused(name, "technique name");
  ParaImage desc{4, 3, 2};
  std::memset(desc.b.data() + desc.waza_row(0) + PWAZA_VAR + 15 * PWAZA_VAR_SIZE, 'x', PVAR_DESC_MAX);
  expect_refused(desc, "last variant's description");
  ParaImage item{4, 3, 2};
  std::memset(item.b.data() + item.item_off() + PARA_ITEM_ROW + PITEM_DESC, 'x', PITEM_DESC_MAX);
  expect_refused(item, "item description");
}

TEST_F(ParaLoad, TruncatedGameDataIsRefused) {
  std::vector<uint8_t> img;
  std::string err;
  ASSERT_TRUE(qmtool::build_para_dat(QM_DATA_DIR, img, err)) << err;
  // The cuts fall at nothing, inside the header, halfway and 296 bytes before the end. Only the
  // complete image then replaces the loaded data.
  for (size_t cut : {size_t(0), size_t(20), img.size() / 2, img.size() - 296}) {
    EXPECT_EQ(para_dat_load_image(img.data(), uint32_t(cut)), 0) << cut;
    EXPECT_EQ(para_chr_base(2, 5), 123);
  }
  EXPECT_EQ(para_dat_load_image(img.data(), uint32_t(img.size())), 1);
  EXPECT_EQ(para_dat.waza_num, WAZA_ID_MAX);
}

}  // namespace
