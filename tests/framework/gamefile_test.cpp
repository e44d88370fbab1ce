// The file layer over real files in a scratch folder: loose loads, archives
// built here, containers, streams and refused input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/AppState.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"
#include "framework/pack_fixture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, the order in which the container header stores its size.
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Builds a valid container without compressing: 0xFF marks the next eight characters as literals.
// In a last group of fewer than eight the spare flag bits are never reached, because the decoded
// size ends the output first.
Bytes lzss_literals(const std::string& text) {
  Bytes c = {'L', 'Z', 'S', 'S'};
  put32(c, uint32_t(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    if (i % 8 == 0) c.push_back(0xFF);
    c.push_back(uint8_t(text[i]));
  }
  return c;
}

using pack_fixture::Entry;
using pack_fixture::make_pack;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Gives each test an empty scratch folder, named by process id, and a GameFile with no archive and
// an empty root. module_folder points there, so relative names such as a/b.txt resolve inside it
// whatever the current directory is.
class GameFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("qm_gamefile_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "a");
    // GameFile's slots and root folder outlive a single test, so they are put back to a known
    // start here.
    GameFile::MarkSlotsClosed();
    GameFile::SetRootFolder("");
    g_app_state.module_folder = dir_.string();
  }
  void TearDown() override {
    // Archives are closed before the folder that holds them is deleted.
    GameFile::CloseAll();
    g_app_state.module_folder.clear();
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }
  // The subfolder must already exist, since ofstream creates none; SetUp makes only a.
  void write(const std::string& rel, const Bytes& b) {
    std::ofstream(dir_ / rel, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  std::string abs(const std::string& rel) { return (dir_ / rel).string(); }
  // Loads and returns the text, or "<none>".
  std::string load(const char* name) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!GameFile::Load(name, &data, &size)) return "<none>";
    std::string s(reinterpret_cast<char*>(data), size);
    // A successful load hands the buffer to the caller, who frees it with MemFree. The string has
    // copied the bytes by then.
    MemFree(data);
    return s;
  }
  fs::path dir_, old_cwd_;
};

// Each body carries its entry's number, so the text read back shows which entry was found.
std::vector<Entry> numbered(int n) {
  std::vector<Entry> v;
  for (int i = 0; i < n; ++i) v.push_back({"data/f" + std::to_string(i) + ".bin", text("body " + std::to_string(i))});
  return v;
}

}  // namespace

TEST_F(GameFileTest, LooseFilesLoadRelativeToTheProgramFolder) {
  write("a/b.txt", text("hello"));
  write("c.lz", lzss_literals("unpacked text!"));
  EXPECT_EQ(load("a/b.txt"), "hello");
  EXPECT_EQ(load("a\\b.txt"), "hello");  // either separator
  EXPECT_EQ(load("c.lz"), "unpacked text!");
  // These are marks that are never dereferenced: a failed load must leave both outputs as they
  // were.
  uint8_t* data = reinterpret_cast<uint8_t*>(0x1);
  uint32_t size = 77;
  EXPECT_FALSE(GameFile::Load("missing.bin", &data, &size));
  EXPECT_EQ(data, reinterpret_cast<uint8_t*>(0x1));
  EXPECT_EQ(size, 77u);
}

TEST_F(GameFileTest, ABrokenContainerFailsAndHandsNothingBack) {
  Bytes bad = lzss_literals("twelve bytes");
  // Twelve letters take 14 stream bytes, two of them flags. Cutting three leaves nine letters,
  // while the header still says twelve.
  bad.resize(bad.size() - 3);  // the stream ends before the decoded size
  write("bad.lz", bad);
  // The size is 0x7FFFFFFF but the stream holds a single letter, so the load has to fail at the
  // allocation or when the stream runs out.
  Bytes huge = {'L', 'Z', 'S', 'S', 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 'x'};  // claims 2 GB
  write("huge.lz", huge);
  EXPECT_EQ(load("bad.lz"), "<none>");
  EXPECT_EQ(load("huge.lz"), "<none>");
}

TEST_F(GameFileTest, ArchivesAreSearchedUnderEveryFormOfTheName) {
  for (int n : {3, 40}) {
    std::vector<Entry> entries = numbered(n);
    entries.push_back({"data/packed.bin", lzss_literals("from the container")});
    write("test.pack", make_pack(entries));
    ASSERT_TRUE(GameFile::OpenPack("", abs("test.pack").c_str()));
    ASSERT_NE(GameFile::Slots()[0].handle, kNoFile);
    // In the second round the archive is opened again without closing the first. It must land in
    // slot 0 once more, with 41 entries in place of 4.
    EXPECT_EQ(GameFile::Slots()[0].count, uint32_t(n + 1));
    for (int i = 0; i < n; ++i) {
      std::string want = "body " + std::to_string(i);
      std::string name = "f" + std::to_string(i) + ".bin";
      EXPECT_EQ(load(("data/" + name).c_str()), want) << n;
      EXPECT_EQ(load(("DATA\\" + name).c_str()), want) << n;
      std::string upper = name;
      for (char& c : upper) c = char(std::toupper(c));
      // All three spellings fold to DATA\F0.BIN and the like before the CRC is taken, so they
      // reach the same entry.
      EXPECT_EQ(load(("DATA\\" + upper).c_str()), want) << n;
    }
    // The name ends in .bin like the plain entries; the LZSS header in the data is what marks it
    // as a container.
    EXPECT_EQ(load("data/packed.bin"), "from the container");
    EXPECT_EQ(load("data/absent.bin"), "<none>");
    char path[260];
    ASSERT_TRUE(GameFile::ResolvePath(path, "data/f1.bin"));
    EXPECT_STREQ(path, "data/f1.bin");  // root + name for an archive entry
  }
}

