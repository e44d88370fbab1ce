// The sound builder: recipes, tables and the music it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "mkdata/music.h"
#include "mkdata/sounds.h"

namespace fs = std::filesystem;

namespace {

// A folder for the tables under test, removed when the test ends. The process id in its name keeps
// test programs running at once apart. A second put of the same name replaces the file's text.
struct TableDir {
  fs::path dir = fs::temp_directory_path() / ("qm_sounds_" + std::to_string(::getpid()));
  TableDir() { fs::create_directories(dir); }
  ~TableDir() { fs::remove_all(dir); }
  void put(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

// A se.tsv with the 32 system effects, then the extra rows.
std::string se_table(const std::string& extra) {
  std::string t;
  // Gives the numbers 0 to 31 one row each, with "-" for no preload. The extra rows can then clash
  // with a number or label that is already there.
  for (int n = 0; n < 32; n++) t += "SEID_N" + std::to_string(n) + "\t" + std::to_string(n) + "\t-\t@0 sine 440 10 0.5\n";
  return t + extra;
}

// The default melody has 32 steps, eight for each of the four chords. A digit starts a note and
// "-" holds the one before it. The file name comes from the number, so rows with different numbers
// do not clash.
std::string bgm_row(int n, const std::string& melody = "1 - - - 3 - 5 - 1 - - - 3 - 5 - 1 - - - 3 - 5 - 1 - - - 3 - 5 -") {
  return std::to_string(n) + "\tm" + std::to_string(n) + ".ogg\t120\t60\tmajor\t1 4 5 1\t" + melody + "\tbeat\n";
}

}  // namespace

TEST(SoundBuilder, RecipesAreCheckedNoteByNote) {
  // Each entry spoils one part of the good note "@0 sine 440 10 0.5": start, wave, pitch, length
  // and gain. The last one starts with a good note, so the check has to go on past the first.
  const char* bad[] = {
      "",                              // no note
      "@0 buzz 440 10 0.5",            // wave
      "@0 sine 5 10 0.5",              // below 20 Hz
      "@0 sine 440>abc 10 0.5",        // glide target
      "@0 sine 440 0 0.5",             // length
      "@0 sine 440 10 1.5",            // gain
      "0 sine 440 10 0.5",             // no @
      "@0 sine 440 10 0.5 x",          // envelope
      "@0 sine 440 10",                // fields
      "@0 sine 440 10 0.5; @x end",    // second note
  };
  for (const char* r : bad) {
    std::vector<float> out;
    std::string err;
    EXPECT_FALSE(qmtool::synth_effect(r, out, err)) << r;
    EXPECT_FALSE(err.empty()) << r;
  }
}

TEST(SoundBuilder, AnEffectLastsToItsEndMarkAndNeverClips) {
  std::vector<float> out;
  std::string err;
  ASSERT_TRUE(qmtool::synth_effect("@0 sine 1000 100 1; @0 noise 3000 100 1 f; @200 end", out, err)) << err;
  // The end mark at 200 ms is a fifth of a second, and one more sample follows it. The notes stop
  // at 100 ms, so without the mark the effect would be half as long.
  EXPECT_EQ(out.size(), size_t(qmtool::kSynthRate / 5 + 1));
  float peak = 0, tail = 0;
  for (size_t i = 0; i < out.size(); i++) {
    // The first half of the samples counts towards the peak and the second towards the tail. The
    // notes last 100 of the 200 ms, so the tail has to be exactly zero.
    float& p = i < out.size() / 2 ? peak : tail;
    p = std::max(p, std::fabs(out[i]));
  }
  // Two sounds at full gain start together and could add up to nearly 2, so the sum has to be
  // brought down. The small margin is for float rounding.
  EXPECT_LE(peak, 0.98f + 1e-6f);
  EXPECT_GT(peak, 0.5f);
  EXPECT_EQ(tail, 0.0f);  // silent after the notes
  std::vector<float> again;
  // The recipe has noise in it, so equal output means the noise takes the same course on each run.
  qmtool::synth_effect("@0 sine 1000 100 1; @0 noise 3000 100 1 f; @200 end", again, err);
  EXPECT_EQ(out, again);

  qmtool::Bytes wav = qmtool::wav_image({1.0f, -1.0f, 0.0f}, 22050);
  // Three samples of two bytes follow a header of 44. The header has the rate at byte 24 and the
  // length of the samples at byte 40, both lowest byte first.
  ASSERT_EQ(wav.size(), 44u + 6u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(wav[24] | wav[25] << 8, 22050);
  EXPECT_EQ(wav[40], 6);
  EXPECT_EQ(int16_t(wav[44] | wav[45] << 8), 32767);
  // Full scale is 32767 both ways, so -1 becomes -32767 and the lowest 16-bit value, -32768, is
  // not used for it.
  EXPECT_EQ(int16_t(wav[46] | wav[47] << 8), -32767);
}

TEST(SoundBuilder, EffectTableNeedsEverySystemNumberOnce) {
  // A row may go without a number if its label is new, but the numbers 0 to 31 must each be there
  // once. The long label is 5 + 34 = 39 characters, one more than the archive's directory takes.
  struct Case {
    std::string table;
    bool ok;
  } cases[] = {
      {se_table(""), true},
      {se_table("SEID_EX\t-\t-\t@0 sine 440 10 0.5\n"), true},
      {se_table("SEID_N0\t-\t-\t@0 sine 440 10 0.5\n"), false},  // label twice
      {se_table("SEID_X\t5\t-\t@0 sine 440 10 0.5\n"), false},   // number twice
      {se_table("SEID_X\t-\tP\t@0 sine 440 10 0.5\n"), false},   // preload without a number
      {se_table("SID_X\t-\t-\t@0 sine 440 10 0.5\n"), false},    // not a sound label
      {se_table("SEID_X\t32\t-\t@0 sine 440 10 0.5\n"), false},
      {se_table("SEID_" + std::string(34, 'A') + "\t-\t-\t@0 sine 440 10 0.5\n"), false},  // 39 characters
      {"SEID_A\t0\t-\t@0 sine 440 10 0.5\n", false},                                       // numbers missing
  };
  TableDir d;
  for (const Case& c : cases) {
    d.put("se.tsv", c.table);
    std::vector<qmtool::SeDef> defs;
    std::string err;
    EXPECT_EQ(qmtool::load_se_table(d.dir.string(), defs, err), c.ok) << c.table.substr(c.table.size() - 40) << err;
  }
}

TEST(SoundBuilder, MusicTableRowsAreChecked) {
  std::string rest;  // numbers 5 down to 1
  // The numbers run downwards and 0 comes last in the good table, so the order checked below
  // cannot simply be that of the file.
  for (int n = 5; n >= 1; n--) rest += bgm_row(n);
  std::string good = rest + bgm_row(0);
  std::string short_melody = bgm_row(0, "1 2 3");
  // This has the full 32 steps, so it can only be refused for its first: a hold with no note
  // before it.
  std::string hold_first = bgm_row(0, "- 1 - - 3 - 5 - 1 - - - 3 - 5 - 1 - - - 3 - 5 - 1 - - - 3 - 5 -");
  std::string bad_file = bgm_row(0);
  // The file column takes a plain name; one that climbs out of its folder is refused.
  bad_file.replace(bad_file.find("m0.ogg"), 6, "../m0.ogg");
  struct Case {
    std::string table;
    bool ok;
  } cases[] = {
      {good, true},
      {good + bgm_row(2), false},  // number twice
      {rest, false},  // number 0 missing
      {short_melody + rest, false},
      {hold_first + rest, false},
      {bad_file + rest, false},
  };
  TableDir d;
  for (const Case& c : cases) {
    d.put("bgm.tsv", c.table);
    std::vector<qmtool::BgmDef> defs;
    std::string err;
    EXPECT_EQ(qmtool::load_bgm_table(d.dir.string(), defs, err), c.ok) << err;
    if (c.ok) {
      ASSERT_EQ(defs.size(), 6u);
      EXPECT_EQ(defs[0].number, 0);  // in number order
      EXPECT_EQ(defs[0].file, "m0.ogg");
      // A hold is stored as -1, in the place of a scale step.
      EXPECT_EQ(defs[0].melody[1], -1);
    }
  }
}

TEST(SoundBuilder, MusicIsFourBarsAndEncodesTheSameEveryTime) {
  TableDir d;
  std::string rows;
  for (int n = 0; n < 6; n++) rows += bgm_row(n);
  d.put("bgm.tsv", rows);
  std::vector<qmtool::BgmDef> defs;
  std::string err;
  ASSERT_TRUE(qmtool::load_bgm_table(d.dir.string(), defs, err)) << err;
  std::vector<float> piece = qmtool::compose_bgm(defs[0], 8000);
  // Four bars of four beats at 120 a minute last 8 seconds, and 8 x 8000 samples make 64000.
  EXPECT_EQ(piece.size(), 64000u);  // 16 beats at 120 a minute
  float peak = 0;
  for (float v : piece) peak = std::max(peak, std::fabs(v));
  // The finished piece is scaled so that its loudest sample comes to 0.85, whatever the parts add
  // up to.
  EXPECT_NEAR(peak, 0.85f, 1e-4f);
  qmtool::Bytes a, b;
  ASSERT_TRUE(qmtool::ogg_image(piece, 8000, a, err)) << err;
  ASSERT_TRUE(qmtool::ogg_image(piece, 8000, b, err)) << err;
  EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "OggS");
  // An Ogg stream carries a serial number in each page. It has to be the same for both runs, or
  // equal music would give different files.
  EXPECT_EQ(a, b);
}
