#include "base/filectrl.h"

#include <cstring>

#include "base/mem.h"
#include "data_fixture.h"
#include "mkdata/archive_write.h"

using qmtool::ArchiveWriter;
using qmtool::Bytes;

namespace {

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string load_text(const char* label) {
  uint32_t n = 0;
  void* p = cls_filectrl_load_label_size(label, &n);
  if (!p) return "<null>";
  std::string s(static_cast<char*>(p), n);
  mem_free(p);
  return s;
}

class LabelTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    cls_filectrl_init();
  }
  void TearDown() override {
    cls_filectrl_reset();
    GameFolderTest::TearDown();
  }
  void archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    ArchiveWriter w;
    std::string err;
    for (const auto& [label, text] : entries) ASSERT_TRUE(w.add(label, bytes_of(text), err)) << err;
    ASSERT_TRUE(w.write(name, err)) << err;
  }
};

}  // namespace

TEST(BootListToken, FirstWordOfTheLineOnly) {
  struct Case {
    const char* line;
    const char* token;  // null: the line has none
  } cases[] = {
      {"QM_CG.DAT\n", "QM_CG.DAT"},
      {"QM_CG.DAT\r\n", "QM_CG.DAT"},
      {"  \tQM_CG.DAT  comment after a blank\n", "QM_CG.DAT"},
      {"a\tb", "a"},
      {"   \t \n", nullptr},
      {"\n", nullptr},
      {"NAME\rX\n", "NAME\rX"},  // a CR without LF stays in the token
      {"\x82 X Y", "\x82 X"},     // a two-byte character is taken whole
  };
  for (const Case& c : cases) {
    char out[64];
    const char* rest = cls_filectrl_token(c.line, out, sizeof out);
    if (!c.token) {
      EXPECT_EQ(rest, nullptr) << c.line;
    } else {
      ASSERT_NE(rest, nullptr) << c.line;
      EXPECT_STREQ(out, c.token);
    }
  }
}

