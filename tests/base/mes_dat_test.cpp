/*
 * Checks message files from source text to the lines the game reads, and the dialogue lookup and
 * full-width text helpers. A UTF-8 source is parsed into entries, written as bytes, copied into a
 * tracked block and installed under a file number; mes_line then reads by key index and line
 * number. The installed files are shared state, so the fixture starts from an empty set and resets
 * it after each test.
 */
#include "base/mes_dat.h"

#include <cstring>

#include "base/mem.h"
#include "data_fixture.h"
#include "mkdata/mes_write.h"
#include "mkdata/tables.h"

namespace {

std::string u8s(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

std::vector<std::string> program_keys() {
  std::vector<std::string> keys;
  // The position in the list is the key's index in the program table, so the order must be kept.
  for (int i = 0; i < kMesKeyMax; ++i) keys.push_back(mes_key_tbl[i]);
  return keys;
}

// Builds one message file from a UTF-8 source, as the data builder does.
qmtool::Bytes mes_from_source(const std::string& utf8) {
  GameFolderTest::write("mes.txt", utf8);
  std::vector<qmtool::MesEntry> entries;
  std::string err;
  EXPECT_TRUE(qmtool::load_mes_source("mes.txt", program_keys(), entries, err)) << err;
  return qmtool::mes_write(entries);
}

int32_t set_file(int32_t f, const qmtool::Bytes& data) {
  // The block goes to mes_dat_set and is not freed here, whether the data is accepted or refused.
  auto* block = static_cast<uint8_t*>(mem_alloc(data.size(), "DID_MES_TEST"));
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!data.empty()) std::memcpy(block, data.data(), data.size());
  return mes_dat_set(f, block, uint32_t(data.size()));
}

class MesDatTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    mes_dat_init();  // no archives booted: every file is missing
  }
  void TearDown() override {
    // Runs before the base teardown, the reverse of the order in SetUp.
    mes_dat_reset();
    GameFolderTest::TearDown();
  }
};

}  // namespace

TEST(MesKey, IndexOverTheProgramTable) {
  EXPECT_EQ(mes_key_index("OFF"), 0);
  EXPECT_EQ(mes_key_index("SETU_RULE"), 1);
  EXPECT_EQ(mes_key_index(""), -1);
  // Keys match by exact case.
  EXPECT_EQ(mes_key_index("off"), -1);
  EXPECT_EQ(mes_key_index("NO_SUCH_KEY"), -1);
  EXPECT_EQ(mes_key_find("OFF"), -1);  // nothing fills the second table
}

TEST_F(MesDatTest, LinesReadBackAsCodePage932) {
  ASSERT_TRUE(set_file(0, mes_from_source(u8s(u8"% comment\n@OFF\n#END\n@SETU_RULE\n東南西北\n\n二行目です\r\n三\n"))));
  EXPECT_STREQ(mes_line(1, 0), "東南西北");
  EXPECT_STREQ(mes_line(1, 1), "二行目です");
  EXPECT_STREQ(mes_line(1, 2), "三");
  EXPECT_STREQ(mes_line(1, 3), "");
  EXPECT_STREQ(mes_line(1, -1), "");
  EXPECT_EQ(mes_line_count(1), 3);
  // A key no file defines reads file 0, entry 0.
  EXPECT_STREQ(mes_line(mes_key_index("SETU_FLOW"), 0), "#END");
  // kMesKeyMax is one past the last index and -1 is what a failed key lookup returns; both must
  // read as empty text, without the fallback to file 0.
  EXPECT_STREQ(mes_line(kMesKeyMax, 0), "");
  EXPECT_STREQ(mes_line(-1, 0), "");
}

TEST_F(MesDatTest, LaterFileAndLaterEntryWin) {
  ASSERT_TRUE(set_file(0, mes_from_source("@OFF\nzero\n@SETU_RULE\nfile0\n@SETU_FLOW\nfirst\n@SETU_FLOW\nsecond\n")));
  // File 3 defines key 1 alone, so key 2 still comes from file 0, where the later of its two
  // entries counts.
  ASSERT_TRUE(set_file(3, mes_from_source("@SETU_RULE\nfile3\n")));
  EXPECT_STREQ(mes_line(1, 0), "file3");
  EXPECT_STREQ(mes_line(2, 0), "second");
  EXPECT_EQ(mesx[1].file, 3);
}

TEST_F(MesDatTest, MissingFileZeroReadsEmpty) {
  ASSERT_TRUE(set_file(2, mes_from_source("@SETU_RULE\nonly in file 2\n")));
  EXPECT_STREQ(mes_line(1, 0), "only in file 2");
  EXPECT_STREQ(mes_line(mes_key_index("SETU_FLOW"), 0), "");  // would be file 0, entry 0
  EXPECT_EQ(mes_line_count(2), 0);
}

