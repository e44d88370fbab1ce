/*
 * Boots small archives from a game folder and checks which labels they define, what each label
 * loads and which faults are reported. A test writes the archives and then QM_BOOT.DAT, which
 * lists them; cls_filectrl_boot reads the list and the directories, and later loads go back to the
 * archive files for the data. So the files must be in place before the boot, and a file changed
 * after it still affects loads. The label table and the fault text are global state, which the
 * fixture sets up before each test and resets after it.
 */
#include "base/filectrl.h"

#include <cstring>
#include <functional>

#include "base/mem.h"
#include "data_fixture.h"
#include "mkdata/archive_write.h"
#include "platform/msgbox.h"

using qmtool::ArchiveWriter;
using qmtool::Bytes;

namespace {

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Gives "<null>" for a failed load, so a test can compare it like any text. The length comes from
// the loader, not from a terminator, so NUL bytes inside an entry are kept. The loaded block
// belongs to the caller and is freed here.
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
  // Writes the entries in the order given, which decides the label slots and which duplicate wins.
  // The writer also leaves a check file, name.sum, beside the archive; write() does not update it,
  // so a test that edits the bytes afterwards has to deal with the old check. A failed ASSERT
  // leaves only this helper, not the test that called it.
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
    // A null return is the only sign of a line without a token, so out is not looked at in that
    // case.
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
  // Mixes leading blanks, a trailing remark, both line endings, blank lines and an archive that
  // does not exist; none of these makes the boot fail.
  write("QM_BOOT.DAT", "  A.DAT  the first archive\r\nMISSING.DAT\n\n   \nB.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  const cls_filectrl_set* s = cls_filectrl_set_get(0);
  ASSERT_EQ(s->file_count, 2);  // the missing archive takes no index
  EXPECT_EQ(s->files[1].index, 1);
  EXPECT_STREQ(s->files[1].name, "B.DAT");
  // Five slots for five entries: A.DAT fills 0 to 3 and B.DAT fills 4. Slot 4 empties slot 0
  // (CID_TITLE) and slot 2 empties slot 1 (DID_X), so the count does not drop when a label is
  // replaced.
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
  // The index counts the archives taken, not the lines of the list, so B.DAT is 1.
  EXPECT_EQ(id.archive, 1);
  EXPECT_STREQ(id.name, "CID_TITLE");
}

TEST_F(LabelTest, OverlongLabelsAreNeverFound) {
  std::string l38(38, 'L'), l39(39, 'M');
  archive("A.DAT", {{l38, "ok"}, {"PLACE", "x"}});
  // The writer refuses a 39-character label; put one in the directory by hand.
  Bytes a = read("A.DAT");
  // Byte 24 of the header holds the directory's offset, low byte first; two bytes are enough for
  // so small an archive. Directory entries are 64 bytes with the label at the start, so dir + 64
  // is the entry of PLACE.
  uint32_t dir = a[24] | a[25] << 8;
  std::memcpy(&a[dir + 64], l39.data(), 39);
  write("A.DAT", a);
  // With the old check in place the changed directory would get the whole archive refused, and the
  // label rule would not be reached.
  std::filesystem::remove("A.DAT.sum");  // an archive edited by hand, read unchecked
  write("QM_BOOT.DAT", "A.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  EXPECT_EQ(load_text(l38.c_str()), "ok");
  EXPECT_EQ(cls_filectrl_label_chk(l39.c_str()), 0);
  // The overlong label must not be cut to its first 38 characters and found under that name.
  EXPECT_EQ(cls_filectrl_label_chk(std::string(39, 'M').substr(0, 38).c_str()), 0);
  // The overlong entry takes no slot at all, unlike a replaced label, whose slot stays.
  EXPECT_EQ(cls_filectrl_set_get(0)->label_count, 1);
}

TEST_F(LabelTest, CallerBufferAndNewBlockGiveTheSameBytes) {
  // The explicit length 4 keeps the NUL in the middle and the byte after it.
  archive("A.DAT", {{"DID_DATA", std::string("\x01\x02\0\x03", 4)}});
  write("QM_BOOT.DAT", "A.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  CLS_FILECTRL_ID id;
  ASSERT_TRUE(cls_filectrl_id_get("DID_DATA", &id));
  ASSERT_EQ(cls_filectrl_size(&id), 4u);
  uint8_t mine[4] = {};
  EXPECT_EQ(cls_filectrl_load(&id, mine, sizeof mine), mine);
  // A null buffer asks for a new block, tagged with the label, which the caller must free.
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
  // The entry holds only a path, so the archive can be written before the file exists. The
  // backslash in it must still lead to sub/outside.bin.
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
  // One byte less than the file's 2000: the load must refuse, not fill what fits.
  std::vector<uint8_t> buf(1999);
  EXPECT_EQ(cls_filectrl_load(&id, buf.data(), uint32_t(buf.size())), nullptr);  // no overrun
  buf.resize(2000);
  EXPECT_EQ(cls_filectrl_load(&id, buf.data(), uint32_t(buf.size())), buf.data());
  // The label is defined although its file is missing; only the size of 0 and the null load show
  // it.
  ASSERT_TRUE(cls_filectrl_id_get("FID_GONE", &id));
  EXPECT_EQ(cls_filectrl_size(&id), 0u);
  EXPECT_EQ(load_text("FID_GONE"), "<null>");
}

TEST_F(LabelTest, DamagedArchivesAreRefusedAndTheOthersStay) {
  archive("GOOD.DAT", {{"DID_GOOD", "good"}, {"DID_FAR", "far"}});
  // The copies made from this are saved under names without a check file, so they are judged by
  // their structure alone.
  Bytes good = read("GOOD.DAT");
  // An entry whose data lies past the end of the file defines no label.
  Bytes far = good;
  uint32_t dir = far[24] | far[25] << 8;
  // Offset 44 of a directory entry holds the position of its data. Here the second entry, DID_FAR,
  // is sent to 0xFFF0 = 65520, far past the end.
  far[dir + 64 + 44] = 0xF0;
  far[dir + 64 + 45] = 0xFF;
  write("FAR.DAT", far);
  // A directory past the end, a huge entry count, a file shorter than its header.
  Bytes past = good, count = good;
  past[24] = 0xFF, past[25] = 0xFF;
  // The entry count at byte 16 becomes 0x0FFFFFFF; at 64 bytes an entry that is far more than 32
  // bits can hold.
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
  // The 66 bytes left are the 64-byte header and two of the four bytes of "good".
  EXPECT_EQ(load_text("DID_GOOD"), "<null>");
}

TEST_F(LabelTest, NoBootListDefinesNothing) {
  // A missing list is an error, while a missing or refused archive in a list still gives 0.
  EXPECT_EQ(cls_filectrl_boot(), -1);
  EXPECT_EQ(cls_filectrl_label_chk("CID_TITLE"), 0);
  EXPECT_EQ(cls_filectrl_load_label("CID_TITLE"), nullptr);
}

namespace {

// An archive of three entries (two sharing their bytes) and its check,
// damaged in one way per case before the boot.
struct CheckCase {
  const char* what;
  // Changes either byte string in memory before both are saved. Emptying sum leaves no check file,
  // and kFolder puts a directory there.
  std::function<void(Bytes& archive, std::string& sum)> damage;
  bool taken;            // the boot takes the archive
  // Null means the bytes of big_a() unchanged, and "changed" means other bytes of the same length.
  const char* a_loads;   // what DID_A loads as ("<null>": refused)
  const char* fault;     // what the box says ("" nothing)
};

// Long enough that 4096 bytes damaged from offset 1000 end at 5096, still inside the entry.
std::string big_a() {
  std::string s(6000, ' ');
  for (size_t i = 0; i < s.size(); ++i) s[i] = char('a' + i % 26);
  return s;
}

// The boot's fault lines that name the file (a test's boot list also lacks
// the game's own archives).
std::vector<std::string> faults_naming(const std::string& name) {
  std::vector<std::string> out;
  std::string all = cls_filectrl_boot_fault(), line;
  // The last line may lack a newline: end is then all.size(), and at moves one past it, which ends
  // the loop.
  for (size_t at = 0; at <= all.size();) {
    size_t end = std::min(all.find('\n', at), all.size());
    line = all.substr(at, end - at);
    // The blanks on both sides keep A.DAT from matching inside QM_DATA.DAT or A.DAT.sum.
    if (line.find(" " + name + " ") != std::string::npos) out.push_back(line);
    at = end + 1;
  }
  return out;
}

// A check that stands for a folder in its place.
const std::string kFolder = "<folder>";

// The cast keeps a top byte of 0x80 or more from being shifted into the sign of an int.
uint32_t le32_at(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }

}  // namespace

TEST_F(LabelTest, ArchivesAreCheckedAgainstTheirCheckFile) {
  const std::string a = big_a();
  // Finds DID_A's data through the first directory entry, so it holds only while DID_A is added
  // first.
  auto a_at = [](const Bytes& b) { return le32_at(b, le32_at(b, 24) + 44); };
  const CheckCase cases[] = {
      {"sound", [](Bytes&, std::string&) {}, true, nullptr, ""},
      {"one byte inside an entry", [&](Bytes& b, std::string&) { b[a_at(b) + 3000] ^= 1; }, true, "<null>",
       "データファイル A.DAT が壊れています：項目 DID_A の中身が検査ファイル A.DAT.sum と合いません。"},
      {"4 KiB inside an entry",
       [&](Bytes& b, std::string&) { std::fill_n(b.begin() + a_at(b) + 1000, 4096, uint8_t(0x5A)); }, true, "<null>",
       "項目 DID_A の中身"},
      {"everything between header and directory",
       [](Bytes& b, std::string&) {
         // Starts behind the 64-byte header, so the directory offset that bounds the loop is not
         // overwritten on the way.
         for (size_t i = 64; i < le32_at(b, 24); ++i) b[i] = uint8_t(i * 7 + 3);
       },
       true, "<null>", "項目 DID_A の中身"},
      {"a byte of the directory", [](Bytes& b, std::string&) { b[le32_at(b, 24) + 64 + 2] ^= 1; }, false, "<null>",
       "データファイル A.DAT が壊れています：ヘッダか目録が検査ファイル A.DAT.sum と合いません。"},
      {"a byte of the header", [](Bytes& b, std::string&) { b[5] ^= 0x80; }, false, "<null>", "ヘッダか目録"},
      {"one byte more", [](Bytes& b, std::string&) { b.push_back(0); }, false, "<null>",
       "大きさ（6273 バイト）が検査ファイル A.DAT.sum（6272 バイト）と違います。"},
      {"a damaged check", [](Bytes&, std::string& sum) { sum[30] = 'x'; }, false, "<null>",
       "データファイル A.DAT の検査ファイル A.DAT.sum が読めません。"},
      {"a NUL and more after the check", [](Bytes&, std::string& sum) { sum += std::string("\0junk", 5); }, false,
       "<null>", "データファイル A.DAT の検査ファイル A.DAT.sum が読めません。"},
      {"a folder in the place of the check", [](Bytes&, std::string& sum) { sum = kFolder; }, false, "<null>",
       "データファイル A.DAT の検査ファイル A.DAT.sum が読めません：ファイルではなく、フォルダです。"},
      // Used as it is, but an install that lacks a file is named.
      {"no check", [&](Bytes& b, std::string& sum) { sum.clear(), b[a_at(b) + 3000] ^= 1; }, true, "changed",
       "データファイル A.DAT の検査ファイル A.DAT.sum がありません（インストールが不完全です）。"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    cls_filectrl_init();
    // An earlier case may have left a folder here, where archive() has to write its check file.
    std::filesystem::remove_all("A.DAT.sum");
    // DID_A takes bytes 64 to 6064, the shared "b-data" is padded to 6080, and three directory
    // entries of 64 bytes end the file at 6272.
    archive("A.DAT", {{"DID_A", a}, {"DID_B", "b-data"}, {"DID_TWIN", "b-data"}});
    Bytes arc = read("A.DAT");
    Bytes sum_bytes = read("A.DAT.sum");
    std::string sum(sum_bytes.begin(), sum_bytes.end());
    c.damage(arc, sum);
    write("A.DAT", arc);
    std::filesystem::remove("A.DAT.sum");
    if (sum == kFolder) std::filesystem::create_directory("A.DAT.sum");
    else if (!sum.empty()) write("A.DAT.sum", sum);
    write("QM_BOOT.DAT", "A.DAT\n");
    ASSERT_EQ(cls_filectrl_boot(), 0);
    EXPECT_EQ(cls_filectrl_set_get(0)->file_count, c.taken ? 1 : 0);
    // The loads come before the faults are read, because damage inside an entry is found only when
    // that entry is loaded.
    const std::string got = load_text("DID_A");
    if (!c.a_loads) EXPECT_EQ(got, a);
    else if (std::string(c.a_loads) == "changed") EXPECT_TRUE(got != a && got.size() == a.size());
    else EXPECT_EQ(got, c.a_loads);
    // The other entries load whole whenever their own bytes are sound.
    const bool others = c.taken && std::string(c.what) != "everything between header and directory";
    EXPECT_EQ(load_text("DID_B"), others ? "b-data" : "<null>");
    EXPECT_EQ(load_text("DID_TWIN"), others ? "b-data" : "<null>");
    // An archive is named once, however many of its entries fail.
    const std::vector<std::string> faults = faults_naming("A.DAT");
    if (!*c.fault) {
      EXPECT_TRUE(faults.empty()) << faults[0];
    } else {
      ASSERT_EQ(faults.size(), 1u);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
    cls_filectrl_reset();
  }
}

// Once the start has shown its box, an entry that fails its check is shown
// when it is read, once for its archive.
TEST_F(LabelTest, ADamagedEntryReadLaterIsShownAtOnce) {
  archive("A.DAT", {{"DID_A", "sound"}, {"DID_B", "also sound"}});
  Bytes arc = read("A.DAT");
  // Data starts at 64 and is aligned to 16, so the five bytes of DID_A put DID_B at 80; each entry
  // gets one wrong bit.
  arc[64] ^= 1, arc[80] ^= 1;
  write("A.DAT", arc);
  write("QM_BOOT.DAT", "A.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  msgbox_set_automatic(true);
  msgbox_history_clear();
  cls_filectrl_faults_show();
  EXPECT_TRUE(faults_naming("A.DAT").empty()) << "nothing to say about it at the start";
  // The start's box may name other archives, so the history is emptied to count only what the
  // loads show.
  msgbox_history_clear();
  EXPECT_EQ(load_text("DID_A"), "<null>");
  EXPECT_EQ(load_text("DID_B"), "<null>");
  ASSERT_EQ(msgbox_history().size(), 1u);
  EXPECT_EQ(msgbox_history()[0].caption, "データファイル");
  EXPECT_NE(msgbox_history()[0].text.find("データファイル A.DAT が壊れています"), std::string::npos);
  msgbox_set_automatic(false);
}

TEST_F(LabelTest, AFolderNamedLikeAnArchiveIsSaidToBeAFolder) {
  std::filesystem::create_directories("DIR.DAT");
  archive("A.DAT", {{"DID_A", "a"}});
  write("QM_BOOT.DAT", "DIR.DAT\nA.DAT\n");
  ASSERT_EQ(cls_filectrl_boot(), 0);
  EXPECT_EQ(cls_filectrl_set_get(0)->file_count, 1);
  EXPECT_EQ(load_text("DID_A"), "a");
  // The folder gets its own message, and it takes no index from A.DAT.
  EXPECT_EQ(faults_naming("DIR.DAT"), std::vector<std::string>{"データファイル DIR.DAT はファイルではなく、フォルダです。"});
}
