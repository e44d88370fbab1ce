// The character art, the voices and the archive's shared entries of the
// data builder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "mkdata/archive_write.h"
#include "mkdata/pictures_mes.h"
#include "mkdata/portrait.h"
#include "mkdata/portrait_pics.h"
#include "mkdata/voices.h"

namespace fs = std::filesystem;

namespace {

// Each byte is widened to 32 bits before its shift, so a top byte of 128 or more stays a plain
// positive value.
uint32_t le32(const qmtool::Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The chr folder is made as well, since load_looks takes the folder above it and reads
// chr/looks.tsv. The process id keeps test programs that run at the same time out of each other's
// files.
struct TempDir {
  fs::path dir = fs::temp_directory_path() / ("qm_portrait_" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(dir / "chr"); }
  ~TempDir() { fs::remove_all(dir); }
};

// The first 13 of a row's 16 columns, with the tab that leads to the next. Each case adds the last
// three: the extra, the pitch and the speed.
const char* kHead = "SORA\tf\toval\t#FBE3D2\tponytail\t#5DB8EC\tround\t#2A78D0\tjacket\t#F2F6FA\t#3A8EE6\twind\t#3A8EE6\t";

}  // namespace

TEST(ArchiveWriter, EqualEntriesShareOneCopy) {
  qmtool::ArchiveWriter w;
  std::string err;
  ASSERT_TRUE(w.add("CID_A", qmtool::Bytes(100, 7), err));
  ASSERT_TRUE(w.add("CID_B", qmtool::Bytes(100, 8), err));
  ASSERT_TRUE(w.add("CID_C", qmtool::Bytes(100, 7), err));
  qmtool::Bytes b = w.bytes();
  // The directory's offset stands at byte 24 of the header and the entry count at byte 16.
  const size_t dir = le32(b, 24);
  ASSERT_EQ(le32(b, 16), 3u);
  // Each 100 bytes are padded to 112, so the directory starts at 64 + 224 = 288. A third copy
  // would move it to 400.
  EXPECT_EQ(dir, 64u + 2 * 112u);  // two padded copies, not three
  // Records are 64 bytes apart, with the data's offset at 44 and its length at 48. CID_A and CID_C
  // point at the same bytes, while the count stays at three and the length is the 100 without
  // padding.
  EXPECT_EQ(le32(b, dir + 44), le32(b, dir + 2 * 64 + 44));
  EXPECT_NE(le32(b, dir + 44), le32(b, dir + 64 + 44));
  EXPECT_EQ(le32(b, dir + 2 * 64 + 48), 100u);
}

TEST(Looks, BadRowsNameTheirLineAndWord) {
  struct Case {
    std::string tail;
    const char* why;
  } cases[] = {
      {"-\t72\t175", nullptr},
      {"wings\t72\t175", "unknown extra 'wings'"},
      {"-\t100\t175", "pitch out of 0..99"},
      {"-\t72\t50", "speed out of 80..450"},
      {"-\t72", "expected 16 columns"},
  };
  TempDir t;
  for (const Case& c : cases) {
    std::ofstream(t.dir / "chr/looks.tsv") << "# code ...\n" << kHead << c.tail << "\n";
    std::vector<qmtool::Look> looks;
    std::string err;
    bool ok = qmtool::load_looks(t.dir.string(), looks, err);
    // A case with no reason is the row that has to load.
    if (!c.why) {
      EXPECT_TRUE(ok) << err;
      ASSERT_EQ(looks.size(), 1u);
      EXPECT_EQ(looks[0].pitch, 72);
      continue;
    }
    EXPECT_FALSE(ok) << c.tail;
    EXPECT_NE(err.find("looks.tsv:2: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
  }
  // Both rows are good by themselves; the second is refused for its code alone.
  std::ofstream(t.dir / "chr/looks.tsv") << kHead << "-\t72\t175\n" << kHead << "-\t72\t175\n";
  std::vector<qmtool::Look> looks;
  std::string err;
  EXPECT_FALSE(qmtool::load_looks(t.dir.string(), looks, err));
  EXPECT_NE(err.find("code given twice"), std::string::npos) << err;
}

TEST(CharacterPictures, EveryCharacterHasItsFamiliesAndTheyDiffer) {
  std::vector<qmtool::PicJob> jobs;
  std::string err;
  ASSERT_TRUE(qmtool::chr_picture_jobs(QM_DATA_DIR, jobs, err)) << err;
  std::set<std::string> labels;
  // The second part of insert's result is false when the label was already in the set, which is
  // how a repeat shows.
  for (const auto& j : jobs) EXPECT_TRUE(labels.insert(j.label).second) << j.label << " twice";
  for (const char* l : {"CID_CHR_STAND_SORA", "CID_BTL_FACE_LUKAV_D", "CID_CHR_BTL_RITI_KAGE", "CID_WAZA_SORA_01",
                        "CID_CHR_STAND_SP01", "CID_CHR_S_SD_00_OFF", "CID_CHR_FACE48_MAX",
                        "CID_CHR_FACE32_MAX"})
    EXPECT_TRUE(labels.count(l)) << l;
  // The faces of different characters, and of different expressions, are different pictures.
  std::vector<qmtool::PicJob> some;
  // Finding the prefix at place 0 means the label starts with it. The underscores on both sides of
  // a name keep out longer codes that merely contain it.
  for (const auto& j : jobs)
    if (j.label.rfind("CID_BTL_FACE_", 0) == 0 && (j.label.find("_SORA_") != std::string::npos ||
                                                   j.label.find("_RIKU_") != std::string::npos))
      some.push_back(j);
  ASSERT_EQ(some.size(), 8u);
  std::vector<qmtool::Image> images;
  ASSERT_TRUE(qmtool::render_jobs(some, nullptr, &images, err)) << err;
  // Equal pictures fall together in a set, so a size of eight shows that each differs from all the
  // others.
  std::set<qmtool::Bytes> distinct;
  for (const auto& img : images) {
    EXPECT_EQ(img.width, 112);
    // Row 56, column 56 of a picture 112 wide, at four bytes a pixel; the + 3 picks the alpha
    // byte.
    EXPECT_EQ(img.rgba[(56 * 112 + 56) * 4 + 3], 255) << "the face's middle is opaque";
    distinct.insert(img.rgba);
  }
  EXPECT_EQ(distinct.size(), 8u);
}

TEST(CharacterPictures, ContactSheetsAreWrittenPerFamily) {
  std::vector<qmtool::PicJob> jobs = qmtool::fixed_picture_jobs();
  TempDir t;
  std::string err;
  // The sheets folder does not exist yet, so the call has to make it. The family's name becomes
  // the file's name.
  ASSERT_TRUE(qmtool::write_contact_sheets(jobs, (t.dir / "sheets").string(), err)) << err;
  EXPECT_TRUE(fs::is_regular_file(t.dir / "sheets/fixed.png"));
  EXPECT_GT(fs::file_size(t.dir / "sheets/fixed.png"), 1000u);
}

TEST(Voices, TheTablesGiveEverySystemLineInFourVoices) {
  std::vector<qmtool::VoiceDef> v;
  std::string err;
  ASSERT_TRUE(qmtool::load_voices(QM_DATA_DIR, v, err)) << err;
  ASSERT_GE(v.size(), size_t(qmtool::kSysVoiceSets * qmtool::kSysVoiceLines));
  EXPECT_EQ(v[0].label, "VID_MJ_SYS_01_000");
  // The voices stand one after another, 72 lines each. Entry 287 is therefore the last line of the
  // fourth voice, and entry 72 the first line of the second. In labels voices count from 1 and
  // lines from 0.
  EXPECT_EQ(v[4 * 72 - 1].label, "VID_MJ_SYS_04_071");
  EXPECT_NE(v[0].pitch, v[72].pitch);
}

TEST(Voices, AReadingIsSpokenNotRun) {
  // The reading reaches espeak-ng as one argument: nothing in it is run.
  TempDir t;
  fs::path marker = t.dir / "ran";
  // The reading holds two shell forms, a command after a semicolon and one in $( ). If a shell saw
  // either of them, the marker file would appear.
  qmtool::VoiceDef v{"VID_T", "; touch " + marker.string() + " $(touch " + marker.string() + ")", "f3", 50, 160};
  qmtool::Bytes wav;
  std::string err;
  // Where the speech program cannot be used the test is skipped, and then the marker is not looked
  // at either.
  if (!qmtool::speak(v, wav, err)) GTEST_SKIP() << err;
  // A wave file's header takes 44 bytes, so more than that means there is sound in it.
  EXPECT_GT(wav.size(), 44u);
  EXPECT_FALSE(fs::exists(marker));
}