TEST_F(MesDatTest, DamagedDataIsRefused) {
  qmtool::Bytes good = mes_from_source("@OFF\n#END\n@SETU_RULE\nline\n");
  // Every truncation is refused or, when all it keeps is whole, read in bounds.
  for (size_t n = 0; n < good.size(); ++n) {
    if (set_file(1, qmtool::Bytes(good.begin(), good.begin() + long(n)))) {
      EXPECT_STREQ(mes_line(1, 0), "line");
    }
  }
  EXPECT_FALSE(set_file(1, qmtool::Bytes(good.begin(), good.end() - 3)));
  // Each kind of damage starts from its own copy of the good bytes, so a refusal has one cause.
  qmtool::Bytes far = good;
  far[16] = 0xFF;  // a line offset past the end
  EXPECT_FALSE(set_file(1, far));
  qmtool::Bytes count = good;
  count[4] = 0xFF, count[5] = 0xFF;
  EXPECT_FALSE(set_file(1, count));
  // The same file number takes good data after the refusals, so a refused load does not block it.
  EXPECT_TRUE(set_file(1, good));
}

TEST(MesSource, UnknownKeysAndTextBeforeAKeyAreErrors) {
  std::vector<qmtool::MesEntry> entries;
  std::string err;
  auto keys = program_keys();
  std::string path = std::filesystem::temp_directory_path() / ("qm_mes_src_" + std::to_string(::getpid()));
  GameFolderTest::write(path, "@NOT_A_KEY\nx\n");
  EXPECT_FALSE(qmtool::load_mes_source(path, keys, entries, err));
  // The unknown key stands on the first source line, and the message must give that number between
  // colons.
  EXPECT_NE(err.find(":1:"), std::string::npos);
  GameFolderTest::write(path, "text\n@OFF\n");
  EXPECT_FALSE(qmtool::load_mes_source(path, keys, entries, err));
  std::filesystem::remove(path);
}

TEST(Serifu, EmptyLinesGiveNull) {
  EXPECT_EQ(serifu_line_get(0, 1, 32), nullptr) << "of lines 30-39 only the results' places have text";
  EXPECT_EQ(serifu_line_get(0, 0, 0), nullptr) << "row 0 belongs to no character";
  EXPECT_NE(serifu_line_get(0, 1, 0), nullptr);
  // The last argument is refused from 40 on, while the middle one is refused at -1, 0 and 28.
  EXPECT_EQ(serifu_line_get(0, 1, 40), nullptr);
  EXPECT_EQ(serifu_line_get(0, -1, 0), nullptr);
  EXPECT_EQ(serifu_line_get(0, 28, 0), nullptr);
  EXPECT_EQ(mes_tbl_get2(0, 0), -1);
  EXPECT_EQ(mes_tbl_get(0, 0, 0), -1);
}

TEST(ZenText, NumbersAndFields) {
  struct Case {
    // The width is a minimum: 7 in width 3 gets two full-width spaces, while 12345 keeps all five
    // digits. The sign is dropped, and the lowest int32_t is included because its magnitude,
    // 2147483648, does not fit the type.
    int32_t value, width;
    const char* want;
  } cases[] = {
      {7, 3, "　　７"}, {12345, 3, "１２３４５"}, {0, 1, "０"}, {0, 0, "０"}, {-12, 2, "１２"},
      {-2147483647 - 1, 0, "２１４７４８３６４８"},
  };
  for (const Case& c : cases) {
    // The leading "A" shows that the number is appended, not written over the buffer.
    char out[64] = "A";
    zen_num_cat(out, c.value, c.width);
    EXPECT_EQ(std::string(out), std::string("A") + c.want) << c.value;
  }
  uint16_t digits[12];
  zen_num(305, digits);
  // The digit ３ is the bytes 82 52 in code page 932, which a little-endian 16-bit read gives as
  // 0x5282. The three digits of 305 fill places 0 to 2, so place 3 holds the ending zero.
  EXPECT_EQ(digits[0], 0x5282);  // lead byte first in memory
  EXPECT_EQ(digits[3], 0);

  char field[64] = "";
  // The width counts double-byte characters: three are present, so two full-width spaces follow.
  // For "abcde" below, 5 / 2 gives 2 and 4 - 2 again leaves two spaces.
  zen_str_cat(field, "東南西", 5);
  EXPECT_STREQ(field, "東南西　　");
  field[0] = '\0';
  zen_str_cat(field, "abcde", 4);  // five one-byte characters count as 2
  EXPECT_STREQ(field, "abcde　　");
}