TEST_F(GameFileTest, ALooseFileComesBeforeTheArchiveEntry) {
  fs::create_directories(dir_ / "data");
  write("data/f0.bin", text("loose"));
  write("test.pack", make_pack(numbered(3)));
  GameFile::OpenPack("", abs("test.pack").c_str());
  // f0 exists in both places with different text, f1 only in the archive.
  EXPECT_EQ(load("data/f0.bin"), "loose");
  EXPECT_EQ(load("data/f1.bin"), "body 1");
}

TEST_F(GameFileTest, DamagedArchivesAreRefused) {
  Bytes pack = make_pack(numbered(3));
  Bytes too_many = pack;
  // The count lies in bytes 4 to 7, low byte first, so 3 becomes 0x7F0000FF.
  too_many[4] = 0xFF;  // a count the file cannot hold
  too_many[7] = 0x7F;
  write("many.pack", too_many);
  GameFile::OpenPack("", abs("many.pack").c_str());
  // A refused archive leaves its slot without a handle.
  EXPECT_EQ(GameFile::Slots()[0].handle, kNoFile);
  Bytes not_pack = pack;
  not_pack[0] = 'X';
  write("not.pack", not_pack);
  GameFile::OpenPack("", abs("not.pack").c_str());
  EXPECT_EQ(GameFile::Slots()[0].handle, kNoFile);
  // The data of the last entry cut short: that entry is not found, the others are.
  Bytes cut = pack;
  cut.resize(cut.size() - 2);
  write("cut.pack", cut);
  GameFile::OpenPack("", abs("cut.pack").c_str());
  ASSERT_NE(GameFile::Slots()[0].handle, kNoFile);
  int found = 0;
  // The data lie in CRC order, so the entry at the end need not be f2. Counting the hits avoids
  // depending on which one lost its last two bytes.
  for (int i = 0; i < 3; ++i) found += load(("data/f" + std::to_string(i) + ".bin").c_str()) != "<none>";
  EXPECT_EQ(found, 2);
}

TEST_F(GameFileTest, StreamsStayInsideTheirData) {
  write("a/b.txt", text("0123456789"));
  FileStream* st = GameFile::Open("a/b.txt");
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->in_archive, 0u);
  EXPECT_EQ(st->offset, 0u);
  EXPECT_EQ(st->size, 10u);
  EXPECT_STREQ(st->path, "A\\B.TXT");  // normalised, still opened on a case-sensitive host
  char buf[32] = {};
  EXPECT_EQ(GameFile::Read(st, 4, buf), 4u);
  // Four of the ten bytes are gone, so a request for 32 returns the 6 that are left, and the next
  // one returns 0.
  EXPECT_EQ(GameFile::Read(st, 32, buf), 6u);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(GameFile::Read(st, 32, buf), 0u);
  GameFile::Close(st);

  write("test.pack", make_pack(numbered(3)));
  GameFile::OpenPack("", abs("test.pack").c_str());
  st = GameFile::Open("data/f1.bin");
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->in_archive, 1u);
  EXPECT_EQ(st->size, 6u);
  char archive[260];
  GameFile::NormalizePath(archive, abs("test.pack").c_str());
  // For an archive entry the stream's path is that of the archive, with only its separators
  // changed, whereas a loose file's path is upper-cased too.
  EXPECT_STREQ(st->path, archive);
  EXPECT_EQ(GameFile::Read(st, 32, buf), 6u);  // never into the next entry
  EXPECT_EQ(std::string(buf, 6), "body 1");
  GameFile::Close(st);
  EXPECT_EQ(GameFile::Open("nothing"), nullptr);
  // Read and Close both accept the null that a failed Open returns.
  EXPECT_EQ(GameFile::Read(nullptr, 4, buf), 0u);
  GameFile::Close(nullptr);
}

TEST_F(GameFileTest, NamesThatDoNotFitAreRefusedNotCut) {
  std::string longname(250, 'x');
  // This file's name is the first 200 characters of the long one, and the load must still find
  // nothing.
  write(longname.substr(0, 200), text("short"));
  GameFile::SetRootFolder(std::string(20, 'r').c_str());  // root + name exceed 260
  EXPECT_EQ(load(longname.c_str()), "<none>");
  // Here the folder alone, at 300 characters, is already over the limit.
  EXPECT_FALSE(GameFile::OpenPack(std::string(300, 'd').c_str(), ""));
  char path[260];
  EXPECT_FALSE(GameFile::ResolvePath(path, longname.c_str()));
}