TEST_F(LabelTest, LaterDefinitionWinsAndCaseMatters) {
  archive("A.DAT", {{"CID_TITLE", "a-title"}, {"DID_X", "a-x1"}, {"DID_X", "a-x2"}, {"cid_title", "lower"}});
  archive("B.DAT", {{"CID_TITLE", "b-title"}});
  write("QM_BOOT.DAT", "  A.DAT  the first archive\r\nMISSING.DAT\n\n   \nB.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  const cls_filectrl_set* s = cls_filectrl_set_get(0);
  ASSERT_EQ(s->file_count, 2);  // the missing archive takes no index
  EXPECT_EQ(s->files[1].index, 1);
  EXPECT_STREQ(s->files[1].name, "B.DAT");
  EXPECT_EQ(s->label_count, 5);
  EXPECT_EQ(s->labels[0].name[0], '\0');  // replaced slots stay, emptied
  EXPECT_EQ(s->labels[1].name[0], '\0');

  EXPECT_EQ(load_text("CID_TITLE"), "b-title");
  EXPECT_EQ(load_text("DID_X"), "a-x2");
  EXPECT_EQ(load_text("cid_title"), "lower");
  EXPECT_EQ(cls_filectrl_label_chk("Cid_Title"), 0);
  EXPECT_EQ(cls_filectrl_label_chk(""), 0);
  CLS_FILECTRL_ID id;
  ASSERT_EQ(cls_filectrl_id_get("CID_TITLE", &id), 1);
  EXPECT_EQ(id.archive, 1);
  EXPECT_STREQ(id.name, "CID_TITLE");
}

TEST_F(LabelTest, OverlongLabelsAreNeverFound) {
  std::string l38(38, 'L'), l39(39, 'M');
  archive("A.DAT", {{l38, "ok"}, {"PLACE", "x"}});
  // The writer refuses a 39-character label; put one in the directory by hand.
  Bytes a = read("A.DAT");
  uint32_t dir = a[24] | a[25] << 8;
  std::memcpy(&a[dir + 64], l39.data(), 39);
  write("A.DAT", a);
  write("QM_BOOT.DAT", "A.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  EXPECT_EQ(load_text(l38.c_str()), "ok");
  EXPECT_EQ(cls_filectrl_label_chk(l39.c_str()), 0);
  EXPECT_EQ(cls_filectrl_label_chk(std::string(39, 'M').substr(0, 38).c_str()), 0);
  EXPECT_EQ(cls_filectrl_set_get(0)->label_count, 1);
}

TEST_F(LabelTest, CallerBufferAndNewBlockGiveTheSameBytes) {
  archive("A.DAT", {{"DID_DATA", std::string("\x01\x02\0\x03", 4)}});
  write("QM_BOOT.DAT", "A.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  CLS_FILECTRL_ID id;
  ASSERT_TRUE(cls_filectrl_id_get("DID_DATA", &id));
  ASSERT_EQ(cls_filectrl_size(&id), 4u);
  uint8_t mine[4] = {};
  EXPECT_EQ(cls_filectrl_load(&id, mine, sizeof mine), mine);
  auto* block = static_cast<uint8_t*>(cls_filectrl_load(&id, nullptr));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(mine, block, 4), 0);
  EXPECT_STREQ(mem_find(block)->tag, "DID_DATA");
  mem_free(block);
  uint8_t small[3];
  EXPECT_EQ(cls_filectrl_load(&id, small, sizeof small), nullptr);  // bounded by the caller's size
}

TEST_F(LabelTest, OutsideFileEntriesGiveTheOutsideFile) {
  ArchiveWriter w;
  std::string err;
  ASSERT_TRUE(w.add_outside("FID_MOVIE", "sub\\outside.bin", err));
  ASSERT_TRUE(w.add_outside("FID_GONE", "nothere.bin", err));
  ASSERT_TRUE(w.write("A.DAT", err));
  std::filesystem::create_directories("sub");
  write("sub/outside.bin", std::string(2000, 'o'));
  write("QM_BOOT.DAT", "A.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  CLS_FILECTRL_ID id;
  ASSERT_TRUE(cls_filectrl_id_get("FID_MOVIE", &id));
  EXPECT_EQ(cls_filectrl_size(&id), 2000u);
  EXPECT_EQ(load_text("FID_MOVIE"), std::string(2000, 'o'));
  std::vector<uint8_t> buf(1999);
  EXPECT_EQ(cls_filectrl_load(&id, buf.data(), uint32_t(buf.size())), nullptr);  // no overrun
  buf.resize(2000);
  EXPECT_EQ(cls_filectrl_load(&id, buf.data(), uint32_t(buf.size())), buf.data());
  ASSERT_TRUE(cls_filectrl_id_get("FID_GONE", &id));
  EXPECT_EQ(cls_filectrl_size(&id), 0u);
  EXPECT_EQ(load_text("FID_GONE"), "<null>");
}

TEST_F(LabelTest, DamagedArchivesAreRefusedAndTheOthersStay) {
  archive("GOOD.DAT", {{"DID_GOOD", "good"}, {"DID_FAR", "far"}});
  Bytes good = read("GOOD.DAT");
  // An entry whose data lies past the end of the file defines no label.
  Bytes far = good;
  uint32_t dir = far[24] | far[25] << 8;
  far[dir + 64 + 44] = 0xF0;
  far[dir + 64 + 45] = 0xFF;
  write("FAR.DAT", far);
  // A directory past the end, a huge entry count, a file shorter than its header.
  Bytes past = good, count = good;
  past[24] = 0xFF, past[25] = 0xFF;
  count[16] = 0xFF, count[17] = 0xFF, count[18] = 0xFF, count[19] = 0x0F;
  write("PAST.DAT", past);
  write("COUNT.DAT", count);
  write("SHORT.DAT", Bytes(good.begin(), good.begin() + 40));
  write("QM_BOOT.DAT", "PAST.DAT\nCOUNT.DAT\nSHORT.DAT\nFAR.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  EXPECT_EQ(cls_filectrl_set_get(0)->file_count, 1);
  EXPECT_EQ(load_text("DID_GOOD"), "good");
  EXPECT_EQ(cls_filectrl_label_chk("DID_FAR"), 0);
  // An archive cut short after the boot: a load reads short and gives null.
  write("FAR.DAT", Bytes(far.begin(), far.begin() + 66));
  EXPECT_EQ(load_text("DID_GOOD"), "<null>");
}

TEST_F(LabelTest, NoBootListDefinesNothing) {
  EXPECT_EQ(cls_filectrl_boot(), -1);
  EXPECT_EQ(cls_filectrl_label_chk("CID_TITLE"), 0);
  EXPECT_EQ(cls_filectrl_load_label("CID_TITLE"), nullptr);
}
