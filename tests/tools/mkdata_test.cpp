// The data builder refuses what the game could not read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "mkdata/archive_write.h"
#include "mkdata/tables.h"
#include "mkdata/texfile_write.h"

namespace fs = std::filesystem;

namespace {

// A data folder of its own for one test.
struct DataDir {
  // The process id keeps test programs that run side by side apart. Two of these alive at once in
  // one process would share the folder, and the first to end would delete it under the other.
  fs::path dir = fs::temp_directory_path() / ("qm_mkdata_" + std::to_string(::getpid()));
  DataDir() { fs::create_directories(dir); }
  ~DataDir() { fs::remove_all(dir); }
  // The temporary stream is closed at the end of its statement, so the file is complete before its
  // path is returned. Binary mode keeps the bytes as given.
  std::string put(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
};

}  // namespace

TEST(ArchiveWriter, LabelsMustFitTheDirectory) {
  qmtool::ArchiveWriter w;
  std::string err;
  // A label of 38 characters is taken and one of 39 is not. The refused calls must leave nothing
  // behind, which the size below shows.
  EXPECT_TRUE(w.add(std::string(38, 'A'), {1}, err));
  EXPECT_FALSE(w.add(std::string(39, 'A'), {1}, err));
  EXPECT_FALSE(w.add("", {1}, err));
  EXPECT_FALSE(w.add_outside("FID_X", "", err));
  qmtool::Bytes b = w.bytes();
  ASSERT_EQ(b.size(), 64u + 16u + 64u);  // header, one padded entry, one record
  // Byte 16 starts the entry count and byte 24 the directory's offset: 64 of header and 16 of
  // padded data put the directory at 80.
  EXPECT_EQ(b[16], 1);
  EXPECT_EQ(b[24], 80);
}

TEST(TexfileWriter, RefusesPicturesTheContainerCannotHold) {
  qmtool::Image img;
  img.width = 20, img.height = 20;
  // Red and green together carry the pixel's index, so pixel 0 is (0, 0), pixel 256 is (0, 1) and
  // no two of the 400 share a colour.
  for (int i = 0; i < 400; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i), uint8_t(i >> 8), 0, 255});
  qmtool::Bytes out;
  std::string err;
  EXPECT_FALSE(qmtool::texfile_write(img, {2, true, false}, out, err));  // 400 colours
  EXPECT_NE(err.find("256"), std::string::npos);
  EXPECT_FALSE(qmtool::texfile_write(img, {5, true, true}, out, err));  // interleaved holds kind 4 only
  EXPECT_TRUE(qmtool::texfile_write(img, {4, true, true}, out, err)) << err;
  // With the width of 20 this offset would take the picture to 4097. It goes back to 0 afterwards
  // so that the last refusal is about the missing byte, 1599 where 20 x 20 pixels need 1600.
  img.x_ofs = 4077;
  EXPECT_FALSE(qmtool::texfile_write(img, {5, true, false}, out, err));
  img.x_ofs = 0;
  img.rgba.pop_back();
  EXPECT_FALSE(qmtool::texfile_write(img, {5, true, false}, out, err));
}

TEST(Tables, BadRowsNameTheirFileAndLine) {
  DataDir d;
  std::vector<std::string> keys;
  std::string err;
  struct Case {
    const char* tsv;
    const char* where;
  } cases[] = {
      {"0\tOFF\n0\tAGAIN\n", "mes_keys.tsv:2:"},
      {"0\tOFF\n1\tOFF\n", "mes_keys.tsv:2:"},
      {"# c\n1024\tX\n", "mes_keys.tsv:2:"},
      {"0\t\xF0\x9F\x98\x80\n", "mes_keys.tsv:1:"},  // no code page 932 form
  };
  for (const Case& c : cases) {
    d.put("mes_keys.tsv", c.tsv);
    EXPECT_FALSE(qmtool::load_mes_keys(d.dir.string(), keys, err)) << c.tsv;
    EXPECT_NE(err.find(c.where), std::string::npos) << err;
  }
  d.put("mes_keys.tsv", "0\tOFF\n5\t説明\n");
  ASSERT_TRUE(qmtool::load_mes_keys(d.dir.string(), keys, err)) << err;
  // The list has its full 1024 places however few rows the file has; a number with no row, such as
  // 4, holds an empty string.
  ASSERT_EQ(keys.size(), 1024u);
  EXPECT_EQ(keys[5], "\x90\xe0\x96\xbe");  // code page 932
  EXPECT_EQ(keys[4], "");

  std::vector<qmtool::MesEntry> entries;
  std::string src = d.put("m.txt", "@OFF\nok\n\xF0\x9F\x98\x80\n");
  EXPECT_FALSE(qmtool::load_mes_source(src, keys, entries, err));
  EXPECT_NE(err.find("m.txt:3:"), std::string::npos) << err;
}

TEST(Tables, GeneratedHeaderHoldsExactBytes) {
  std::vector<std::string> keys(1024);
  keys[0] = "OFF";
  keys[7] = "\x93\x8c";
  qmtool::SerifuTable s;
  s.row_of_char.fill(0);
  std::string h = qmtool::mes_tables_header(keys, s);
  EXPECT_NE(h.find("\"OFF\","), std::string::npos);
  // A hex escape runs on through each hex digit that follows it, so the literal is closed after
  // every escaped byte and the next one opens a new literal. The compiler joins them again.
  EXPECT_NE(h.find("\\x93\"\"\\x8C"), std::string::npos);
  EXPECT_NE(h.find("kSerifuRowTbl[29]"), std::string::npos);
}
